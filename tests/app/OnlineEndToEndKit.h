#pragma once

#include "tests/support/GameHarness.h"
#include "tests/support/SpawnedProgram.h"

#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <optional>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <vector>

namespace pq::onlinee2e
{
inline std::filesystem::path Game()
{
    return BuildFolder() / "pennaquil";
}

inline std::string ReadText(const std::filesystem::path& file)
{
    std::ifstream in(file);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The game's match line from a run's output ("online match: WichFlag [Spain ...]"), or empty.
inline std::string MatchLine(const std::filesystem::path& log)
{
    std::ifstream in(log);
    std::string line;
    while (std::getline(in, line))
    {
        const size_t at = line.find("online match: ");
        if (at != std::string::npos && line.find('[', at) != std::string::npos)
        {
            return line.substr(at);
        }
    }
    return {};
}

// pennaquil-roomd on a free port of the loopback, ended with the test.
class RoomServer
{
public:
    RoomServer() : program(testing::SpawnedProgram::Roomd(), {"--port", "0", "--idle-exit", "120"})
    {
        const size_t colon = program.firstLine.rfind(':');
        if (colon != std::string::npos)
        {
            port = std::stoi(program.firstLine.substr(colon + 1));
        }
    }
    std::string Address() const { return "127.0.0.1:" + std::to_string(port); }

    testing::SpawnedProgram program;
    int port = 0;
};

// One run of the game, without a shell, in its own folder (its working directory, where its
// script's pictures go), its output in "out.log" there, offscreen and silent. Every wait is
// bounded; a run still going when the test ends is killed.
class GameRun
{
public:
    GameRun(const std::filesystem::path& folder, std::vector<std::string> args) : log(folder / "out.log")
    {
        std::filesystem::create_directories(folder);
        args.insert(args.begin(), Game().string());
        std::vector<char*> argv;
        for (std::string& a : args)
        {
            argv.push_back(a.data());
        }
        argv.push_back(nullptr);
        std::vector<std::string> environment = {"SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy"};
        for (char** e = environ; *e != nullptr; ++e)
        {
            if (std::strncmp(*e, "SDL_VIDEODRIVER=", 16) != 0 && std::strncmp(*e, "SDL_AUDIODRIVER=", 16) != 0)
            {
                environment.emplace_back(*e);
            }
        }
        std::vector<char*> envp;
        for (std::string& e : environment)
        {
            envp.push_back(e.data());
        }
        envp.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
        if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0)
        {
            pid = -1;
        }
        posix_spawn_file_actions_destroy(&actions);
    }
    ~GameRun() { Kill(); }
    GameRun(const GameRun&) = delete;
    GameRun& operator=(const GameRun&) = delete;

    // The exit code once it has ended within the time; -1 when a signal ended it, -2 when it had
    // to be killed.
    int ExitCode(double seconds)
    {
        const std::optional<int> code = testing::AwaitExit(pid, seconds);
        if (!code)
        {
            Kill();
            return -2;
        }
        return *code;
    }

    // Ends it at once, as a crash or a pulled plug would: nothing of it runs any more.
    void Kill()
    {
        if (pid > 0)
        {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
            pid = -1;
        }
    }

    // Waits until its output holds the match line; false after the time.
    bool WaitForMatchLine(double seconds) const
    {
        const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < until)
        {
            if (!MatchLine(log).empty())
            {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
    }

    std::filesystem::path log;
    pid_t pid = -1;
};
}
