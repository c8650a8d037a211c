/*
 * Indexes two folders of flag pictures by file name and decodes a picture the first time it is
 * looked up. OnCreate fills the colour and grey tables, and both getters share Lookup, which finds
 * a flag by its enum name. A picture's file name must therefore match the enum name exactly.
 */
#include "game/stage/MiniFlagManager.h"

#include "engine/core/Device.h"
#include "engine/core/Log.h"
#include "engine/core/Manager.h"
#include "game/data/EnumNames.h"

#include <algorithm>
#include <filesystem>
#include <vector>

namespace pq
{
MiniFlagManager* MiniFlagManager::Instance()
{
    return CurrentInstance<MiniFlagManager>();
}

void MiniFlagManager::OnCreate()
{
    Device& device = GetDevice();
    if (!RegisterManager(*this))
    {
        // A copy that fails to register reads no folder, so its tables stay empty.
        return;
    }
    LoadFolder(device.GetResources(), colorFolder, miniflagsSprites);
    LoadFolder(device.GetResources(), greyFolder, miniflagsBNSprites);
}

void MiniFlagManager::LoadFolder(Resources& resources, std::string_view folder, SpriteTable& table)
{
    std::error_code ec;
    const std::filesystem::path dir = resources.Root() / std::string(folder);
    // With an empty root the path would be relative to the working directory, so that case counts
    // as a missing folder.
    if (resources.Root().empty() || !std::filesystem::is_directory(dir, ec))
    {
        Log::Warning("Mini flags: folder \"", folder, "\" not found; its pictures are missing");
        return;
    }
    // Name order, so that which of two same-named pictures stays does not depend on the disk.
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec))
    {
        if (entry.is_regular_file(ec) && entry.path().extension() == ".png")
        {
            files.push_back(entry.path());
        }
    }
    std::sort(files.begin(), files.end());
    for (const auto& file : files)
    {
        const std::string name = file.stem().string();
        // The stored path has no extension: Flag.png in the grey folder gets the key Flag and the
        // path MiniFlags/BN/Flag.
        table.try_emplace(name, Picture{std::string(folder) + "/" + name, nullptr, false});
    }
}

std::shared_ptr<const Image> MiniFlagManager::Lookup(SpriteTable& table, FLAG_TYPE flag) const
{
    if (!IsValidEnum(flag))
    {
        Log::Error("Mini flags: flag type ", static_cast<int>(flag), " is no flag; no picture");
        return nullptr;
    }
    auto it = table.find(EnumName(flag));
    if (it == table.end())
    {
        return nullptr;
    }
    Picture& picture = it->second;
    if (!picture.tried)
    {
        // Marked before loading, so a picture that fails to decode is not tried again at the next
        // lookup and keeps giving null.
        picture.tried = true;
        picture.image = GetDevice().GetResources().LoadImage(picture.path);
    }
    return picture.image;
}

std::shared_ptr<const Image> MiniFlagManager::GetMiniFlagSprite(FLAG_TYPE flag) const
{
    return Lookup(miniflagsSprites, flag);
}

std::shared_ptr<const Image> MiniFlagManager::GetMiniFlagBNSprite(FLAG_TYPE flag) const
{
    return Lookup(miniflagsBNSprites, flag);
}
}
