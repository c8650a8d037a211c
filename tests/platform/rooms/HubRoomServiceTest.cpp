/*
 * Plays two devices against each other through room services joined by one in-process hub, under a
 * clock moved by hand. Requests travel through the hub and come back as state changes and listener
 * events when Service() is called, so tests pump both sides and then compare event logs. Local
 * writes and departures show at once, before their events. Later tests cover objects bound to
 * scenes, the holding of messages during scene changes and the dropping of an oversized sender.
 */
#include "platform/rooms/HubRoomService.h"

#include "engine/core/Log.h"
#include "tests/platform/rooms/RoomTestSupport.h"

#include <gtest/gtest.h>

namespace pq::platform
{
namespace
{
using Events = std::vector<std::string>;

// Two devices' room services on one in-process hub, with one hand-driven clock.
class HubPair : public ::testing::Test
{
protected:
    HubPair()
    {
        // The loop goes over pointers because a braced list of the sides themselves would copy
        // them, and the listeners would then be added to the copies.
        for (auto* device : {&a, &b})
        {
            device->service.AddListener(device->log);
        }
    }

    struct Side
    {
        // The lambda refers to the variable behind the parameter, here the fixture's clock, so it
        // stays valid after the constructor returns.
        Side(RoomHub& hub, const double& now) : service(hub, [&now] { return now; }) {}
        HubRoomService service;
        testing::RoomEventLog log;
    };

    void Settle()
    {
        // An exchange can need more than one call on each side. Connecting takes two, for example,
        // so six rounds leave room to spare.
        for (int i = 0; i < 6; ++i)
        {
            a.service.Service();
            b.service.Service();
        }
    }

    void Connect(Side& side)
    {
        side.service.Connect("pennaquil", "2.0");
        // The connection has to be up before the lobby is asked for, so each request is pumped
        // through before the next.
        Settle();
        side.service.JoinLobby();
        Settle();
    }

    // A creates the room after a failed random join; B finds it.
    void Matchmake()
    {
        Connect(a);
        a.service.JoinRandomRoom();
        Settle();
        a.service.JoinOrCreateRoom("0123456789abcdef0123456789abcdef", RoomOptions{});
        Settle();
        Connect(b);
        b.service.JoinRandomRoom();
        Settle();
        // Both sides must be in the room or the tests mean nothing. A came first and is actor 1
        // and master, B is actor 2. The logs are emptied next, so tests see just their own events.
        ASSERT_TRUE(a.service.InRoom() && b.service.InRoom());
        a.log.Take();
        b.log.Take();
    }

