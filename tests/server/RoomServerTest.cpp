/*
 * Runs a real RoomServer on a loopback socket and judges it from the client side, by the frames it
 * answers and by when it closes a connection. LiveServer owns a server and its thread, and Peer is
 * one client whose Next() turns the byte stream into frames, with ClosedWithin() and Alive() built
 * on it. Frames come out strictly in arrival order, so a test has to read the welcome and other
 * replies before the one it wants to check. Several tests keep a second, well-behaved client to
 * show that a fault stays with its own connection.
 */
#include "server/FrameCodec.h"
#include "server/RoomServer.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace pq::rooms
{
namespace
{
// pennaquil-roomd's server on a free loopback port, on a thread of its own, with short limits so
// that silence and floods show quickly.
class LiveServer
{
public:
    explicit LiveServer(RoomServerOptions options = Quick())
    {
        // Port 0 lets the system choose, so the real number is known only from Port() after
        // Listen().
        options.port = 0;
        options.log = [this](const std::string& line) {
            // Lines() may read from the test's thread while the server logs from its own, so both
            // take the mutex.
            std::lock_guard lock(mutex);
            lines.push_back(line);
        };
        server = std::make_unique<RoomServer>(options);
        std::string error;
        EXPECT_TRUE(server->Listen(error)) << error;
        port = server->Port();
        // The socket listens before the thread starts, so a Peer can connect at once, even if
        // Run() has not yet begun.
        thread = std::thread([this] { server->Run(); });
    }

    ~LiveServer()
    {
        // Run() has to be told to return before the join, or the join would wait forever.
        server->Stop();
        thread.join();
    }

    static RoomServerOptions Quick()
    {
        RoomServerOptions options;
        options.helloSeconds = 1;
        options.silenceSeconds = 1;
        return options;
    }

    std::vector<std::string> Lines()
    {
        std::lock_guard lock(mutex);
        return lines;
    }

    uint16_t port = 0;

private:
    std::unique_ptr<RoomServer> server;
    std::thread thread;
    std::mutex mutex;
    std::vector<std::string> lines;
};

// A blocking test client: raw bytes out, whole frames in, every wait bounded.
class Peer
{
public:
    explicit Peer(uint16_t port)
    {
        fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        EXPECT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    }
    ~Peer() { close(fd); }

    void Raw(const std::string& bytes) { (void)!write(fd, bytes.data(), bytes.size()); }
    void Frame(const Json& message) { Raw(EncodeFrame(message)); }
    void Hello() { Frame({{"op", "hello"}, {"app", "pennaquil"}, {"version", "2.0"}, {"protocol", kProtocol}}); }

    // The next frame, or none when the server closed the connection or nothing came in time.
    std::optional<Json> Next(double seconds = 5)
    {
        // The deadline is fixed once, so a frame that trickles in over many reads cannot stretch
        // the wait.
        const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (true)
        {
            // One read may bring several frames; those left in the decoder are handed out before
            // the socket is touched again.
            if (std::optional<std::string> body = decoder.Next())
            {
                std::string error;
                return ParseFrameObject(*body, error);
            }
            const int left = int(std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now()).count());
            pollfd p{fd, POLLIN, 0};
            // A timeout leaves closed unset, which is how ClosedWithin() tells silence from a
            // closed connection.
            if (left <= 0 || poll(&p, 1, left) <= 0)
            {
                return std::nullopt;
            }
            char buffer[4096];
            const ssize_t got = read(fd, buffer, sizeof buffer);
            // Zero is an orderly close and a negative result an error such as a reset; both count
            // as closed.
            if (got <= 0)
            {
                closed = true;
                return std::nullopt;
            }
            decoder.Feed(buffer, size_t(got));
        }
    }

    // Reads until the server closes the connection (true) or the time is up (false).
    bool ClosedWithin(double seconds)
    {
        const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!closed && std::chrono::steady_clock::now() < until)
        {
            // Frames that arrive meanwhile are thrown away. The slices can overrun the limit: with
            // nothing arriving, ClosedWithin(0.3) waits two of them, about 0.4 s.
            Next(0.2);
        }
        return closed;
    }

    // The very next frame must be the pong, so any unread earlier frame makes this false. The ping
    // also counts as activity against the silence limit.
    bool Alive()
    {
        Frame({{"op", "ping"}});
        std::optional<Json> reply = Next();
        return reply && (*reply)["op"] == "pong";
    }

private:
    int fd = -1;
    FrameDecoder decoder;
    bool closed = false;
};

