/*
 * Runs the real game twice, as two processes against one spawned room server, and passes when both
 * exit with 0 and log the same non-empty match line. Each game is started by std::system on a
 * thread of its own, since that call blocks until the game has ended. Each writes to its own
 * subfolder of one temporary folder, and the logs are read after both joins.
 */
#include "tests/app/OnlineEndToEndKit.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>

namespace
{
using pq::onlinee2e::Game;
using pq::onlinee2e::MatchLine;

// Two games, each its own program with its own data folder, meet through a room server on a
// free port; their frames keep to the wall clock, so both reach the same match.
TEST(OnlineEndToEnd, TwoGamesOnOneRoomServerLogTheSameMatch)
{
    pq::testing::SpawnedProgram roomd(pq::testing::SpawnedProgram::Roomd(), {"--port", "0", "--idle-exit", "60"});
    const size_t colon = roomd.firstLine.rfind(':');
    ASSERT_NE(colon, std::string::npos) << roomd.firstLine;
    // The server was asked for port 0, so the real port is the number after the last colon of its
    // first line. Going through stoi drops whatever follows the digits.
    const std::string port = std::to_string(std::stoi(roomd.firstLine.substr(colon + 1)));

    const std::filesystem::path folder = std::filesystem::temp_directory_path() / ("pennaquil-online-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    auto run = [&](const std::string& name, int* status) {
        const std::filesystem::path home = folder / name;
        std::filesystem::create_directories(home);
        const std::string command = "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy '" + Game().string() + "' --data-dir '" +
                                    (home / "data").string() + "' --room-server 127.0.0.1:" + port +
                                    " --scene MultiOnLineScene --offscreen --realtime --after 9 --screenshot '" +
                                    (home / "shot.png").string() + "' > '" + (home / "out.log").string() + "' 2>&1";
        *status = std::system(command.c_str());
    };
    int first = -1;
    int second = -1;
    std::thread one(run, "one", &first);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    std::thread two(run, "two", &second);
    one.join();
    two.join();
    // std::system gives a wait status, not an exit code, so it is unpacked first; a run ended by a
    // signal fails here too.
    EXPECT_TRUE(WIFEXITED(first) && WEXITSTATUS(first) == 0);
    EXPECT_TRUE(WIFEXITED(second) && WEXITSTATUS(second) == 0);

    const std::string lineOne = MatchLine(folder / "one" / "out.log");
    const std::string lineTwo = MatchLine(folder / "two" / "out.log");
    EXPECT_FALSE(lineOne.empty());
    EXPECT_EQ(lineOne, lineTwo);
    std::filesystem::remove_all(folder);
}
}
