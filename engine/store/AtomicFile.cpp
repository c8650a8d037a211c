/*
 * Replaces a file in one step, so that its path holds either the old contents or the new ones.
 * Write fills and syncs a temporary file beside the target, keeps the old file as the backup when
 * asked, then renames the temporary over the target and syncs the folder. RecoverLeftovers finds
 * temporaries by the name pattern that UniqueTemporaryPath gives them, so the two must change
 * together. It removes the temporaries it does not use, which is why it has to run before writing
 * starts, not during it.
 */
#include "engine/store/AtomicFile.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace pq
{
namespace
{
// Always returns false, so a caller can report and leave in one statement.
bool Fail(std::string* error, const std::string& what, int code)
{
    if (error != nullptr)
    {
        *error = what + ": " + std::strerror(code);
    }
    return false;
}

// Gives up on the temporary file, reporting the error that stopped the write (not whatever the
// clean-up leaves in errno).
bool Abandon(int fd, const std::filesystem::path& temporary, std::string* error, const std::string& what)
{
    const int code = errno;
    // Write passes -1 once it has called close itself: the number may already belong to another
    // open file, which a second close would shut.
    if (fd >= 0)
    {
        ::close(fd);
    }
    ::unlink(temporary.c_str());
    return Fail(error, what, code);
}

// For "settings.json" in process 4321, the second write of the run gets
// "settings.json.tmp.4321.2". Staying in the target's folder keeps the later rename within one
// file system.
std::filesystem::path UniqueTemporaryPath(const std::filesystem::path& path)
{
    static std::atomic<unsigned> count{0};
    return path.string() + ".tmp." + std::to_string(::getpid()) + "." + std::to_string(count.fetch_add(1) + 1);
}

// The temporary files of this file: the current "<name>.tmp.<process>.<count>" and the plain
// "<name>.tmp" of older builds.
std::vector<std::filesystem::path> Temporaries(const std::filesystem::path& path)
{
    std::vector<std::filesystem::path> found;
    const std::string prefix = path.filename().string() + ".tmp";
    const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
    std::error_code ec;
    // A folder that cannot be listed gives an empty result, and an error midway ends the loop with
    // what was found so far.
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
    {
        const std::string name = it->path().filename().string();
        // The dot after the prefix keeps unrelated names out: "a.json.tmp.12.1" belongs to
        // "a.json", "a.json.tmpl" does not.
        if ((name == prefix || name.starts_with(prefix + ".")) && it->is_regular_file(ec))
        {
            found.push_back(it->path());
        }
    }
    return found;
}

// A rename changes the folder, not the file, so the folder needs an fsync of its own for the new
// name to survive a power loss. A failure is not reported, since the file is already replaced by
// then.
void SyncFolder(const std::filesystem::path& folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0)
    {
        ::fsync(fd);
        ::close(fd);
    }
}
}

std::filesystem::path AtomicFile::BackupPath(const std::filesystem::path& path)
{
    return std::filesystem::path(path.string() + ".bak");
}

// Every failure returns before the rename has taken effect, so the old contents are still at
// `path` when this gives false.
bool AtomicFile::Write(const std::filesystem::path& path, std::string_view contents, Backup backup, std::string* error)
{
    std::error_code ec;
    const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
    std::filesystem::create_directories(folder, ec);
    if (ec)
    {
        if (error != nullptr)
        {
            *error = "cannot create " + folder.string() + ": " + ec.message();
        }
        return false;
    }

    const std::filesystem::path temporary = UniqueTemporaryPath(path);
    // O_EXCL makes the open fail on a name that exists, for instance one left by an earlier
    // process with the same id, instead of writing into that file.
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0)
    {
        return Fail(error, "cannot open " + temporary.string(), errno);
    }
    // One call may take only part of the bytes: if 4096 of 10000 are written, the next round
    // starts at 4096 and asks for the remaining 5904. Empty contents skip the loop and give an
    // empty file.
    size_t written = 0;
    while (written < contents.size())
    {
        const ssize_t n = ::write(fd, contents.data() + written, contents.size() - written);
        if (n < 0)
        {
            // A signal came before anything was written, so the same range is tried again.
            if (errno == EINTR)
            {
                continue;
            }
            return Abandon(fd, temporary, error, "cannot write " + temporary.string());
        }
        written += static_cast<size_t>(n);
    }
    // The data must be on disk before the rename; otherwise a power loss could leave the final
    // name on a file whose contents never arrived.
    if (::fsync(fd) != 0)
    {
        return Abandon(fd, temporary, error, "cannot flush " + temporary.string());
    }
    if (::close(fd) != 0)
    {
        return Abandon(-1, temporary, error, "cannot close " + temporary.string());
    }

    // The backup is touched only after the new contents are complete, so a failed write leaves it
    // alone. With no file at `path`, an existing backup stays as it is.
    if (backup == Backup::KeepPrevious && std::filesystem::exists(path, ec))
    {
        // A hard link keeps the old file under its backup name without ever leaving the main
        // name empty; where links are not possible, fall back to a copy.
        const std::filesystem::path previous = BackupPath(path);
        ::unlink(previous.c_str());
        // The old backup is unlinked first because link fails on a name that exists. After the
        // rename below, the old contents remain reachable through this second name.
        if (::link(path.c_str(), previous.c_str()) != 0)
        {
            std::filesystem::copy_file(path, previous, std::filesystem::copy_options::overwrite_existing, ec);
        }
    }
    if (::rename(temporary.c_str(), path.c_str()) != 0)
    {
        return Abandon(-1, temporary, error, "cannot replace " + path.string());
    }
    SyncFolder(folder);
    return true;
}

