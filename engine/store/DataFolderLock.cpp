/*
 * Guards a data folder with an flock on a file inside it, owned through a move-only object that
 * holds the descriptor. The lock counts, not the file's presence, so ".lock" stays behind after a
 * run and does no harm.
 */
#include "engine/store/DataFolderLock.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include <utility>

namespace pq
{
std::optional<DataFolderLock> DataFolderLock::Acquire(const std::filesystem::path& folder, std::string& error)
{
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec)
    {
        error = "cannot create the data folder " + folder.string() + ": " + ec.message();
        return std::nullopt;
    }
    const std::filesystem::path file = folder / ".lock";
    // O_CLOEXEC keeps the descriptor out of programs started by exec, which would otherwise hold
    // the lock on after this one ends.
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
    {
        error = "cannot open " + file.string() + ": " + std::strerror(errno);
        return std::nullopt;
    }
    // LOCK_NB reports a held lock at once as EWOULDBLOCK instead of waiting for it.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0)
    {
        // Saved first, since close may change errno.
        const int code = errno;
        ::close(fd);
        error = code == EWOULDBLOCK
            ? "another game is running on the data folder " + folder.string() +
                "; close it, or start this one with --data-dir and another folder"
            : "cannot lock " + file.string() + ": " + std::strerror(code);
        return std::nullopt;
    }
    return DataFolderLock(fd);
}

DataFolderLock::DataFolderLock(DataFolderLock&& other) noexcept : fd(std::exchange(other.fd, -1)) {}

DataFolderLock& DataFolderLock::operator=(DataFolderLock&& other) noexcept
{
    if (this != &other)
    {
        // The lock held so far is given up before the other one is taken over.
        if (fd >= 0)
        {
            ::close(fd);
        }
        fd = std::exchange(other.fd, -1);
    }
    return *this;
}

DataFolderLock::~DataFolderLock()
{
    if (fd >= 0)
    {
        ::close(fd);
    }
}
}
