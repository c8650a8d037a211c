#include "game/data/SaveFile.h"

#include "engine/core/Log.h"
#include "game/data/AES.h"
#include "game/data/DataReader.h"

namespace pq
{
SaveFile::SaveFile(std::filesystem::path folder, std::string fileName, SaveStoreConfig saveConfig)
    : path(folder.empty() ? std::filesystem::path() : folder / (fileName + ".json")),
      config(std::move(saveConfig))
{
}

SaveFile::ReadResult SaveFile::Read(const std::filesystem::path& file, const Check& check, std::string& json) const
{
    std::error_code ec;
    if (!std::filesystem::exists(file, ec))
    {
        return ReadResult::Missing;
    }
    std::optional<std::string> content = DataReader::GetDataFromFilePath(file);
    if (!content)
    {
        Log::Error("Save file ", file.string(), " cannot be read");
        return ReadResult::Damaged;
    }
    std::string problem;
    std::optional<std::string> text = AES::Decrypt(*content, config.passPhrase, config.Keys(), &problem);
    if (!text)
    {
        Log::Error("Save file ", file.string(), " is damaged: ", problem);
        return ReadResult::Damaged;
    }
    if (!check(*text, problem))
    {
        Log::Error("Save file ", file.string(), " is damaged: ", problem);
        return ReadResult::Damaged;
    }
    json = std::move(*text);
    return ReadResult::Loaded;
}

std::optional<std::string> SaveFile::Load(const Check& check)
{
    loadedFrom.clear();
    if (path.empty())
    {
        return std::nullopt;
    }
    std::string json;
    const ReadResult main = Read(path, check, json);
    if (main == ReadResult::Loaded)
    {
        loadedFrom = path;
        return json;
    }
    if (main == ReadResult::Damaged)
    {
        MoveAside(path);
    }
    const std::filesystem::path backup = DataReader::BackupPath(path);
    const ReadResult fallback = Read(backup, check, json);
    if (fallback == ReadResult::Loaded)
    {
        Log::Warning("Save file ", path.string(), " was ", main == ReadResult::Missing ? "missing" : "damaged",
            "; its backup was read instead");
        loadedFrom = backup;
        return json;
    }
    if (fallback == ReadResult::Damaged)
    {
        MoveAside(backup);
    }
    if (main == ReadResult::Damaged || fallback == ReadResult::Damaged)
    {
        Log::Error("Save file ", path.string(), " could not be read; its values start fresh");
    }
    return std::nullopt;
}

bool SaveFile::Save(std::string_view json)
{
    if (path.empty())
    {
        return true;
    }
    std::string problem;
    std::optional<std::string> text = AES::Encrypt(json, config.passPhrase, config.Keys(), &problem);
    if (!text)
    {
        Log::Error("Save file ", path.string(), " was not written: ", problem);
        return false;
    }
    if (!DataReader::SaveData(path, *text, &problem))
    {
        Log::Error("Save file ", path.string(), " was not written: ", problem);
        return false;
    }
    return true;
}

std::filesystem::path SaveFile::FreeAsideName(const std::filesystem::path& file) const
{
    std::error_code ec;
    for (int n = 1;; ++n)
    {
        std::filesystem::path candidate = file.string() + ".damaged" + std::to_string(n);
        if (!std::filesystem::exists(candidate, ec))
        {
            return candidate;
        }
    }
}

void SaveFile::MoveAside(const std::filesystem::path& file) const
{
    const std::filesystem::path aside = FreeAsideName(file);
    std::error_code ec;
    std::filesystem::rename(file, aside, ec);
    if (ec)
    {
        Log::Error("Damaged save file ", file.string(), " could not be moved aside: ", ec.message());
        return;
    }
    Log::Warning("Damaged save file ", file.string(), " moved aside to ", aside.string());
}

void SaveFile::KeepDamagedCopy(std::string_view why) const
{
    if (loadedFrom.empty())
    {
        return;
    }
    const std::filesystem::path aside = FreeAsideName(loadedFrom);
    std::error_code ec;
    std::filesystem::copy_file(loadedFrom, aside, ec);
    if (ec)
    {
        Log::Error("Save file ", loadedFrom.string(), " (", why, ") could not be copied aside: ", ec.message());
        return;
    }
    Log::Warning("Save file ", loadedFrom.string(), ": ", why, "; a copy is kept as ", aside.string());
}
}