    // Declaration order matters here: hub and sides read the clock, and the sides hold the hub.
    // Each is built after what it uses and destroyed before it.
    double now = 0;
    RoomHub hub{rooms::RoomLimits{}, [this] { return now; }};
    Side a{hub, now};
    Side b{hub, now};
};

TEST_F(HubPair, StateAndCallbacksChangeOnlyInService)
{
    a.service.Connect("pennaquil", "2.0");
    EXPECT_FALSE(a.service.IsConnected());
    // The first call does not finish the connection. State and event change together in the
    // second.
    a.service.Service();
    EXPECT_FALSE(a.service.IsConnected()) << "the welcome is read in the next frame";
    EXPECT_TRUE(a.log.events.empty());
    a.service.Service();
    EXPECT_TRUE(a.service.IsConnected());
    EXPECT_EQ(a.log.Take(), Events{"connected"});

    a.service.JoinLobby();
    EXPECT_FALSE(a.service.InLobby());
    a.service.Service();
    EXPECT_TRUE(a.service.InLobby());
    // Both requests go out in one frame. With no room open the random join fails and the second
    // request creates one, and a single Service call brings all three events in order.
    a.service.JoinRandomRoom();
    a.service.JoinOrCreateRoom("r1", RoomOptions{});
    EXPECT_FALSE(a.service.InRoom());
    EXPECT_EQ(a.log.Take(), Events{"lobby"});
    a.service.Service();
    EXPECT_EQ(a.log.Take(), (Events{"random failed", "created", "joined"}));
    EXPECT_TRUE(a.service.InRoom());
    EXPECT_TRUE(a.service.IsMasterClient());
}

TEST_F(HubPair, MatchmadePlayersSeeEachOtherAndADisconnectEmptiesTheStateAtOnce)
{
    Matchmake();
    EXPECT_TRUE(a.service.IsMasterClient());
    EXPECT_FALSE(b.service.IsMasterClient());
    ASSERT_EQ(b.service.OtherPlayers().size(), 1u);
    EXPECT_EQ(b.service.OtherPlayers()[0].actor, a.service.LocalPlayer()->actor);
    EXPECT_EQ(a.service.RoomName(), b.service.RoomName());

    // Local state is cleared inside this call, so code that asks right after it already sees no
    // room. The listener hears of it at the next Service.
    a.service.Disconnect();
    EXPECT_FALSE(a.service.IsConnected());
    EXPECT_FALSE(a.service.InRoom());
    EXPECT_FALSE(a.service.InLobby());
    EXPECT_TRUE(a.service.OtherPlayers().empty());
    EXPECT_FALSE(a.service.RoomProperty("Turn"));
    Settle();
    EXPECT_EQ(a.log.Take(), Events{"disconnected"});
    // B learns of the departure first and then of its own promotion, as the remaining actor 2.
    EXPECT_EQ(b.log.Take(), (Events{"gone 1", "master 2"}));
    EXPECT_TRUE(b.service.IsMasterClient());
}

TEST_F(HubPair, OwnWritesApplyAtOnceAndOlderEchoesNeverUndoThem)
{
    struct Case
    {
        const char* name;
        bool otherWritesFirst;
        int expected;
    };
    // The last write made wins on both sides. Writes of 0, 1, 5 end at 5, and writes of 5, 0, 1
    // end at 1.
    for (const Case& c : {Case{"own writes first", false, 5}, Case{"other writes first", true, 1}})
    {
        SCOPED_TRACE(c.name);
        // Each case has a hub of its own, so room r1 and its properties start afresh. The
        // fixture's own pair takes no part.
        RoomHub fresh{rooms::RoomLimits{}, [this] { return now; }};
        Side x{fresh, now};
        Side y{fresh, now};
        for (Side* s : {&x, &y})
        {
            s->service.Connect("pennaquil", "2.0");
            for (int i = 0; i < 3; ++i)
            {
                x.service.Service(), y.service.Service();
            }
            // The first side creates r1 and the second joins it. This works without entering the
            // lobby.
            s->service.JoinOrCreateRoom("r1", RoomOptions{});
            for (int i = 0; i < 3; ++i)
            {
                x.service.Service(), y.service.Service();
            }
        }
        if (c.otherWritesFirst)
        {
            y.service.SetRoomProperties({{"Turn", 5}});
        }
        x.service.SetRoomProperties({{"Turn", 0}});
        x.service.SetRoomProperties({{"Turn", 1}});
        // No Service call has run yet, so the writer reads its own value without waiting for the
        // hub.
        EXPECT_EQ(x.service.RoomProperty("Turn"), 1);
        if (!c.otherWritesFirst)
        {
            y.service.SetRoomProperties({{"Turn", 5}});
        }
        x.service.Service();
        // The hub echoes the earlier write of 0 as well. Applying it over the newer 1 would make
        // the value jump back for a moment, which code watching Turn would take for a real change.
        EXPECT_NE(x.service.RoomProperty("Turn"), 0);
        for (int i = 0; i < 3; ++i)
        {
            x.service.Service(), y.service.Service();
        }
        EXPECT_EQ(x.service.RoomProperty("Turn"), c.expected);
        EXPECT_EQ(y.service.RoomProperty("Turn"), c.expected);
    }
}

TEST_F(HubPair, AKeptPropertyStaysOnceReached)
{
    Matchmake();
    // Once the property reads 1 on this side it stays there. Registering it does not set it, so
    // the 0 and the -1 written below still get through.
    a.service.KeepRoomPropertyOnce("FToA1", 1);
    a.service.SetRoomProperties({{"FToA1", 0}});
    Settle();
    b.service.SetRoomProperties({{"FToA1", -1}});
    Settle();
    EXPECT_EQ(a.service.RoomProperty("FToA1"), -1) << "not kept before it reads 1";
    a.service.SetRoomProperties({{"FToA1", 1}});
    Settle();
    b.service.SetRoomProperties({{"FToA1", -1}});
    a.service.SetRoomProperties({{"FToA1", 0}});
    Settle();
    // After reaching 1, neither the -1 from the other side nor this side's own 0 is let in. The
    // check reads A alone, where the rule was set.
    EXPECT_EQ(a.service.RoomProperty("FToA1"), 1);
}

TEST_F(HubPair, PlayerPropertiesReachTheOthersAndScoresBelongToTheirPlayer)
{
    Matchmake();
    b.service.SetLocalPlayerProperties({{"score", 4}});
    // A player's own properties can be read at once. The other side sees them after the exchange,
    // under the writer's actor number.
    EXPECT_EQ(b.service.LocalPlayer()->props.at("score"), 4);
    Settle();
    EXPECT_EQ(a.service.OtherPlayers().at(0).props.at("score"), 4);
    EXPECT_EQ(a.log.Take(), Events{"player 2 score=4"});
}

TEST_F(HubPair, AnInstantiationWaitsWithEverythingBehindItUntilItsSendersSceneIsActive)
{
    Matchmake();
    // The two sides are in different scenes, so B cannot yet make an object meant for A's scene.
    a.service.SceneStarted("MultiOnLineScene");
    b.service.SceneStarted("StageSelectionScene");
    const NetObject player = a.service.Instantiate("OnLinePlayer", "MultiOnLineScene");
    ASSERT_NE(player.view, 0);
    // The call needs the object, and the property was written after both. Letting the property
    // overtake them would break the order in which A sent them.
    a.service.Call(player.view, "ReceiveOponentFlag", {std::string("{\"flagType\":3}")});
    a.service.SetRoomProperties({{"Turn", 0}});
    Settle();
    // Two seconds is well within the waiting limit, so the messages are still held and not
    // dropped.
    now += 2;
    Settle();
    EXPECT_TRUE(b.log.events.empty());
    EXPECT_FALSE(b.service.RoomProperty("Turn"));

    b.service.SceneStarted("MultiOnLineScene");
    Settle();
    // The start of the scene releases the held messages in the order sent: object, call, property.
    EXPECT_EQ(b.log.Take(), (Events{"made OnLinePlayer 1001", "call ReceiveOponentFlag on 1001 from 1 \"{\"flagType\":3}\"", "room Turn=0"}));
}

TEST_F(HubPair, AnInstantiationForASceneThatNeverComesIsDroppedAfterFifteenSeconds)
{
    Matchmake();
    b.service.SceneStarted("StageSelectionScene");
    const NetObject player = a.service.Instantiate("OnLinePlayer", "MultiOnLineScene");
    a.service.Call(player.view, "ReceiveShake", {});
    a.service.SetRoomProperties({{"Turn", 0}});
    Settle();
    // 14.9 seconds is just short of the limit of 15. The 0.2 added below makes 15.1 and crosses
    // it.
    now += 14.9;
    Settle();
    EXPECT_TRUE(b.log.events.empty());
    LogCapture capture;
    now += 0.2;
    Settle();
    // The object is dropped along with the call addressed to it, but the property behind them
    // still arrives. One lost scene does not block the room for good.
    EXPECT_EQ(b.log.Take(), Events{"room Turn=0"});
    EXPECT_TRUE(b.service.Objects().empty());
    EXPECT_TRUE(capture.Contains("never became active"));
}

TEST_F(HubPair, DispatchHoldsWhileASceneChangeIsPending)
{
    Matchmake();
    bool changing = true;
    // The service asks this probe whether a scene change is pending, so the test can start and end
    // one by changing a variable.
    b.service.SetSceneChangeProbe([&] { return changing; });
    a.service.SetRoomProperties({{"Turn", 1}});
    a.service.CloseRoom();
    Settle();
    EXPECT_TRUE(b.log.events.empty());
    // The room was closed by A, but B holds that news as well, so its state does not run ahead of
    // its events.
    EXPECT_TRUE(b.service.RoomIsOpen());
    // The probe reports no change after this, yet the old scene is gone and the new one has not
    // started. Messages released now would find no scene to receive them.
    b.service.SceneUnloading("StageSelectionScene");
    changing = false;
    Settle();
    EXPECT_TRUE(b.log.events.empty()) << "held until the new scene has started";
    b.service.SceneStarted("MultiOnLineScene");
    Settle();
    // Closing the room shows in RoomIsOpen and raises no listener event, so the property is the
    // only entry.
    EXPECT_EQ(b.log.Take(), Events{"room Turn=1"});
    EXPECT_FALSE(b.service.RoomIsOpen());
}

TEST_F(HubPair, OnlyAllowedTemplatesOncePerActorAreMadeAndAnUnloadingSceneTakesItsObjects)
{
    Matchmake();
    // Each template is allowed for one named scene. RPCWorld is thus refused in MultiOnLineScene
    // although another scene permits it.
    b.service.AllowInstantiation("StageSelectionScene", "RPCWorld");
    b.service.AllowInstantiation("MultiOnLineScene", "OnLinePlayer");
    a.service.SceneStarted("MultiOnLineScene");
    b.service.SceneStarted("MultiOnLineScene");
    LogCapture capture;
    const NetObject first = a.service.Instantiate("OnLinePlayer", "MultiOnLineScene");
    // The same actor asks for the same template again. B refuses the second copy and logs it, so a
    // repeated message cannot fill the scene with duplicates.
    a.service.Instantiate("OnLinePlayer", "MultiOnLineScene");
    a.service.Instantiate("RPCWorld", "MultiOnLineScene");
    Settle();
    EXPECT_EQ(b.log.Take(), Events{"made OnLinePlayer " + std::to_string(first.view)});
    EXPECT_TRUE(capture.Contains("second \"OnLinePlayer\""));
    EXPECT_TRUE(capture.Contains("not made in scene"));

    // The owner loses its objects inside this call. The other side takes its copy down when the
    // news comes through the hub.
    a.service.SceneUnloading("MultiOnLineScene");
    EXPECT_TRUE(a.service.Objects().empty());
    Settle();
    EXPECT_EQ(b.log.Take(), Events{"unmade " + std::to_string(first.view)});
}

TEST_F(HubPair, LeavingTheRoomTakesTheLeaversObjectsFromTheOther)
{
    Matchmake();
    // Neither side has named a scene or an allowed template here, and the object is made without
    // waiting or refusal.
    const NetObject player = b.service.Instantiate("OnLinePlayer", "MultiOnLineScene");
    Settle();
    // Discards the event for the object's making, so the log below holds just what leaving causes.
    a.log.Take();
    b.service.LeaveRoom();
    EXPECT_FALSE(b.service.InRoom());
    Settle();
    EXPECT_EQ(b.log.Take(), Events{"left room"});
    // Objects go before their owner does, so a listener can still match an object to its player
    // while removing it.
    EXPECT_EQ(a.log.Take(), (Events{"unmade " + std::to_string(player.view), "gone 2"}));
    // The room stays open for a newcomer.
    b.service.JoinRandomRoom();
    Settle();
    EXPECT_EQ(b.log.Take(), Events{"joined"});
}

TEST_F(HubPair, AFrameOverTheCapsDropsOnlyItsSender)
{
    Matchmake();
    const NetObject player = a.service.Instantiate("OnLinePlayer", "MultiOnLineScene");
    Settle();
    b.log.Take();
    LogCapture capture;
    // One argument of 17 KiB is enough to exceed the caps. The sender is disconnected, while B
    // stays connected and sees what looks like an ordinary departure.
    a.service.Call(player.view, "ReceiveOponentFlag", {std::string(17 * 1024, 'x')});
    Settle();
    EXPECT_FALSE(a.service.IsConnected());
    EXPECT_FALSE(a.service.InRoom());
    EXPECT_EQ(a.log.Take(), Events{"disconnected"});
    EXPECT_EQ(b.log.Take(), (Events{"unmade 1001", "gone 1", "master 2"}));
    EXPECT_TRUE(b.service.IsConnected());
}
}
}
