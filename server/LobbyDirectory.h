#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace pq::rooms
{
using ConnId = uint64_t;

// The lobby side of matchmaking, apart from the rooms themselves: per lobby the joinable rooms
// by age, the one reservation a failed random join holds, and the random joins waiting on it.
// RoomCore keeps it up to date; it is what a sharded set-up would keep in a shared store.
class LobbyDirectory
{
public:
    struct Reservation
    {
        ConnId holder = 0;
        double until = 0;
    };

    // Rooms are listed in the order they were first made joinable, oldest first.
    void SetJoinable(const std::string& lobby, const std::string& room, uint64_t age, bool joinable);
    std::optional<std::string> OldestJoinable(const std::string& lobby) const;

    void Reserve(const std::string& lobby, ConnId holder, double until);
    std::optional<Reservation> ActiveReservation(const std::string& lobby, double now) const;
    void Release(const std::string& lobby);
    // Lobbies whose reservation has run out by now.
    std::vector<std::string> Expired(double now) const;
    // The lobby whose reservation this connection holds, if any.
    std::optional<std::string> HeldBy(ConnId holder) const;

    void AddWaiter(const std::string& lobby, ConnId conn);
    void RemoveWaiter(ConnId conn);
    std::vector<ConnId> TakeWaiters(const std::string& lobby);
    bool IsWaiting(ConnId conn) const;

private:
    struct Lobby
    {
        std::map<uint64_t, std::string> joinable;
        std::optional<Reservation> reservation;
        std::deque<ConnId> waiters;
    };

    void Prune(const std::string& lobby);

    std::map<std::string, Lobby> lobbies;
};
}