// Four bytes, highest first: 70 * 1024 is 71680, or 0x00011800, and gives 00 01 18 00. The braced
// list keeps the zero bytes that a C string would end at.
std::string LengthPrefix(uint32_t size)
{
    return {char(size >> 24), char((size >> 16) & 0xff), char((size >> 8) & 0xff), char(size & 0xff)};
}

std::string Framed(const std::string& body)
{
    return LengthPrefix(uint32_t(body.size())) + body;
}

TEST(RoomServer, ABadFrameClosesOnlyItsOwnConnection)
{
    // Nine arrays inside the frame's own object make ten levels, past the limit of eight.
    const std::string deep = std::string(9, '[') + std::string(9, ']');
    struct Case
    {
        const char* name;
        std::string bytes;
    };
    // The cases fail at different stages: the length, the JSON, the shape of the object and the
    // op. The second sends only a prefix, so the server must refuse it without waiting for a body.
    // In the garbage case "GET " is itself read as a length, of more than a billion bytes.
    const Case cases[] = {
        {"70 KiB frame", Framed(R"({"op":"ping","pad":")" + std::string(70 * 1024, 'x') + "\"}")},
        {"length over the cap alone", LengthPrefix(70 * 1024)},
        {"garbage", std::string("GET / HTTP/1.1\r\nHost: x\r\n\r\n")},
        {"not JSON", Framed("{op:ping}")},
        {"not an object", Framed("[1,2]")},
        {"no op", Framed(R"({"app":"pennaquil"})")},
        {"nested past 8", Framed(R"({"op":"ping","x":)" + deep + "}")},
        {"unknown op", Framed(R"({"op":"shutdown"})")},
        {"empty frame", LengthPrefix(0)},
    };
    LiveServer server;
    Peer bystander(server.port);
    bystander.Hello();
    ASSERT_EQ((*bystander.Next())["op"], "welcome");
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Peer bad(server.port);
        bad.Hello();
        ASSERT_EQ((*bad.Next())["op"], "welcome");
        bad.Raw(c.bytes);
        EXPECT_TRUE(bad.ClosedWithin(5));
        // Pinging in each round also keeps the bystander from being dropped for its own silence.
        EXPECT_TRUE(bystander.Alive());
    }
    bool logged = false;
    for (const std::string& line : server.Lines())
    {
        logged = logged || line.find("bad frame") != std::string::npos;
    }
    EXPECT_TRUE(logged);
}

TEST(RoomServer, AFrameNestedEightDeepIsServed)
{
    LiveServer server;
    Peer peer(server.port);
    peer.Hello();
    peer.Next();
    // Seven arrays plus the enclosing object make exactly eight levels, the deepest that is
    // accepted.
    const std::string seven = std::string(7, '[') + std::string(7, ']');
    peer.Raw(Framed(R"({"op":"ping","x":)" + seven + "}"));
    std::optional<Json> reply = peer.Next();
    ASSERT_TRUE(reply);
    EXPECT_EQ((*reply)["op"], "pong");
}

TEST(RoomServer, SilentAndUngreetedConnectionsAreDropped)
{
    LiveServer server;
    Peer talker(server.port);
    talker.Hello();
    talker.Next();
    Peer silent(server.port);
    silent.Hello();
    silent.Next();
    // Never sends a hello, so it falls under helloSeconds.
    Peer mute(server.port);
    // Pinging every 0.3 s keeps a connection while the silent one goes after 1 s.
    bool silentClosed = false;
    for (int i = 0; i < 15 && !silentClosed; ++i)
    {
        EXPECT_TRUE(talker.Alive());
        silentClosed = silent.ClosedWithin(0.3);
    }
    EXPECT_TRUE(silentClosed);
    // The close may have happened during the loop; it is still there to be read now.
    EXPECT_TRUE(mute.ClosedWithin(5));
    EXPECT_TRUE(talker.Alive());
}

