#pragma once

#include "platform/rooms/RoomService.h"

#include <optional>
#include <string>

namespace pq
{
class Device;
class Random;

// The shared values of a match room and the rules for reading them: the room's "Turn", each
// player's finished-turn value ("FToA" plus the actor number) and each player's "score". What
// the other device wrote is held to its range here, so the match never sees a value it could
// not have produced itself.
class OnlineRoom
{
public:
    static constexpr const char* appId = "pennaquil";
    static constexpr const char* versionName = "2.0";
    static constexpr const char* turnKey = "Turn";
    static constexpr const char* scoreKey = "score";
    static constexpr int maxScore = 12;

    // The device's room service, or null when it has none.
    static platform::RoomService* Service(Device& device);

    static std::string FinishedTurnKey(int actor);
    // 0 while the room has no "Turn"; then the stored value held to -1..1, and -1 when none.
    static int FinishedTurn(const platform::RoomService& rooms, int actor);
    // 0 without a "score"; otherwise held to 0..12.
    static int Score(const platform::RoomPlayer& player);
    static int LocalScore(const platform::RoomService& rooms);
    // The first other player of the room, while there is one.
    static std::optional<platform::RoomPlayer> Opponent(const platform::RoomService& rooms);
    static int OpponentFinishedTurn(const platform::RoomService& rooms);

    static void SetFinishedTurn(platform::RoomService& rooms, int turn);
    static void SetOpponentFinishedTurn(platform::RoomService& rooms, int turn);
    static void SetRoomTurn(platform::RoomService& rooms, int turn);
    static void SetLocalScore(platform::RoomService& rooms, int score);

    // A fresh room name: 32 lowercase hexadecimal digits.
    static std::string NewRoomName(Random& random);
    static platform::RoomOptions MatchRoomOptions();
};
}
