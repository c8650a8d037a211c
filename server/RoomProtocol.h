#pragma once

#include <cstddef>
#include <cstdint>

namespace pq::rooms
{
// The version of the frames below; a client that greets with another one is refused.
inline constexpr int kProtocol = 1;
inline constexpr uint16_t kDefaultPort = 7780;
// A frame is a 4-byte big-endian length and a compact JSON object with "op".
inline constexpr size_t kMaxFrameBytes = 64 * 1024;
inline constexpr int kMaxJsonDepth = 8;
// Views carry their owner: view / kViewsPerActorRange is the owner's actor number.
inline constexpr int kViewsPerActorRange = 1000;

// What the room rules accept. The I/O limits (rate, output queue, connections, silence) belong
// to the server and are in RoomServerOptions.
struct RoomLimits
{
    size_t maxString = 16 * 1024;
    size_t maxIntArray = 64;
    size_t maxArgs = 4;
    size_t maxIdentifier = 32;
    size_t maxRoomProperties = 32;
    size_t maxPlayerProperties = 8;
    size_t maxViewsPerActor = 8;
    int maxPlayers = 16;
    // A random join that finds no room keeps the lobby for the room its client creates.
    double reservationSeconds = 2;
};

// Codes of refused requests, sent with "failed", "joinFailed" and "randomFailed".
enum class RoomError
{
    NoRoom = 1,
    Full = 2,
    Closed = 3,
    NotInLobby = 4,
    InRoom = 5,
    NotInRoom = 6,
    NotAllowed = 7,
    OverCap = 8,
    NoSuchView = 9
};
}