TEST(RoomServer, AFloodOverTheRateLimitClosesThatConnection)
{
    RoomServerOptions options = LiveServer::Quick();
    options.rateLimit = 20;
    LiveServer server(options);
    Peer calm(server.port);
    calm.Hello();
    calm.Next();
    Peer flood(server.port);
    flood.Hello();
    flood.Next();
    std::string burst;
    for (int i = 0; i < 60; ++i)
    {
        burst += EncodeFrame({{"op", "ping"}});
    }
    // Sixty pings go out in one write, three times the limit. Pongs sent before the close are
    // drained by ClosedWithin().
    flood.Raw(burst);
    EXPECT_TRUE(flood.ClosedWithin(5));
    EXPECT_TRUE(calm.Alive());
}

TEST(RoomServer, AnotherProtocolIsToldWhyAndClosed)
{
    LiveServer server;
    Peer peer(server.port);
    // The same greeting as Hello() but for the protocol number.
    peer.Frame({{"op", "hello"}, {"app", "pennaquil"}, {"version", "2.0"}, {"protocol", 99}});
    std::optional<Json> reply = peer.Next();
    ASSERT_TRUE(reply);
    EXPECT_EQ((*reply)["op"], "refused");
    EXPECT_TRUE(peer.ClosedWithin(5));
}

TEST(RoomServer, TwoPlayersMeetThroughRandomJoinAndRelayCalls)
{
    LiveServer server;
    Peer a(server.port);
    Peer b(server.port);
    for (Peer* p : {&a, &b})
    {
        p->Hello();
        // The welcome and the reply to joinLobby are both read here, so the checks below start
        // with no frame pending.
        p->Next();
        p->Frame({{"op", "joinLobby"}});
        p->Next();
    }
    a.Frame({{"op", "joinRandom"}});
    EXPECT_EQ((*a.Next())["op"], "randomFailed");
    b.Frame({{"op", "joinRandom"}});
    a.Frame({{"op", "joinOrCreate"}, {"room", "0123456789abcdef0123456789abcdef"}, {"maxPlayers", 2}});
    EXPECT_EQ((*a.Next())["op"], "joined");
    EXPECT_EQ((*b.Next())["room"], "0123456789abcdef0123456789abcdef");
    // The creator gets its own joined first and hears of the second player after it.
    EXPECT_EQ((*a.Next())["op"], "playerJoined");
    a.Frame({{"op", "instantiate"}, {"view", 1001}, {"template", "OnLinePlayer"}, {"scene", "MultiOnLineScene"}});
    a.Frame({{"op", "call"}, {"view", 1001}, {"name", "ReceivedLevelFlags"}, {"args", {std::vector<int>{3, 1, 4}}}});
    EXPECT_EQ((*b.Next())["op"], "instantiated");
    const Json call = *b.Next();
    // The arguments are a list holding one list, so args[0] is the whole of 3, 1, 4.
    EXPECT_EQ(call["args"][0], (Json{3, 1, 4}));
}
}
}

namespace pq::rooms
{
namespace
{
TEST(RoomServer, ConnectionsPastTheCapAreClosedAtOnce)
{
    RoomServerOptions options = LiveServer::Quick();
    options.maxConnections = 2;
    LiveServer server(options);
    Peer first(server.port);
    Peer second(server.port);
    first.Hello();
    second.Hello();
    // Both welcomes are awaited so that both places are surely taken before the third client
    // connects.
    ASSERT_TRUE(first.Next() && second.Next());
    Peer third(server.port);
    EXPECT_TRUE(third.ClosedWithin(5));
    EXPECT_TRUE(first.Alive());
}

// Uses RoomServer directly, because LiveServer does not show when Run() returns and calls Stop()
// itself.
TEST(RoomServer, AnIdleServerEndsByItself)
{
    RoomServerOptions options;
    options.port = 0;
    options.idleExitSeconds = 1;
    options.log = [](const std::string&) {};
    RoomServer server(options);
    std::string error;
    ASSERT_TRUE(server.Listen(error)) << error;
    std::atomic<bool> ended = false;
    std::thread run([&] {
        server.Run();
        ended = true;
    });
    // Waits up to 100 times 100 ms, 10 s in all, for a limit of 1 s.
    for (int i = 0; i < 100 && !ended; ++i)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    EXPECT_TRUE(ended);
    // Stopped by hand only after a failure, so that the join below cannot hang the test run.
    if (!ended)
    {
        server.Stop();
    }
    run.join();
}
}
}
