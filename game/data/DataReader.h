#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace pq
{
// Whole-file text access for the save files. Reading returns UTF-8: a byte-order mark is dropped,
// and a UTF-16 or UTF-32 text (named by its mark) is converted. Writing never truncates the old
// file in place: the text goes to a temporary file that replaces the old one once it is on disk,
// the previous file stays as a backup, and a missing folder is created.
class DataReader
{
public:
    static std::optional<std::string> GetDataFromFilePath(const std::filesystem::path& path);
    static bool SaveData(const std::filesystem::path& path, std::string_view text, std::string* error = nullptr);
    static std::filesystem::path BackupPath(const std::filesystem::path& path);
};
}
