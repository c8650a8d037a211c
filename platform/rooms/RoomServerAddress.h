#pragma once

#include "engine/json/JsonRecord.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace pq::platform
{
// Where the room server listens: "HOST:PORT" ("[::1]:PORT" for an IPv6 address).
struct RoomServerAddress
{
    std::string host = "127.0.0.1";
    uint16_t port = 7780;

    static std::optional<RoomServerAddress> Parse(std::string_view text, std::string& error);
    bool IsLoopback() const;
    std::string ToString() const;
};

// Section "rooms" of platform.json. The server given by `--room-server` wins over it.
struct RoomsConfig
{
    std::string server = "127.0.0.1:7780";
    // When nothing answers on loopback, the game starts the room server beside its binary.
    bool startLocalServer = true;
    PQ_RECORD(server, startLocalServer)
};
}
