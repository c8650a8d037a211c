#pragma once

#include <chrono>
#include <csignal>
#include <filesystem>
#include <optional>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace pq::testing
{
// The exit code of a child once it has ended within the time (-1 when a signal ended it), its
// pid then cleared; none while it still runs.
inline std::optional<int> AwaitExit(pid_t& pid, double seconds)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (pid > 0 && std::chrono::steady_clock::now() < until)
    {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid)
        {
            pid = -1;
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return std::nullopt;
}

// A program of the build (pennaquil-roomd, say) run directly, without a shell, with its first line
// of output read back; ended with SIGTERM when the test is done with it. Every wait is bounded.
class SpawnedProgram
{
public:
    SpawnedProgram(const std::filesystem::path& program, std::vector<std::string> args, bool withStderr = false)
    {
        args.insert(args.begin(), program.string());
        std::vector<char*> argv;
        for (std::string& a : args)
        {
            argv.push_back(a.data());
        }
        argv.push_back(nullptr);
        int out[2];
        if (pipe(out) != 0)
        {
            return;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        if (withStderr)
        {
            posix_spawn_file_actions_adddup2(&actions, out[1], STDERR_FILENO);
        }
        posix_spawn_file_actions_addclose(&actions, out[0]);
        if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
        {
            pid = -1;
        }
        posix_spawn_file_actions_destroy(&actions);
        close(out[1]);
        pollfd p{out[0], POLLIN, 0};
        char c = 0;
        while (pid > 0 && firstLine.find('\n') == std::string::npos && poll(&p, 1, 10000) > 0 && read(out[0], &c, 1) == 1)
        {
            firstLine += c;
        }
        close(out[0]);
    }

    ~SpawnedProgram() { Terminate(); }
    SpawnedProgram(const SpawnedProgram&) = delete;
    SpawnedProgram& operator=(const SpawnedProgram&) = delete;

    // The exit code once it has ended within the time; -1 when killed by a signal, -2 when it
    // had to be killed.
    int ExitCode(double seconds = 10)
    {
        const std::optional<int> code = AwaitExit(pid, seconds);
        if (!code)
        {
            Terminate();
            return -2;
        }
        return *code;
    }

    void Terminate()
    {
        if (pid > 0)
        {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
            pid = -1;
        }
    }

    // The built pennaquil-roomd, beside the game in the build folder.
    static std::filesystem::path Roomd() { return std::filesystem::path(PENNAQUIL_BUILD_ASSETS).parent_path() / "pennaquil-roomd"; }

    pid_t pid = -1;
    std::string firstLine;
};
}
