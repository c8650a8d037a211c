#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace pq::platform
{
// Starts pennaquil-roomd for a game on one machine: the program beside the game's binary, run
// directly (no shell) on the given loopback port, ending by itself once idle. A second one that
// cannot bind because the first holds the port simply exits. The child is reaped when it ends.
class LocalRoomServerLauncher
{
public:
    LocalRoomServerLauncher(std::filesystem::path program, double idleExitSeconds = 120);
    ~LocalRoomServerLauncher();
    LocalRoomServerLauncher(const LocalRoomServerLauncher&) = delete;
    LocalRoomServerLauncher& operator=(const LocalRoomServerLauncher&) = delete;

    // False (logged) when the program is missing or cannot be started.
    bool Launch(uint16_t port);
    bool Available() const;
    void Reap();

    // "pennaquil-roomd" in the folder of the running program.
    static std::filesystem::path BesideExecutable();

private:
    std::filesystem::path program;
    double idleExitSeconds;
    int child = -1;
};
}