// A missing path, a folder or a file that cannot be opened gives none, while an empty file gives
// an empty string.
std::optional<std::string> AtomicFile::Read(const std::filesystem::path& path)
{
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec))
    {
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in)
    {
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad())
    {
        return std::nullopt;
    }
    return text.str();
}

std::filesystem::path AtomicFile::DamagedCopyPath(const std::filesystem::path& path)
{
    std::error_code ec;
    // Numbers start at 1 and the first gap is taken: with 1 and 3 present, the answer is 2.
    for (int n = 1;; ++n)
    {
        std::filesystem::path candidate = path.string() + ".damaged" + std::to_string(n);
        // symlink_status looks at the link itself, so even a link to a missing target counts as a
        // taken name.
        if (!std::filesystem::exists(std::filesystem::symlink_status(candidate, ec)))
        {
            return candidate;
        }
    }
}

std::optional<std::filesystem::path> AtomicFile::MoveAside(const std::filesystem::path& path, std::string* error)
{
    const std::filesystem::path aside = DamagedCopyPath(path);
    std::error_code ec;
    std::filesystem::rename(path, aside, ec);
    if (ec)
    {
        if (error != nullptr)
        {
            *error = ec.message();
        }
        return std::nullopt;
    }
    return aside;
}

void AtomicFile::RecoverLeftovers(const std::filesystem::path& path, Backup backup,
    const std::function<bool(std::string_view contents)>& complete)
{
    std::vector<std::filesystem::path> leftovers = Temporaries(path);
    if (leftovers.empty())
    {
        return;
    }
    std::error_code ec;
    // Newest first. A file whose time cannot be read gets the minimum time and sorts last.
    std::sort(leftovers.begin(), leftovers.end(), [](const auto& a, const auto& b) {
        std::error_code ignored;
        return std::filesystem::last_write_time(a, ignored) > std::filesystem::last_write_time(b, ignored);
    });
    bool recovered = false;
    // With a cut-off newest file and two older complete ones, the first is removed, the second
    // replaces the file, and the third is removed without being read.
    for (const std::filesystem::path& leftover : leftovers)
    {
        // A temporary file is fsynced before its rename, so a complete one is newer than the file.
        if (!recovered)
        {
            std::optional<std::string> contents = Read(leftover);
            if (contents && complete(*contents))
            {
                // The file becomes the backup only when it reads: a damaged one never replaces it.
                std::optional<std::string> current = Read(path);
                // This has to precede the rename, which overwrites the current file.
                if (backup == Backup::KeepPrevious && current && complete(*current))
                {
                    const std::filesystem::path previous = BackupPath(path);
                    std::filesystem::copy_file(path, previous, std::filesystem::copy_options::overwrite_existing, ec);
                }
                std::filesystem::rename(leftover, path, ec);
                if (!ec)
                {
                    recovered = true;
                    Log::Warning("File ", path.string(), " was recovered from ", leftover.filename().string(),
                        ", written completely by a run that stopped before replacing the file");
                    continue;
                }
            }
        }
        std::filesystem::remove(leftover, ec);
        Log::Warning("Unfinished temporary file ", leftover.string(), " was removed");
    }
}
}
