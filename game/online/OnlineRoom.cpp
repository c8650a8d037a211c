/*
 * Keeps the match's shared state as whole numbers in the room service: a room turn, a finished
 * turn per actor and a score per player. Finished turns and scores are clamped both when written
 * and when read, so a value set by the other device cannot leave its range. The opponent's methods
 * first find the other player and then use that player's actor number to build the key.
 */
#include "game/online/OnlineRoom.h"

#include "engine/core/Device.h"
#include "engine/core/Random.h"

#include <algorithm>

namespace pq
{
platform::RoomService* OnlineRoom::Service(Device& device)
{
    return device.Find<platform::RoomService>();
}

// Actor 2 gives "FToA2". Both devices must build the same key, since each may write the other's
// value.
std::string OnlineRoom::FinishedTurnKey(int actor)
{
    return "FToA" + std::to_string(actor);
}

// Separates two kinds of missing value. Without a room turn the result is 0, and with one but no
// value for this actor it is -1. A stored 7 reads as 1.
int OnlineRoom::FinishedTurn(const platform::RoomService& rooms, int actor)
{
    if (!rooms.RoomProperty(turnKey))
    {
        return 0;
    }
    const std::optional<int> value = rooms.RoomProperty(FinishedTurnKey(actor));
    return value ? std::clamp(*value, -1, 1) : -1;
}

int OnlineRoom::Score(const platform::RoomPlayer& player)
{
    const auto it = player.props.find(scoreKey);
    return it == player.props.end() ? 0 : std::clamp(it->second, 0, maxScore);
}

int OnlineRoom::LocalScore(const platform::RoomService& rooms)
{
    const auto local = rooms.LocalPlayer();
    return local ? Score(*local) : 0;
}

std::optional<platform::RoomPlayer> OnlineRoom::Opponent(const platform::RoomService& rooms)
{
    std::vector<platform::RoomPlayer> others = rooms.OtherPlayers();
    if (others.empty())
    {
        return std::nullopt;
    }
    // Takes the first of the others, which is enough because MatchRoomOptions limits a room to two
    // players.
    return others.front();
}

int OnlineRoom::OpponentFinishedTurn(const platform::RoomService& rooms)
{
    const auto opponent = Opponent(rooms);
    return opponent ? FinishedTurn(rooms, opponent->actor) : 0;
}

void OnlineRoom::SetFinishedTurn(platform::RoomService& rooms, int turn)
{
    const auto local = rooms.LocalPlayer();
    if (!local)
    {
        return;
    }
    // A finished run stays finished: a late reset from a second networked player must not undo it.
    if (turn >= 1)
    {
        // Only a finish is kept this way; 0 and -1 are simply written. A turn of 5 is kept and
        // written as 1.
        rooms.KeepRoomPropertyOnce(FinishedTurnKey(local->actor), 1);
    }
    rooms.SetRoomProperties({{FinishedTurnKey(local->actor), std::clamp(turn, -1, 1)}});
}

void OnlineRoom::SetOpponentFinishedTurn(platform::RoomService& rooms, int turn)
{
    if (const auto opponent = Opponent(rooms))
    {
        rooms.SetRoomProperties({{FinishedTurnKey(opponent->actor), std::clamp(turn, -1, 1)}});
    }
}

// Written without clamping. Once this property exists, FinishedTurn reports -1 instead of 0 for an
// actor without a value.
void OnlineRoom::SetRoomTurn(platform::RoomService& rooms, int turn)
{
    rooms.SetRoomProperties({{turnKey, turn}});
}

void OnlineRoom::SetLocalScore(platform::RoomService& rooms, int score)
{
    rooms.SetLocalPlayerProperties({{scoreKey, std::clamp(score, 0, maxScore)}});
}

std::string OnlineRoom::NewRoomName(Random& random)
{
    static constexpr char digits[] = "0123456789abcdef";
    std::string name;
    for (uint8_t byte : random.NewGuid().bytes)
    {
        // The high half of the byte comes first, so 0xa7 becomes "a7" and 0x05 becomes "05". Each
        // byte gives two digits, which keeps the names equally long.
        name += digits[byte >> 4];
        name += digits[byte & 15];
    }
    return name;
}

platform::RoomOptions OnlineRoom::MatchRoomOptions()
{
    return platform::RoomOptions{.maxPlayers = 2, .cleanupOnLeave = true, .lobby = "default"};
}
}
