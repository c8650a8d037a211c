/*
 * Runs the TCP side of a room connection on one worker thread driven by an asio io_context. Calls
 * from the main loop are posted to that thread, and what the socket yields goes back through
 * RoomClient's LinkUp, Receive and LinkDown. Each connection carries a link id; a handler whose id
 * is no longer the current one returns without touching anything. The socket, timers, decoder and
 * output queue belong to the worker thread, while lastService is atomic because both threads use
 * it.
 */
#include "platform/rooms/NetRoomService.h"

#include "engine/core/Log.h"
#include "platform/rooms/LocalRoomServerLauncher.h"

#include <asio.hpp>

#include <array>
#include <atomic>
#include <chrono>
#include <deque>
#include <thread>

namespace pq::platform
{
namespace
{
double SteadyNow()
{
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}
}

// Holds the state of the link. The thread starts in the constructor's body, once the members it
// uses are built.
struct NetRoomService::Worker
{
    Worker(NetRoomService& owner, const NetRoomConfig& config)
        : owner(owner), config(config), launcher(config.localServer, config.localServerIdleExit), guard(asio::make_work_guard(io)),
          socket(io), resolver(io), retry(io), ping(io)
    {
        thread = std::thread([this] { io.run(); });
    }

    ~Worker()
    {
        // Reset cancels the outstanding operations and dropping the guard lets io.run() return,
        // without which the join would never end. Both are posted because the socket may only be
        // touched on the worker thread.
        asio::post(io, [this] {
            Reset();
            guard.reset();
        });
        thread.join();
    }

    // Everything below runs on the worker thread.
    void Open(uint64_t id)
    {
        Reset();
        link = id;
        triedLocal = false;
        Attempt(id);
    }

    // Clearing `link` is what disarms handlers that were already queued when their operation was
    // cancelled. A fresh decoder keeps half a frame from the old connection out of the next one.
    void Reset()
    {
        std::error_code ignored;
        socket.close(ignored);
        resolver.cancel();
        retry.cancel();
        ping.cancel();
        output.clear();
        writing = false;
        up = false;
        link = 0;
        decoder = rooms::FrameDecoder();
    }

    void Attempt(uint64_t id)
    {
        resolver.async_resolve(config.address.host, std::to_string(config.address.port),
                               [this, id](std::error_code ec, asio::ip::tcp::resolver::results_type results) {
                                   if (id != link)
                                   {
                                       return;
                                   }
                                   if (ec)
                                   {
                                       Retry(id, ec);
                                       return;
                                   }
                                   asio::async_connect(socket, results, [this, id](std::error_code connectError, const asio::ip::tcp::endpoint&) {
                                       if (id != link)
                                       {
                                           return;
                                       }
                                       if (connectError)
                                       {
                                           Retry(id, connectError);
                                           return;
                                       }
                                       std::error_code ignored;
                                       socket.set_option(asio::ip::tcp::no_delay(true), ignored);
                                       // Set before LinkUp, because Write drops frames while `up`
                                       // is false and the main loop may answer LinkUp at once with
                                       // its hello.
                                       up = true;
                                       owner.LinkUp(id);
                                       Read(id);
                                       Ping(id);
                                   });
                               });
    }

    // The local server is tried once per Open. Later failures only collect it if it has ended,
    // then wait and resolve again; a retrySeconds of 0.25 waits 250 milliseconds.
    void Retry(uint64_t id, std::error_code ec)
    {
        std::error_code ignored;
        socket.close(ignored);
        if (!triedLocal && config.address.IsLoopback() && launcher.Available())
        {
            triedLocal = true;
            launcher.Launch(config.address.port);
        }
        else
        {
            launcher.Reap();
        }
        Log::Debug("room service: ", config.address.ToString(), " does not answer (", ec.message(), "); trying again");
        retry.expires_after(std::chrono::milliseconds(int(config.retrySeconds * 1000)));
        retry.async_wait([this, id](std::error_code waitError) {
            if (!waitError && id == link)
            {
                Attempt(id);
            }
        });
    }

