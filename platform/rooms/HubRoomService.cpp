/*
 * Passes RoomClient's frames straight to a RoomHub in the same process. A `conn` of 0 means
 * detached; frames sent then are dropped, and detaching twice does nothing.
 */
#include "platform/rooms/HubRoomService.h"

namespace pq::platform
{
HubRoomService::HubRoomService(RoomHub& hub, Clock clock) : RoomClient(std::move(clock)), hub(hub) {}

HubRoomService::~HubRoomService()
{
    CloseLink();
}

void HubRoomService::OpenLink(uint64_t link)
{
    CloseLink();
    conn = hub.Attach(*this, link);
}

void HubRoomService::CloseLink()
{
    if (conn != 0)
    {
        hub.Detach(std::exchange(conn, 0));
    }
}

void HubRoomService::Transmit(const rooms::Json& frame)
{
    if (conn != 0)
    {
        hub.Send(conn, frame);
    }
}
}
