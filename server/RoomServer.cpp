/*
 * Runs a TCP server for rooms on an Asio event loop. Run starts two chains that renew themselves,
 * Accept for new sockets and Tick for timed work, and Open gives each accepted connection a read
 * chain. Received bytes pass through the connection's decoder to Receive, which hands parsed
 * frames to RoomCore and sends the resulting deliveries through Deliver, Write and Flush. The
 * handlers share the connection map without a lock, so a call from another thread has to enter the
 * loop through asio::post, as Stop does.
 */
#include "server/RoomServer.h"

#include "server/FrameCodec.h"
#include "server/RoomCore.h"

#include <asio.hpp>

#include <array>
#include <chrono>
#include <cstdio>
#include <deque>
#include <map>

namespace pq::rooms
{
namespace
{
// Caps the buffers gathered into one write. If 150 frames wait when Flush starts, they go out as
// 64, 64 and 22, each batch started by the completion of the one before.
constexpr size_t kFramesPerWrite = 64;

double Now()
{
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}
}

struct RoomServer::Impl
{
    // Owned jointly by the map and by the handlers of pending reads and writes, so its buffers
    // outlive Drop until the last handler has run.
    struct Connection
    {
        ConnId id = 0;
        asio::ip::tcp::socket socket;
        FrameDecoder decoder;
        std::deque<std::string> output;
        // Counts the frames of a write in progress too, since they leave output only when it
        // completes.
        size_t outputBytes = 0;
        bool writing = false;
        bool closing = false;
        double openedAt = 0;
        double lastHeard = 0;
        double tokens = 0;
        double refilledAt = 0;
        std::array<char, 16 * 1024> readBuffer{};
        std::vector<asio::const_buffer> batch;

        explicit Connection(asio::ip::tcp::socket s) : socket(std::move(s)) {}
    };

    explicit Impl(RoomServerOptions o) : options(std::move(o)), core(options.limits), acceptor(io), ticker(io) {}

    void LogLine(const std::string& line) const
    {
        if (options.log)
        {
            options.log(line);
        }
        else
        {
            std::fprintf(stderr, "roomd: %s\n", line.c_str());
        }
    }

    void Accept()
    {
        acceptor.async_accept([this](std::error_code ec, asio::ip::tcp::socket socket) {
            if (ec)
            {
                // Closing the acceptor, in Stop or at the idle exit, ends the pending accept with
                // operation_aborted; not renewing it lets the loop run out of work.
                if (ec != asio::error::operation_aborted)
                {
                    LogLine("accept failed: " + ec.message());
                    Accept();
                }
                return;
            }
            if (connections.size() >= options.maxConnections)
            {
                LogLine("refused a connection: " + std::to_string(options.maxConnections) + " already open");
                std::error_code ignored;
                socket.close(ignored);
            }
            else
            {
                Open(std::move(socket));
            }
            Accept();
        });
    }

    void Open(asio::ip::tcp::socket socket)
    {
        std::error_code ignored;
        socket.set_option(asio::ip::tcp::no_delay(true), ignored);
        auto conn = std::make_shared<Connection>(std::move(socket));
        conn->id = nextId++;
        conn->openedAt = conn->lastHeard = conn->refilledAt = Now();
        conn->tokens = options.rateLimit;
        connections[conn->id] = conn;
        core.Open(conn->id);
        Read(conn);
    }

    void Read(const std::shared_ptr<Connection>& conn)
    {
        conn->socket.async_read_some(asio::buffer(conn->readBuffer), [this, conn](std::error_code ec, size_t size) {
            // Drop may have run while this read was pending; returning without a new read lets go
            // of the handler's share of the connection.
            if (conn->closing)
            {
                return;
            }
            if (ec)
            {
                Drop(*conn, ec == asio::error::eof ? "" : "read failed: " + ec.message());
                return;
            }
            conn->decoder.Feed(conn->readBuffer.data(), size);
            // One read may hold several frames or part of one. Receive can drop this connection
            // midway, and the frames behind it are then left unhandled.
            while (!conn->closing)
            {
                std::optional<std::string> body = conn->decoder.Next();
                if (!body)
                {
                    break;
                }
                Receive(*conn, *body);
            }
            if (conn->decoder.Failed() && !conn->closing)
            {
                Drop(*conn, conn->decoder.Error());
            }
            if (!conn->closing)
            {
                Read(conn);
            }
        });
    }

