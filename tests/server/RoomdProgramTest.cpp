#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace
{
struct Launched
{
    pid_t pid = -1;
    std::string firstLine;
};

// Starts pennaquil-roomd from the build folder and reads its first line of output.
Launched Launch(std::vector<std::string> args)
{
    const std::string program = (std::filesystem::path(PENNAQUIL_BUILD_ASSETS).parent_path() / "pennaquil-roomd").string();
    args.insert(args.begin(), program);
    std::vector<char*> argv;
    for (std::string& a : args)
    {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);
    int out[2];
    EXPECT_EQ(pipe(out), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    Launched launched;
    EXPECT_EQ(posix_spawn(&launched.pid, program.c_str(), &actions, nullptr, argv.data(), environ), 0) << program;
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    pollfd p{out[0], POLLIN, 0};
    char c = 0;
    while (launched.firstLine.find('\n') == std::string::npos && poll(&p, 1, 10000) > 0 && read(out[0], &c, 1) == 1)
    {
        launched.firstLine += c;
    }
    close(out[0]);
    return launched;
}

int ExitCode(pid_t pid)
{
    int status = 0;
    for (int i = 0; i < 100; ++i)
    {
        if (waitpid(pid, &status, WNOHANG) == pid)
        {
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    return -2;
}

TEST(RoomdProgram, PrintsItsAddressAndASecondOneOnThatPortExitsQuietly)
{
    Launched first = Launch({"--port", "0"});
    const std::string prefix = "listening on 127.0.0.1:";
    ASSERT_TRUE(first.firstLine.starts_with(prefix)) << first.firstLine;
    const std::string port = first.firstLine.substr(prefix.size(), first.firstLine.size() - prefix.size() - 1);

    Launched second = Launch({"--port", port, "--idle-exit", "120"});
    EXPECT_NE(second.firstLine.find("cannot listen"), std::string::npos) << second.firstLine;
    EXPECT_EQ(ExitCode(second.pid), 0);

    kill(first.pid, SIGTERM);
    waitpid(first.pid, nullptr, 0);
}

TEST(RoomdProgram, RefusesOptionsItDoesNotKnow)
{
    for (const std::vector<std::string>& args : {std::vector<std::string>{"--port", "x"}, std::vector<std::string>{"--bogus", "1"},
                                                  std::vector<std::string>{"--port"}})
    {
        Launched launched = Launch(args);
        EXPECT_EQ(ExitCode(launched.pid), 2) << launched.firstLine;
    }
}
}
