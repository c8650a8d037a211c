#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace pq
{
// One running game per data folder: the lock on "<folder>/.lock" is held for as long as this
// object lives and is released by the system when the program ends, however it ends. The game
// takes it once at its start (not every device: tests run several devices in one process).
class DataFolderLock
{
public:
    // None when another program holds the folder or the lock file cannot be opened; the reason
    // goes to `error`. Makes the folder when it is missing.
    static std::optional<DataFolderLock> Acquire(const std::filesystem::path& folder, std::string& error);

    DataFolderLock(DataFolderLock&& other) noexcept;
    DataFolderLock& operator=(DataFolderLock&& other) noexcept;
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;
    ~DataFolderLock();

private:
    explicit DataFolderLock(int descriptor) : fd(descriptor) {}

    int fd = -1;
};
}