    void Read(uint64_t id)
    {
        socket.async_read_some(asio::buffer(buffer), [this, id](std::error_code ec, size_t size) {
            if (id != link)
            {
                return;
            }
            if (ec)
            {
                Lost(id, ec == asio::error::eof ? "the server closed the connection" : ec.message());
                return;
            }
            // One read may hold several frames or only part of one. The decoder keeps the rest for
            // the next Feed, so the loop takes out every complete frame first.
            decoder.Feed(buffer.data(), size);
            while (std::optional<std::string> body = decoder.Next())
            {
                std::string error;
                std::optional<rooms::Json> frame = rooms::ParseFrameObject(*body, error);
                if (!frame)
                {
                    Lost(id, "bad frame from the server: " + error);
                    // Must return here, as Lost has reset the decoder this loop reads from.
                    return;
                }
                owner.Receive(id, std::move(*frame));
            }
            if (decoder.Failed())
            {
                Lost(id, "bad frame from the server: " + decoder.Error());
                return;
            }
            Read(id);
        });
    }

    // LinkDown joins the inbox behind the frames already received, so the main loop handles those
    // first. No retry follows.
    void Lost(uint64_t id, const std::string& reason)
    {
        owner.LinkDown(id, reason);
        Reset();
    }

    void Write(std::string frame)
    {
        if (!up)
        {
            return;
        }
        output.push_back(std::move(frame));
        Flush(link);
    }

    // Only one write runs at a time, as overlapping async_write calls could mix the bytes of two
    // frames. The front string stays in the queue until its handler runs, because asio reads from
    // it; appending to a deque does not move it.
    void Flush(uint64_t id)
    {
        if (writing || output.empty())
        {
            return;
        }
        writing = true;
        asio::async_write(socket, asio::buffer(output.front()), [this, id](std::error_code ec, size_t) {
            // Must come before pop_front: after a Reset the queue no longer holds this frame.
            if (id != link)
            {
                return;
            }
            writing = false;
            output.pop_front();
            if (ec)
            {
                Lost(id, ec.message());
                return;
            }
            Flush(id);
        });
    }

    void Ping(uint64_t id)
    {
        ping.expires_after(std::chrono::milliseconds(int(config.pingSeconds * 1000)));
        ping.async_wait([this, id](std::error_code ec) {
            if (ec || id != link)
            {
                return;
            }
            // Only a running main loop keeps the link alive.
            if (SteadyNow() - lastService.load() < 2 * config.pingSeconds)
            {
                Write(rooms::EncodeFrame({{"op", "ping"}}));
            }
            Ping(id);
        });
    }

    NetRoomService& owner;
    NetRoomConfig config;
    LocalRoomServerLauncher launcher;
    asio::io_context io;
    asio::executor_work_guard<asio::io_context::executor_type> guard;
    asio::ip::tcp::socket socket;
    asio::ip::tcp::resolver resolver;
    asio::steady_timer retry;
    asio::steady_timer ping;
    rooms::FrameDecoder decoder;
    std::array<char, 16 * 1024> buffer{};
    std::deque<std::string> output;
    bool writing = false;
    bool up = false;
    bool triedLocal = false;
    uint64_t link = 0;
    std::atomic<double> lastService{0};
    std::thread thread;
};

NetRoomService::NetRoomService(NetRoomConfig config, Clock clock) : RoomClient(std::move(clock)), config(std::move(config)) {}

// Joins the thread while RoomClient's inbox, which the thread writes to, still exists.
NetRoomService::~NetRoomService()
{
    worker.reset();
}

void NetRoomService::OpenLink(uint64_t link)
{
    if (!worker)
    {
        worker = std::make_unique<Worker>(*this, config);
    }
    // Counts as a service call, so that a new link does not start out looking abandoned.
    worker->lastService = SteadyNow();
    asio::post(worker->io, [w = worker.get(), link] { w->Open(link); });
}

void NetRoomService::CloseLink()
{
    if (worker)
    {
        asio::post(worker->io, [w = worker.get()] { w->Reset(); });
    }
}

void NetRoomService::Transmit(const rooms::Json& frame)
{
    if (worker)
    {
        // The frame is encoded on the calling thread, so the worker gets bytes of its own and no
        // reference to the caller's JSON.
        asio::post(worker->io, [w = worker.get(), bytes = rooms::EncodeFrame(frame)]() mutable { w->Write(std::move(bytes)); });
    }
}

void NetRoomService::OnService()
{
    if (worker)
    {
        worker->lastService = SteadyNow();
    }
}
}
