/*
 * Reads and writes one encrypted save file that has a backup beside it. Load tries the main file,
 * then the backup, then, if a salvage check is given, a partial reading of each. Read puts a file
 * through size limit, decryption and check before its text counts. Load notes in loadedFrom which
 * file the values came from, and KeepDamagedCopy relies on that.
 */
#include "game/data/SaveFile.h"

#include "engine/core/Log.h"
#include "engine/store/AtomicFile.h"
#include "game/data/AES.h"
#include "game/data/DataReader.h"

namespace pq
{
// An empty folder gives an empty path, which makes Load find nothing and Save do nothing.
SaveFile::SaveFile(std::filesystem::path folder, std::string fileName, SaveStoreConfig saveConfig)
    : path(folder.empty() ? std::filesystem::path() : folder / (fileName + ".json")),
      config(std::move(saveConfig))
{
}

namespace
{
std::string_view TrimmedWhitespace(std::string_view text)
{
    constexpr std::string_view whitespace = " \t\r\n\v\f";
    const size_t first = text.find_first_not_of(whitespace);
    if (first == std::string_view::npos)
    {
        return {};
    }
    // A character other than whitespace is known to exist, so the second search cannot fail. For
    // two spaces, "ab" and a line feed, first is 2, the last is 3 and the length is 2.
    return text.substr(first, text.find_last_not_of(whitespace) - first + 1);
}
}

// The json argument is written only on Loaded, so after a failed attempt the caller can pass the
// same string for the next file. With quiet set, the reason for damage is not logged.
SaveFile::ReadResult SaveFile::Read(const std::filesystem::path& file, const Check& check, std::string& json,
    bool quiet) const
{
    std::error_code ec;
    if (!std::filesystem::exists(file, ec))
    {
        return ReadResult::Missing;
    }
    auto damaged = [&](const auto&... why) {
        if (!quiet)
        {
            Log::Error("Save file ", file.string(), " ", why...);
        }
        return ReadResult::Damaged;
    };
    const uintmax_t size = std::filesystem::file_size(file, ec);
    // Tested before the content is read, so Read does not pull an oversized file into memory. If
    // the size cannot be had, the read below decides.
    if (!ec && size > MaxFileBytes)
    {
        return damaged("is damaged: it holds ", size, " bytes, more than any save (", MaxFileBytes, ")");
    }
    std::optional<std::string> content = DataReader::GetDataFromFilePath(file);
    if (!content)
    {
        return damaged("cannot be read");
    }
    std::string problem;
    std::optional<std::string> text =
        AES::Decrypt(TrimmedWhitespace(*content), config.passPhrase, config.Keys(), &problem);
    if (!text)
    {
        return damaged("is damaged: ", problem);
    }
    if (!check(*text, problem))
    {
        return damaged("is damaged: ", problem);
    }
    json = std::move(*text);
    return ReadResult::Loaded;
}

std::optional<std::string> SaveFile::Load(const Check& check, const Check& salvage)
{
    loadedFrom.clear();
    salvaged = false;
    if (path.empty())
    {
        return std::nullopt;
    }
    // The callback accepts contents by the same decryption and full check that Read applies to the
    // main file.
    AtomicFile::RecoverLeftovers(path, AtomicFile::Backup::KeepPrevious, [&](std::string_view contents) {
        std::string problem;
        std::optional<std::string> text =
            AES::Decrypt(TrimmedWhitespace(contents), config.passPhrase, config.Keys(), &problem);
        return text && check(*text, problem);
    });
    std::string json;
    const ReadResult main = Read(path, check, json);
    if (main == ReadResult::Loaded)
    {
        loadedFrom = path;
        return json;
    }
    const std::filesystem::path backup = DataReader::BackupPath(path);
    const ReadResult fallback = Read(backup, check, json);
    if (fallback == ReadResult::Loaded)
    {
        // Only a damaged file is set aside; a missing one leaves nothing to move.
        if (main == ReadResult::Damaged)
        {
            MoveAside(path);
        }
        Log::Warning("Save file ", path.string(), " was ", main == ReadResult::Missing ? "missing" : "damaged",
            "; its backup was read instead");
        loadedFrom = backup;
        return json;
    }
    // Neither reads whole: keep what can be read of the newest, and set the rest aside.
    if (salvage)
    {
        // The main file comes first and so wins when both can be read in part. The pass is quiet
        // because Read has already logged the damage.
        for (const std::filesystem::path& file : {path, backup})
        {
            if (Read(file, salvage, json, true) != ReadResult::Loaded)
            {
                continue;
            }
            // Only the other file is moved aside. The salvaged one stays in place, since
            // loadedFrom names it and KeepDamagedCopy copies from there.
            if (file == path && fallback == ReadResult::Damaged)
            {
                MoveAside(backup);
            }
            else if (file == backup && main == ReadResult::Damaged)
            {
                MoveAside(path);
            }
            Log::Warning("Save file ", file.string(), " was read in part; what could not be read starts fresh");
            loadedFrom = file;
            salvaged = true;
            return json;
        }
    }
    if (main == ReadResult::Damaged)
    {
        MoveAside(path);
    }
    if (fallback == ReadResult::Damaged)
    {
        MoveAside(backup);
    }
    // When both files are missing, as on a first run, Load returns nothing without an error in the
    // log.
    if (main == ReadResult::Damaged || fallback == ReadResult::Damaged)
    {
        Log::Error("Save file ", path.string(), " could not be read; its values start fresh");
    }
    return std::nullopt;
}

void SaveFile::WriteBackRepair(std::string_view json)
{
    if (Save(json))
    {
        Log::Warning("Save file ", path.string(), " was written again with the repair");
    }
}

bool SaveFile::Save(std::string_view json)
{
    if (path.empty())
    {
        // Having no path is not a failure, so callers see success.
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

// A failed move is only logged, so it does not change what Load returns.
void SaveFile::MoveAside(const std::filesystem::path& file) const
{
    std::string error;
    if (std::optional<std::filesystem::path> aside = AtomicFile::MoveAside(file, &error))
    {
        Log::Warning("Damaged save file ", file.string(), " moved aside to ", aside->string());
        return;
    }
    Log::Error("Damaged save file ", file.string(), " could not be moved aside: ", error);
}

// Copies instead of moving, so the loaded file stays in place. Load clears loadedFrom when it
// starts, so after a load that found nothing there is nothing to copy.
void SaveFile::KeepDamagedCopy(std::string_view why) const
{
    if (loadedFrom.empty())
    {
        return;
    }
    const std::filesystem::path aside = AtomicFile::DamagedCopyPath(loadedFrom);
    std::error_code ec;
    // Without an overwrite option copy_file reports an error when the target exists, so an earlier
    // copy is not replaced.
    std::filesystem::copy_file(loadedFrom, aside, ec);
    if (ec)
    {
        Log::Error("Save file ", loadedFrom.string(), " (", why, ") could not be copied aside: ", ec.message());
        return;
    }
    Log::Warning("Save file ", loadedFrom.string(), ": ", why, "; a copy is kept as ", aside.string());
}
}
