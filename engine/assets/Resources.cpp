/*
 * Turns a resource path without extension into a file under the root folder, or into content held
 * in memory, and hands it back as text, image or font path. Single lookups on disk go through
 * Resolve, which vets the path and tries extensions in order; LoadAllTexts walks a folder itself
 * but applies the same path check. Texts are read from disk at each call unless held in memory,
 * while a loaded image stays in a map, so later calls share one object.
 */
#include "engine/assets/Resources.h"

#include "engine/core/Log.h"
#include "engine/store/AtomicFile.h"

#include <algorithm>

namespace pq
{
namespace
{
// The order is the priority: "a.json" is taken before "a.txt". The empty entry lets a path that
// already has its extension match as it stands.
constexpr std::initializer_list<const char*> textExtensions = {".json", ".txt", ""};

// Resource paths never leave the assets folder.
bool SafeRelative(std::string_view path)
{
    // An absolute path must be refused because appending one to the root with "/" would replace
    // the root instead of extending it.
    if (path.empty() || path.front() == '/')
    {
        return false;
    }
    std::filesystem::path p(path);
    // Whole path parts are compared, so "a..b/c" passes while "a/../b" is refused, even though it
    // would end up inside the root.
    return std::none_of(p.begin(), p.end(), [](const std::filesystem::path& part) { return part == ".."; });
}
}

Resources::Resources(std::filesystem::path folder) : root(std::move(folder)) {}

void Resources::SetRoot(std::filesystem::path folder)
{
    root = std::move(folder);
    // Images added with AddImage share this map and go too, so they must be added again after a
    // change of root. Texts in memory stay.
    images.clear();
}

std::optional<std::filesystem::path> Resources::Resolve(std::string_view path, std::initializer_list<const char*> extensions) const
{
    if (root.empty() || !SafeRelative(path))
    {
        return std::nullopt;
    }
    for (const char* extension : extensions)
    {
        std::filesystem::path candidate = root / (std::string(path) + extension);
        std::error_code ec;
        // The error_code overload makes a missing or unreachable file count as no match instead of
        // throwing.
        if (std::filesystem::is_regular_file(candidate, ec))
        {
            return candidate;
        }
    }
    return std::nullopt;
}

bool Resources::Exists(std::string_view path) const
{
    return memoryTexts.contains(path) || images.contains(path) || Resolve(path, {".json", ".txt", ".png", ""});
}

std::optional<std::string> Resources::LoadText(std::string_view path) const
{
    // Looked up before the path check, as a key in memory never touches the disk.
    if (auto it = memoryTexts.find(path); it != memoryTexts.end())
    {
        return it->second;
    }
    if (!SafeRelative(path))
    {
        Log::Error("Resource path \"", path, "\" is refused: it must stay inside the assets folder");
        return std::nullopt;
    }
    if (auto file = Resolve(path, textExtensions))
    {
        if (auto text = AtomicFile::Read(*file))
        {
            return text;
        }
    }
    Log::Warning("Resource not found: text \"", path, "\"");
    return std::nullopt;
}

std::vector<TextAsset> Resources::LoadAllTexts(std::string_view folder) const
{
    // The closing slash keeps folder "Levels" from also matching "LevelsExtra/a" among the texts
    // in memory.
    std::string prefix(folder);
    if (!prefix.empty() && prefix.back() != '/')
    {
        prefix += '/';
    }
    // By name; a text added in memory hides a file of the same name.
    std::map<std::string, std::string, std::less<>> byName;
    std::error_code ec;
    const std::filesystem::path dir = root / std::string(folder);
    const bool safe = SafeRelative(folder);
    const bool folderExists = !root.empty() && safe && std::filesystem::is_directory(dir, ec);
    if (folderExists)
    {
        for (const auto& entry : std::filesystem::directory_iterator(dir, ec))
        {
            const auto& p = entry.path();
            if (!entry.is_regular_file(ec) || (p.extension() != ".json" && p.extension() != ".txt"))
            {
                continue;
            }
            if (auto text = AtomicFile::Read(p))
            {
                byName[p.stem().string()] = std::move(*text);
            }
        }
    }
    bool inMemory = false;
    for (const auto& [path, text] : memoryTexts)
    {
        // With prefix "Levels/", the key "Levels/intro" is taken as "intro", while
        // "Levels/w1/w1s1" has a further slash and is skipped as part of a subfolder.
        if (path.starts_with(prefix) && path.find('/', prefix.size()) == std::string::npos)
        {
            byName[path.substr(prefix.size())] = text;
            inMemory = true;
        }
    }
    if (!safe)
    {
        Log::Error("Resource folder \"", folder, "\" is refused: it must stay inside the assets folder");
    }
    else if (!folderExists && !inMemory)
    {
        Log::Warning("Resource not found: folder \"", folder, "\"");
    }
    std::vector<TextAsset> texts;
    for (auto& [name, text] : byName)
    {
        texts.push_back({name, std::move(text)});
    }
    return texts;
}

std::shared_ptr<Image> Resources::LoadImage(std::string_view path)
{
    if (auto it = images.find(path); it != images.end())
    {
        return it->second;
    }
    std::shared_ptr<Image> image;
    if (auto file = Resolve(path, {".png", ""}))
    {
        image = Image::LoadPng(file->string());
        if (image)
        {
            // Kept for the whole run, so held once: as a texture when drawn, else as pixels.
            image->ReleasePixelsOnceDrawn([source = file->string()]() -> std::vector<uint8_t> {
                // Only the file path is captured, not the image, so the callback does not keep its
                // own image alive. If the file no longer decodes, the result is empty.
                const std::shared_ptr<Image> again = Image::LoadPng(source);
                return again ? again->Pixels() : std::vector<uint8_t>{};
            });
        }
    }
    if (!image)
    {
        Log::Warning("Resource not found: image \"", path, "\"");
        return nullptr;
    }
    // Only successes are stored, so a missing image is looked for, and logged, again at the next
    // call.
    images.emplace(std::string(path), image);
    return image;
}

std::optional<std::filesystem::path> Resources::FontPath(std::string_view path) const
{
    return Resolve(path, {".ttf", ".otf", ""});
}

void Resources::AddText(std::string path, std::string text)
{
    memoryTexts[std::move(path)] = std::move(text);
}

void Resources::AddImage(std::string path, std::shared_ptr<Image> image)
{
    images[std::move(path)] = std::move(image);
}
}