    void Receive(Connection& conn, const std::string& body)
    {
        const double now = Now();
        conn.lastHeard = now;
        if (options.rateLimit > 0)
        {
            // Refills rateLimit tokens a second up to a cap of one second's worth. At 100, a
            // connection with 20 tokens left has 50 after 0.3 s and 100 after 0.9 s, not 110.
            conn.tokens = std::min(options.rateLimit, conn.tokens + (now - conn.refilledAt) * options.rateLimit);
            conn.refilledAt = now;
            if (conn.tokens < 1)
            {
                Drop(conn, "more than " + std::to_string(int(options.rateLimit)) + " messages a second");
                return;
            }
            conn.tokens -= 1;
        }
        std::string error;
        std::optional<Json> frame = ParseFrameObject(body, error);
        if (!frame)
        {
            Drop(conn, "bad frame: " + error);
            return;
        }
        std::vector<Delivery> out;
        const RoomCore::Verdict verdict = core.Handle(conn.id, *frame, now, out);
        // Sent before the drop, so that a refusal addressed to this connection is already being
        // written and Drop leaves the socket open for it.
        Deliver(out);
        if (verdict.close)
        {
            Drop(conn, "bad frame: " + verdict.reason);
        }
    }

    void Deliver(const std::vector<Delivery>& out)
    {
        for (const Delivery& d : out)
        {
            auto it = connections.find(d.to);
            // An earlier delivery in this list may have overflowed its receiver's queue and
            // dropped it, so each receiver is looked up afresh.
            if (it != connections.end() && !it->second->closing)
            {
                Write(it->second, EncodeFrame(d.message));
            }
        }
    }

    void Write(const std::shared_ptr<Connection>& conn, std::string frame)
    {
        // With the default limit of 1048576 bytes and 1048000 queued, a frame of 576 bytes still
        // fits and one of 577 drops the connection.
        if (conn->outputBytes + frame.size() > options.maxOutputBytes)
        {
            Drop(*conn, "output queue over " + std::to_string(options.maxOutputBytes) + " bytes");
            return;
        }
        conn->outputBytes += frame.size();
        conn->output.push_back(std::move(frame));
        Flush(conn);
    }

    void Flush(const std::shared_ptr<Connection>& conn)
    {
        if (conn->writing || conn->output.empty())
        {
            return;
        }
        conn->writing = true;
        // Everything queued goes out in one write, so a busy connection costs one call per batch.
        conn->batch.clear();
        size_t frames = 0;
        for (const std::string& frame : conn->output)
        {
            // The buffers point into the queued strings. That holds while the write runs, as
            // push_back on a deque leaves existing elements in place and nothing is popped before
            // completion.
            conn->batch.push_back(asio::buffer(frame));
            if (++frames == kFramesPerWrite)
            {
                break;
            }
        }
        asio::async_write(conn->socket, conn->batch, [this, conn, frames](std::error_code ec, size_t) {
            conn->writing = false;
            // Write may have added frames meanwhile, so just the ones in this batch are removed,
            // from the front.
            for (size_t i = 0; i < frames; ++i)
            {
                conn->outputBytes -= conn->output.front().size();
                conn->output.pop_front();
            }
            if (ec)
            {
                if (!conn->closing)
                {
                    Drop(*conn, "write failed: " + ec.message());
                }
                Shut(*conn);
                return;
            }
            if (conn->output.empty() && conn->closing)
            {
                Shut(*conn);
                return;
            }
            Flush(conn);
        });
    }

    // The connection leaves the rules at once; its socket closes once what was queued for it
    // (a refusal, say) has gone out.
    void Drop(Connection& conn, const std::string& reason)
    {
        if (conn.closing)
        {
            return;
        }
        conn.closing = true;
        if (!reason.empty())
        {
            LogLine("closed connection " + std::to_string(conn.id) + ": " + reason);
        }
        std::vector<Delivery> out;
        core.Close(conn.id, Now(), out);
        auto self = connections.find(conn.id);
        // Erasing the entry may release the last other reference; this copy keeps conn valid to
        // the end.
        std::shared_ptr<Connection> keep = self->second;
        connections.erase(self);
        if (connections.empty())
        {
            idleSince = Now();
        }
        Deliver(out);
        if (!keep->writing)
        {
            Shut(*keep);
        }
    }

