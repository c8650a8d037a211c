#pragma once

#include "platform/rooms/RoomClient.h"
#include "platform/rooms/RoomHub.h"

namespace pq::platform
{
// The room service over an in-process RoomHub, for tests of two devices in one process. It
// behaves as NetRoomService does, minus the socket: what the hub answers waits in the inbox until
// Service().
class HubRoomService : public RoomClient
{
public:
    explicit HubRoomService(RoomHub& hub, Clock clock = {});
    ~HubRoomService() override;

protected:
    void OpenLink(uint64_t link) override;
    void CloseLink() override;
    void Transmit(const rooms::Json& frame) override;
    void OnService() override { hub.Tick(); }

private:
    RoomHub& hub;
    rooms::ConnId conn = 0;
};
}
