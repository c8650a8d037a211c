#pragma once

#include "game/data/SaveStoreConfig.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace pq
{
// One encrypted save file: its whole content is the Base64 cipher text of one record's JSON text
// (surrounding whitespace, as an editor leaves it, is allowed). Writes replace the file atomically
// and keep the previous one as a backup. A read that finds the file missing or damaged falls back
// on the backup; a damaged file is moved aside under a numbered name so that nothing is lost, and
// the backup is never replaced by a file that failed to read. A file larger than any save can be
// is damaged. A complete write left unrenamed by a killed run is recovered at the next load. With
// an empty folder the file lives in memory only: nothing is read and writes succeed without
// touching the disk.
class SaveFile
{
public:
    // Accepts or refuses a decrypted text, saying why when it refuses.
    using Check = std::function<bool(std::string_view json, std::string& problem)>;

    SaveFile(std::filesystem::path folder, std::string fileName, SaveStoreConfig config);

    const std::filesystem::path& Path() const { return path; }

    static constexpr uintmax_t MaxFileBytes = 2 * 1024 * 1024;

    // The decrypted JSON text of the file or else of its backup, once the check accepts it. When
    // both fail the check, the salvage check (if any) may still accept one of them in part: that
    // text is returned and Salvaged() is true. None when nothing could be read.
    std::optional<std::string> Load(const Check& check, const Check& salvage = nullptr);
    bool Salvaged() const { return salvaged; }
    // Writes the repaired text of a file that was read with entries dropped or corrected, so that
    // the next start reads it clean instead of setting the same damage aside again.
    void WriteBackRepair(std::string_view json);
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

    ReadResult Read(const std::filesystem::path& file, const Check& check, std::string& json, bool quiet = false) const;
    void MoveAside(const std::filesystem::path& file) const;

    std::filesystem::path path;
    std::filesystem::path loadedFrom;
    SaveStoreConfig config;
    bool salvaged = false;
};
}
