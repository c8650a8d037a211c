#pragma once

#include "game/data/SaveStoreConfig.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace pq
{
// One encrypted save file: its whole content is the Base64 cipher text of one record's JSON text.
// Writes replace the file atomically and keep the previous one as a backup. A read that finds the
// file missing or damaged falls back on the backup; a damaged file is moved aside under a new name
// so that nothing is lost and the next write starts clean. With an empty folder the file lives
// in memory only: nothing is read and writes succeed without touching the disk.
class SaveFile
{
public:
    // Accepts or refuses a decrypted text, saying why when it refuses.
    using Check = std::function<bool(std::string_view json, std::string& problem)>;

    SaveFile(std::filesystem::path folder, std::string fileName, SaveStoreConfig config);

    const std::filesystem::path& Path() const { return path; }

    // The decrypted JSON text of the file or else of its backup, once the check accepts it; none
    // when neither exists or both are damaged.
    std::optional<std::string> Load(const Check& check);
    // Keeps a copy of the file last loaded under a new name, for a file that was read but held a
    // damaged part.
    void KeepDamagedCopy(std::string_view why) const;
    bool Save(std::string_view json);

private:
    enum class ReadResult
    {
        Missing,
        Damaged,
        Loaded
    };

    ReadResult Read(const std::filesystem::path& file, const Check& check, std::string& json) const;
    std::filesystem::path FreeAsideName(const std::filesystem::path& file) const;
    void MoveAside(const std::filesystem::path& file) const;

    std::filesystem::path path;
    std::filesystem::path loadedFrom;
    SaveStoreConfig config;
};
}
