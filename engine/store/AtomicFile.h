#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace pq
{
// Whole-file writes that never leave a half-written file behind: the text goes to a temporary
// file in the same folder, is flushed to disk, and is renamed over the old file. With a backup,
// the previous file stays readable as "<name>.bak". Missing folders are created. Each write has a
// temporary file of its own ("<name>.tmp.<process>.<count>"), so two writers never share one.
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

    // The first free "<name>.damagedN", so that a second damage never overwrites the first copy.
    static std::filesystem::path DamagedCopyPath(const std::filesystem::path& path);
    // Renames a damaged file to its damaged-copy name; the new name, or none when the rename failed.
    static std::optional<std::filesystem::path> MoveAside(const std::filesystem::path& path, std::string* error = nullptr);

    // Settles the temporary files a killed writer left beside the file: the newest one that the
    // check finds complete replaces the file (the file, when it passes the check too, becoming its
    // backup when asked); every other one is removed. Both are logged. Only for a folder no other writer uses.
    static void RecoverLeftovers(const std::filesystem::path& path, Backup backup,
        const std::function<bool(std::string_view contents)>& complete);
};
}
