/*
 * Keeps for each lobby its joinable rooms, at most one timed reservation and its waiting
 * connections. An entry appears when one of these is first written, and Prune removes it once all
 * three are empty. No clock is read here and nothing lapses by itself: times come in as arguments,
 * Expired names the lobbies whose reservation has run out, and it takes a Release to end one.
 * Releasing leaves the waiters in place until TakeWaiters collects them.
 */
#include "server/LobbyDirectory.h"

#include <algorithm>

namespace pq::rooms
{
void LobbyDirectory::SetJoinable(const std::string& lobby, const std::string& room, uint64_t age, bool joinable)
{
    if (joinable)
    {
        // Rooms are keyed by age: a second room with the same age would replace the first, and
        // removal below goes by age, not by room name.
        lobbies[lobby].joinable[age] = room;
        return;
    }
    // Uses find, since [] would create an entry for an unknown lobby.
    auto it = lobbies.find(lobby);
    if (it != lobbies.end())
    {
        it->second.joinable.erase(age);
        Prune(lobby);
    }
}

std::optional<std::string> LobbyDirectory::OldestJoinable(const std::string& lobby) const
{
    auto it = lobbies.find(lobby);
    if (it == lobbies.end() || it->second.joinable.empty())
    {
        return std::nullopt;
    }
    // The first entry is the oldest only as long as joinable is kept in ascending order of age.
    return it->second.joinable.begin()->second;
}

void LobbyDirectory::Reserve(const std::string& lobby, ConnId holder, double until)
{
    // Replaces a reservation the lobby already has, whoever holds it.
    lobbies[lobby].reservation = Reservation{holder, until};
}

std::optional<LobbyDirectory::Reservation> LobbyDirectory::ActiveReservation(const std::string& lobby, double now) const
{
    auto it = lobbies.find(lobby);
    // The end time is exclusive: with `until` at 10 the reservation is active at 9.9 but not at
    // 10, where Expired begins to list it.
    if (it == lobbies.end() || !it->second.reservation || it->second.reservation->until <= now)
    {
        return std::nullopt;
    }
    return it->second.reservation;
}

void LobbyDirectory::Release(const std::string& lobby)
{
    auto it = lobbies.find(lobby);
    if (it != lobbies.end())
    {
        it->second.reservation.reset();
        Prune(lobby);
    }
}

std::vector<std::string> LobbyDirectory::Expired(double now) const
{
    // Names are copied and nothing is removed, so a caller can Release each one while walking the
    // result, even though that may erase lobbies.
    std::vector<std::string> out;
    for (const auto& [name, lobby] : lobbies)
    {
        if (lobby.reservation && lobby.reservation->until <= now)
        {
            out.push_back(name);
        }
    }
    return out;
}

std::optional<std::string> LobbyDirectory::HeldBy(ConnId holder) const
{
    for (const auto& [name, lobby] : lobbies)
    {
        // Time is not checked: a lapsed reservation still counts until it is released or replaced.
        if (lobby.reservation && lobby.reservation->holder == holder)
        {
            return name;
        }
    }
    return std::nullopt;
}

void LobbyDirectory::AddWaiter(const std::string& lobby, ConnId conn)
{
    // Duplicates are not filtered: a connection added twice is listed twice, and RemoveWaiter
    // takes out both.
    lobbies[lobby].waiters.push_back(conn);
}

void LobbyDirectory::RemoveWaiter(ConnId conn)
{
    for (auto it = lobbies.begin(); it != lobbies.end();)
    {
        auto& waiters = it->second.waiters;
        waiters.erase(std::remove(waiters.begin(), waiters.end(), conn), waiters.end());
        // Taken before Prune, which may erase the entry that `it` points to.
        auto next = std::next(it);
        Prune(it->first);
        it = next;
    }
}

std::vector<ConnId> LobbyDirectory::TakeWaiters(const std::string& lobby)
{
    auto it = lobbies.find(lobby);
    if (it == lobbies.end())
    {
        return {};
    }
    std::vector<ConnId> out(it->second.waiters.begin(), it->second.waiters.end());
    // Emptied before Prune, which would otherwise keep the lobby because of its waiters.
    it->second.waiters.clear();
    Prune(lobby);
    return out;
}

bool LobbyDirectory::IsWaiting(ConnId conn) const
{
    for (const auto& [name, lobby] : lobbies)
    {
        if (std::find(lobby.waiters.begin(), lobby.waiters.end(), conn) != lobby.waiters.end())
        {
            return true;
        }
    }
    return false;
}

void LobbyDirectory::Prune(const std::string& lobby)
{
    auto it = lobbies.find(lobby);
    if (it != lobbies.end() && it->second.joinable.empty() && !it->second.reservation && it->second.waiters.empty())
    {
        // `lobby` may be the erased entry's own key, as when RemoveWaiter calls, so it must not be
        // used after this.
        lobbies.erase(it);
    }
}
}
