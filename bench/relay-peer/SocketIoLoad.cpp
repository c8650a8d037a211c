// The socket.io side of bench_roomd: Engine.IO 4 over a websocket, framed by hand ("0" open,
// "40" namespace connect, "2"/"3" ping and pong, "42[...]" events), on websocketpp's Asio client.
// Debian's websocketpp builds as C++17 only, hence this target of its own.
#include "RelayLoad.h"

#include <websocketpp/client.hpp>
#include <websocketpp/config/asio_no_tls_client.hpp>

#include <cstring>
#include <memory>

namespace pq::bench
{
namespace
{
using WsClient = websocketpp::client<websocketpp::config::asio_client>;

struct Peer
{
    websocketpp::connection_hdl hdl;
    bool joined = false;
    std::string frame;
};

// An arriving call has the payload as its first argument, while a sent one has the room before it.
// The stamp is therefore read directly behind this prefix.
constexpr const char* kCallPrefix = "42[\"call\",\"";
}

// Runs setup, load and closing on the calling thread. Handlers run only inside run_for, so the
// locals they capture by reference need no lock and outlive every call.
RelayResult RunSocketIoLoad(const RelayLoad& load)
{
    WsClient ws;
    ws.clear_access_channels(websocketpp::log::alevel::all);
    ws.clear_error_channels(websocketpp::log::elevel::all);
    ws.init_asio();

    const int count = load.matches * 2;
    std::vector<Peer> peers{size_t(count)};
    int joined = 0;
    std::string failure;

    RelayDriver driver(load, [&](int i, uint64_t stamp) {
        Peer& p = peers[size_t(i)];
        // Counted from the end, as the room name varies in length: the payload is followed by two
        // characters, the quote and the bracket. For room m0 and 100 bytes the frame has 118
        // characters, and the stamp starts at 118 - 100 - 2 = 16.
        Stamp(p.frame.data() + p.frame.size() - load.payloadBytes - 2, stamp);
        websocketpp::lib::error_code ec;
        ws.send(p.hdl, p.frame, websocketpp::frame::opcode::text, ec);
    });

    const std::string uri = "ws://" + load.host + ":" + std::to_string(load.port) + "/socket.io/?EIO=4&transport=websocket";
    for (int i = 0; i < count; ++i)
    {
        const std::string room = "m" + std::to_string(i / 2);
        peers[size_t(i)].frame = "42[\"call\",\"" + room + "\",\"" + std::string(load.payloadBytes, 'x') + "\"]";
        websocketpp::lib::error_code ec;
        WsClient::connection_ptr con = ws.get_connection(uri, ec);
        if (ec)
        {
            return RelayResult{{}, 0, 0, "socket.io: " + ec.message()};
        }
        // i and room are copied because they belong to one pass of the loop. The handshake is
        // driven from here: open is answered with 40, its confirmation with the join event, and
        // joined completes the client.
        con->set_message_handler([&, i, room](websocketpp::connection_hdl hdl, WsClient::message_ptr msg) {
            const std::string& text = msg->get_payload();
            websocketpp::lib::error_code sendError;
            if (text.rfind(kCallPrefix, 0) == 0)
            {
                uint64_t stamp = 0;
                if (ReadStamp(text.data() + std::strlen(kCallPrefix), text.size() - std::strlen(kCallPrefix), stamp))
                {
                    driver.Delivered(i, stamp);
                }
            }
            else if (text == "2")
            {
                // An Engine.IO server drops a client that leaves its pings unanswered.
                ws.send(hdl, "3", websocketpp::frame::opcode::text, sendError);
            }
            else if (text.rfind("0{", 0) == 0)
            {
                ws.send(hdl, "40", websocketpp::frame::opcode::text, sendError);
            }
            else if (text.rfind("40", 0) == 0)
            {
                ws.send(hdl, "42[\"join\",\"" + room + "\"]", websocketpp::frame::opcode::text, sendError);
            }
            else if (text.rfind("42[\"joined\"", 0) == 0 && !peers[size_t(i)].joined)
            {
                peers[size_t(i)].joined = true;
                ++joined;
            }
        });
        // Setting failure ends the wait below at once instead of after 30 s.
        con->set_fail_handler([&](websocketpp::connection_hdl) { failure = "socket.io: a connection failed"; });
        peers[size_t(i)].hdl = con->get_handle();
        ws.connect(con);
    }

    auto& io = ws.get_io_service();
    const uint64_t setupUntil = NowNanos() + uint64_t(30e9);
    while (joined < count && failure.empty() && NowNanos() < setupUntil)
    {
        io.run_for(std::chrono::milliseconds(10));
    }
    if (joined < count)
    {
        return RelayResult{{}, 0, 0, failure.empty() ? "socket.io: not every client joined in 30 s" : failure};
    }
    driver.Start();
    while (driver.Tick())
    {
        io.run_for(std::chrono::milliseconds(2));
    }
    // Taken before closing; Tick has already stopped the measuring, so calls arriving late are not
    // counted.
    RelayResult result = driver.Result();
    for (Peer& p : peers)
    {
        websocketpp::lib::error_code ec;
        ws.close(p.hdl, websocketpp::close::status::going_away, "", ec);
    }
    // close only starts the closing handshake; this gives the frames time to go out before ws is
    // destroyed.
    io.run_for(std::chrono::milliseconds(200));
    return result;
}
}