    void Shut(Connection& conn)
    {
        std::error_code ignored;
        conn.socket.shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
        conn.socket.close(ignored);
    }

    void Tick()
    {
        ticker.expires_after(std::chrono::milliseconds(200));
        ticker.async_wait([this](std::error_code ec) {
            if (ec)
            {
                return;
            }
            const double now = Now();
            std::vector<Delivery> out;
            core.Tick(now, out);
            Deliver(out);
            // Collected first because Drop erases from connections, which would invalidate the
            // loop's iterator.
            std::vector<std::shared_ptr<Connection>> late;
            for (const auto& [id, conn] : connections)
            {
                // A connection that has not greeted is timed from its opening, whatever it sends;
                // one silent for too long is dropped in either state.
                if ((!core.Greeted(id) && now - conn->openedAt > options.helloSeconds) || now - conn->lastHeard > options.silenceSeconds)
                {
                    late.push_back(conn);
                }
            }
            for (const auto& conn : late)
            {
                Drop(*conn, core.Greeted(conn->id) ? "silent for " + std::to_string(int(options.silenceSeconds)) + " s"
                                                  : "no hello within " + std::to_string(int(options.helloSeconds)) + " s");
            }
            // idleSince starts at construction, so a server nobody ever joined ends as well. With
            // the acceptor closed and Tick not renewed, Run returns once the handlers still
            // pending are done.
            if (options.idleExitSeconds > 0 && connections.empty() && now - idleSince >= options.idleExitSeconds)
            {
                LogLine("no connection for " + std::to_string(int(options.idleExitSeconds)) + " s; ending");
                acceptor.close();
                return;
            }
            Tick();
        });
    }

    RoomServerOptions options;
    RoomCore core;
    asio::io_context io;
    asio::ip::tcp::acceptor acceptor;
    asio::steady_timer ticker;
    std::map<ConnId, std::shared_ptr<Connection>> connections;
    ConnId nextId = 1;
    double idleSince = Now();
};

RoomServer::RoomServer(RoomServerOptions options) : impl(std::make_unique<Impl>(std::move(options))) {}

RoomServer::~RoomServer() = default;

bool RoomServer::Listen(std::string& error)
{
    std::error_code ec;
    const asio::ip::address address = asio::ip::make_address(impl->options.host, ec);
    if (ec)
    {
        error = "\"" + impl->options.host + "\" is not an IP address";
        return false;
    }
    const asio::ip::tcp::endpoint endpoint(address, impl->options.port);
    impl->acceptor.open(endpoint.protocol(), ec);
    if (!ec)
    {
        impl->acceptor.set_option(asio::ip::tcp::acceptor::reuse_address(true), ec);
        impl->acceptor.bind(endpoint, ec);
    }
    if (!ec)
    {
        impl->acceptor.listen(asio::socket_base::max_listen_connections, ec);
    }
    if (ec)
    {
        error = "cannot listen on " + impl->options.host + ":" + std::to_string(impl->options.port) + ": " + ec.message();
        std::error_code ignored;
        impl->acceptor.close(ignored);
        return false;
    }
    return true;
}

// The port actually bound, which tells what the system picked when options.port is 0; returns 0
// when there is no bound socket.
uint16_t RoomServer::Port() const
{
    std::error_code ec;
    const auto endpoint = impl->acceptor.local_endpoint(ec);
    return ec ? 0 : endpoint.port();
}

void RoomServer::Run()
{
    // Both calls must come before run, which returns at once when no work is pending.
    impl->Accept();
    impl->Tick();
    impl->io.run();
}

void RoomServer::Stop()
{
    // Posted so that the map and sockets are touched on the loop's thread. The connections skip
    // Drop, so core.Close is not called and no farewell is delivered.
    asio::post(impl->io, [this] {
        std::error_code ignored;
        impl->acceptor.close(ignored);
        impl->ticker.cancel();
        for (const auto& [id, conn] : impl->connections)
        {
            conn->closing = true;
            impl->Shut(*conn);
        }
        impl->connections.clear();
        impl->io.stop();
    });
}
}
