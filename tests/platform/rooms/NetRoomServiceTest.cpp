/*
 * Runs NetRoomService against a real room server process, so the checks cover the service, its
 * connection and the server together. Roomd starts the server and learns its port, ConfigFor
 * points a client at that port, and NetSide ties a client to the log of its callbacks. Requests
 * return before their results are known, so the tests issue one, let PumpUntil service the clients
 * until the state shows it, and then compare the logged events.
 */
#include "platform/rooms/NetRoomService.h"

#include "tests/platform/rooms/RoomTestSupport.h"
#include "tests/support/SpawnedProgram.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <chrono>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace pq::platform
{
namespace
{
using Events = std::vector<std::string>;

// The real pennaquil-roomd on a free port, read from its "listening on" line.
class Roomd
{
public:
    Roomd()
    {
        // The members are initialised before this body runs, so the server has been started and
        // its first line is there to read.
        const std::string prefix = "listening on 127.0.0.1:";
        EXPECT_TRUE(program.firstLine.starts_with(prefix)) << program.firstLine;
        port = program.firstLine.starts_with(prefix) ? uint16_t(std::stoi(program.firstLine.substr(prefix.size()))) : 0;
    }

    pq::testing::SpawnedProgram program{pq::testing::SpawnedProgram::Roomd(), {"--port", "0"}};
    uint16_t port = 0;
};

uint16_t FreePort()
{
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The zeroed address asks for port 0, so the system picks an unused port; getsockname then
    // reads which one. Closing the socket leaves nobody listening there.
    bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t size = sizeof address;
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
    close(fd);
    return ntohs(address.sin_port);
}

struct NetSide
{
    // The log is registered in the body, once both members exist. Callbacks reach it by reference,
    // so a NetSide has to stay where it was built.
    explicit NetSide(NetRoomConfig config) : service(std::move(config)) { service.AddListener(log); }
    NetRoomService service;
    testing::RoomEventLog log;
};

// Runs the main loops until the condition holds; false after a generous bound.
template <class Pred>
bool PumpUntil(std::initializer_list<NetSide*> sides, Pred done, double seconds = 20)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < until)
    {
        for (NetSide* side : sides)
        {
            // Each side is serviced before the condition is tested, because replies change a
            // client's state only while it is being serviced.
            side->service.Service();
        }
        if (done())
        {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

NetRoomConfig ConfigFor(uint16_t port)
{
    NetRoomConfig config;
    config.address.port = port;
    // A retry every 0.1 s fits many attempts into the 20 s that PumpUntil allows by default.
    config.retrySeconds = 0.1;
    return config;
}

TEST(NetRoomService, TwoClientsMatchAndExchangeThroughARealRoomServer)
{
    Roomd roomd;
    ASSERT_NE(roomd.port, 0);
    NetSide a(ConfigFor(roomd.port));
    NetSide b(ConfigFor(roomd.port));
    for (NetSide* side : {&a, &b})
    {
        side->service.Connect("pennaquil", "2.0");
        // Connect only begins the work; the connection is complete after some rounds of servicing.
        EXPECT_FALSE(side->service.IsConnected());
    }
    ASSERT_TRUE(PumpUntil({&a, &b}, [&] { return a.service.IsConnected() && b.service.IsConnected(); }));
    a.service.JoinLobby();
    ASSERT_TRUE(PumpUntil({&a, &b}, [&] { return a.service.InLobby(); }));
    a.service.JoinRandomRoom();
    // With no room in the lobby yet, the random join has to fail. The emptiness test comes first
    // because back() needs an element.
    ASSERT_TRUE(PumpUntil({&a, &b}, [&] { return !a.log.events.empty() && a.log.events.back() == "random failed"; }));
    a.service.JoinOrCreateRoom("0123456789abcdef0123456789abcdef", RoomOptions{});
    b.service.JoinLobby();
    ASSERT_TRUE(PumpUntil({&a, &b}, [&] { return a.service.InRoom() && b.service.InLobby(); }));
    b.service.JoinRandomRoom();
    // The two clients hear of the join separately, so the wait covers both views of it.
    ASSERT_TRUE(PumpUntil({&a, &b}, [&] { return b.service.InRoom() && !a.service.OtherPlayers().empty(); }));
    EXPECT_EQ(a.log.Take(), (Events{"connected", "lobby", "random failed", "created", "joined", "entered 2"}));
    EXPECT_EQ(b.log.Take(), (Events{"connected", "lobby", "joined"}));

    const NetObject player = b.service.Instantiate("OnLinePlayer", "MultiOnLineScene");
    b.service.Call(player.view, "ReceivedLevelFlags", {std::vector<int>{5, 8, 13}});
    b.service.SetLocalPlayerProperties({{"score", 0}});
    b.service.SetRoomProperties({{"Turn", 0}});
    // The property is the last of b's four requests. Once it has arrived, the three before it are
    // in the log too, in the order they were made.
    ASSERT_TRUE(PumpUntil({&a, &b}, [&] { return a.service.RoomProperty("Turn").has_value(); }));
    EXPECT_EQ(a.log.Take(), (Events{"made OnLinePlayer 2001", "call ReceivedLevelFlags on 2001 from 2 [3]", "player 2 score=0", "room Turn=0"}));

    b.service.Disconnect();
    // Leaving takes effect locally at once, without servicing; a has to wait for the server's
    // word.
    EXPECT_FALSE(b.service.InRoom());
    ASSERT_TRUE(PumpUntil({&a, &b}, [&] { return a.service.OtherPlayers().empty(); }));
    EXPECT_EQ(a.log.Take(), (Events{"unmade 2001", "gone 2", }));
    EXPECT_TRUE(a.service.IsMasterClient());
}

TEST(NetRoomService, ConnectingStartsTheRoomServerBesideTheGameWhenNothingAnswersOnLoopback)
{
    // Nothing listens on this port, so the client can connect only after the program named in
    // localServer has been started.
    NetRoomConfig config = ConfigFor(FreePort());
    config.localServer = pq::testing::SpawnedProgram::Roomd();
    config.localServerIdleExit = 2;
    NetSide a(config);
    a.service.Connect("pennaquil", "2.0");
    EXPECT_TRUE(PumpUntil({&a}, [&] { return a.service.IsConnected(); }));
    a.service.Disconnect();
    EXPECT_FALSE(a.service.IsConnected());
}

TEST(NetRoomService, ALostServerIsReportedOnceAndNotRejoined)
{
    // Held by pointer so that the server can be ended in the middle of the test.
    auto roomd = std::make_unique<Roomd>();
    NetSide a(ConfigFor(roomd->port));
    a.service.Connect("pennaquil", "2.0");
    ASSERT_TRUE(PumpUntil({&a}, [&] { return a.service.IsConnected(); }));
    a.service.JoinOrCreateRoom("r1", RoomOptions{});
    ASSERT_TRUE(PumpUntil({&a}, [&] { return a.service.InRoom(); }));
    a.log.Take();
    roomd.reset();
    ASSERT_TRUE(PumpUntil({&a}, [&] { return !a.service.IsConnected(); }));
    EXPECT_FALSE(a.service.InRoom());
    // The condition never holds, so this services the client for the full 0.3 s, three retry
    // intervals, in which a second report or a reconnect would show.
    PumpUntil({&a}, [] { return false; }, 0.3);
    EXPECT_EQ(a.log.Take(), Events{"disconnected"});
    EXPECT_EQ(a.service.Connection(), RoomConnection::Disconnected);
}
}
}
