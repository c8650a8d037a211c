#pragma once

#include "server/RoomCore.h"

#include <functional>
#include <map>

namespace pq::platform
{
class RoomClient;

// An in-process room server for tests: the server's own rules (RoomCore) with frames handed
// straight to the clients' inboxes, checked by the same parse as on the wire. Single-threaded:
// every attached client runs on the thread that owns the hub. Clients detach when they go, so the
// hub must outlive them only while they are attached.
class RoomHub
{
public:
    using Clock = std::function<double()>;
    explicit RoomHub(rooms::RoomLimits limits = {}, Clock clock = {});

    rooms::ConnId Attach(RoomClient& client, uint64_t link);
    void Detach(rooms::ConnId conn);
    void Send(rooms::ConnId from, const rooms::Json& frame);
    // Ends the reservations that ran out.
    void Tick();

    size_t RoomCount() const { return core.RoomCount(); }

private:
    struct Peer
    {
        RoomClient* client = nullptr;
        uint64_t link = 0;
    };

    void Deliver(const std::vector<rooms::Delivery>& out);

    rooms::RoomCore core;
    Clock clock;
    std::map<rooms::ConnId, Peer> peers;
    rooms::ConnId nextConn = 1;
};
}
