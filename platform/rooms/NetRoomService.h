#pragma once

#include "platform/rooms/RoomClient.h"
#include "platform/rooms/RoomServerAddress.h"

#include <filesystem>
#include <memory>

namespace pq::platform
{
struct NetRoomConfig
{
    RoomServerAddress address;
    // Started once when nothing answers on a loopback address; empty for none.
    std::filesystem::path localServer;
    double localServerIdleExit = 120;
    double retrySeconds = 1;
    double pingSeconds = 2;
};

// The room service over TCP to pennaquil-roomd. The socket lives on a worker thread of its own
// (started with the first Connect); frames cross to the main loop through RoomClient's inbox.
// Connecting retries quietly until it succeeds or Disconnect; a lost link is reported and not
// re-established. Pings go out only while Service() keeps being called, so a game whose main
// loop has stopped is dropped by the server.
class NetRoomService : public RoomClient
{
public:
    explicit NetRoomService(NetRoomConfig config, Clock clock = {});
    ~NetRoomService() override;

    const NetRoomConfig& Config() const { return config; }

protected:
    void OpenLink(uint64_t link) override;
    void CloseLink() override;
    void Transmit(const rooms::Json& frame) override;
    void OnService() override;

private:
    struct Worker;
    NetRoomConfig config;
    std::unique_ptr<Worker> worker;
};
}
