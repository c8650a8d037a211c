/*
 * Carries frames between attached clients and one RoomCore without a socket. Calls into the core
 * that can produce messages fill a list of deliveries, which Deliver then pushes into the inboxes
 * of the peers they name. Clients act on those only in their own Service(). Attach must come
 * first, since Send ignores an id that is not in the peer map.
 */
#include "platform/rooms/RoomHub.h"

#include "engine/core/Log.h"
#include "platform/rooms/RoomClient.h"

#include <chrono>

namespace pq::platform
{
RoomHub::RoomHub(rooms::RoomLimits limits, Clock clock) : core(limits), clock(std::move(clock))
{
    if (!this->clock)
    {
        this->clock = [] {
            using namespace std::chrono;
            return duration<double>(steady_clock::now().time_since_epoch()).count();
        };
    }
}

rooms::ConnId RoomHub::Attach(RoomClient& client, uint64_t link)
{
    const rooms::ConnId conn = nextConn++;
    peers[conn] = Peer{&client, link};
    core.Open(conn);
    client.LinkUp(link);
    return conn;
}

void RoomHub::Detach(rooms::ConnId conn)
{
    // Erasing first makes a repeated Detach do nothing and keeps messages caused by the close from
    // reaching the departing client.
    if (peers.erase(conn) > 0)
    {
        std::vector<rooms::Delivery> out;
        core.Close(conn, clock(), out);
        Deliver(out);
    }
}

void RoomHub::Send(rooms::ConnId from, const rooms::Json& frame)
{
    auto sender = peers.find(from);
    if (sender == peers.end())
    {
        return;
    }
    const std::string body = frame.dump();
    std::string error;
    std::optional<rooms::Json> parsed;
    if (body.size() > rooms::kMaxFrameBytes)
    {
        error = "frame of " + std::to_string(body.size()) + " bytes";
    }
    else
    {
        parsed = rooms::ParseFrameObject(body, error);
    }
    std::vector<rooms::Delivery> out;
    rooms::RoomCore::Verdict verdict;
    if (parsed)
    {
        verdict = core.Handle(from, *parsed, clock(), out);
    }
    else
    {
        verdict = {true, error};
    }
    // Delivered before any close, while the sender is still a peer and can receive its last
    // replies.
    Deliver(out);
    if (verdict.close)
    {
        Log::Warning("room hub: closed connection ", from, ": bad frame: ", verdict.reason);
        // A copy, because Detach erases the map entry that LinkDown still needs.
        const Peer peer = peers[from];
        Detach(from);
        peer.client->LinkDown(peer.link, "closed by the server");
    }
}

void RoomHub::Tick()
{
    std::vector<rooms::Delivery> out;
    core.Tick(clock(), out);
    Deliver(out);
}

void RoomHub::Deliver(const std::vector<rooms::Delivery>& out)
{
    for (const rooms::Delivery& d : out)
    {
        auto it = peers.find(d.to);
        if (it != peers.end())
        {
            it->second.client->Receive(it->second.link, d.message);
        }
    }
}
}
