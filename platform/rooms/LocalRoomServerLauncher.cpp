/*
 * Starts the room server as a child process and keeps its process id in `child`, where a value
 * above 0 means not yet collected. Launch calls Reap first, so a server that has ended can be
 * started again while a running one is left alone. Nothing here waits for the child or stops it.
 */
#include "platform/rooms/LocalRoomServerLauncher.h"

#include "engine/core/Log.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace pq::platform
{
LocalRoomServerLauncher::LocalRoomServerLauncher(std::filesystem::path program, double idleExitSeconds)
    : program(std::move(program)), idleExitSeconds(idleExitSeconds)
{
}

// WNOHANG keeps this from blocking; a server still running outlives the launcher.
LocalRoomServerLauncher::~LocalRoomServerLauncher()
{
    Reap();
}

bool LocalRoomServerLauncher::Available() const
{
    std::error_code ec;
    return !program.empty() && std::filesystem::is_regular_file(program, ec);
}

bool LocalRoomServerLauncher::Launch(uint16_t port)
{
    Reap();
    if (child > 0)
    {
        return true;
    }
    if (!Available())
    {
        Log::Warning("room service: no room server to start at ", program.string());
        return false;
    }
    const std::string path = program.string();
    const std::string portText = std::to_string(port);
    // Fractions of a second are cut off: 120.9 is passed as "120".
    const std::string idleText = std::to_string(int(idleExitSeconds));
    // posix_spawn wants a null-terminated array of non-const pointers. They point into the strings
    // above, which must live until the call returns.
    std::vector<char*> argv = {const_cast<char*>(path.c_str()), const_cast<char*>("--port"), const_cast<char*>(portText.c_str()),
                               const_cast<char*>("--idle-exit"), const_cast<char*>(idleText.c_str()), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Its "listening on" line is of no use to the game; its log goes where the game's goes.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int error = posix_spawn(&pid, path.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawn returns the error number itself and does not report through errno.
    if (error != 0)
    {
        Log::Warning("room service: cannot start ", path, ": ", std::strerror(error));
        return false;
    }
    child = pid;
    Log::Info("room service: started the local room server on port ", port);
    return true;
}

void LocalRoomServerLauncher::Reap()
{
    if (child > 0)
    {
        int status = 0;
        if (waitpid(child, &status, WNOHANG) == child)
        {
            child = -1;
        }
    }
}

std::filesystem::path LocalRoomServerLauncher::BesideExecutable()
{
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path() : self.parent_path() / "pennaquil-roomd";
}
}
