#pragma once

#include "server/RoomProtocol.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace pq::rooms
{
struct RoomServerOptions
{
    std::string host = "127.0.0.1";
    uint16_t port = kDefaultPort;
    // With no connection for this long the server ends; 0 keeps it running.
    double idleExitSeconds = 0;
    // Frames a connection may send per second (a burst of as many is allowed); 0 for no limit.
    double rateLimit = 100;
    size_t maxOutputBytes = 1024 * 1024;
    size_t maxConnections = 1024;
    double helloSeconds = 5;
    double silenceSeconds = 10;
    RoomLimits limits;
    // Where the server's log lines go; stderr when empty.
    std::function<void(const std::string&)> log;
};

// pennaquil-roomd: one Asio loop on one thread, TCP, frames decoded and checked here, the rules in
// RoomCore. A connection that breaks the protocol, floods, lags behind its output or goes silent
// is closed alone; everyone else carries on.
class RoomServer
{
public:
    explicit RoomServer(RoomServerOptions options);
    ~RoomServer();
    RoomServer(const RoomServer&) = delete;
    RoomServer& operator=(const RoomServer&) = delete;

    // Binds and listens; false with the reason when the address cannot be had.
    bool Listen(std::string& error);
    uint16_t Port() const;
    // Serves until Stop or the idle exit.
    void Run();
    // From any thread.
    void Stop();

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};
}
