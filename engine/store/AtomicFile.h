#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace pq
{
// Whole-file writes that never leave a half-written file behind: the text goes to a temporary
// file in the same folder, is flushed to disk, and is renamed over the old file. With a backup,
// the previous file stays readable as "<name>.bak". Missing folders are created.
class AtomicFile
{
public:
    enum class Backup
    {
        None,
        KeepPrevious
    };

    static bool Write(const std::filesystem::path& path, std::string_view contents,
        Backup backup = Backup::None, std::string* error = nullptr);
    static std::optional<std::string> Read(const std::filesystem::path& path);
    static std::filesystem::path BackupPath(const std::filesystem::path& path);
};
}
