/*
 * Tests the room server's rules without sockets or real time. CoreRig passes JSON frames to
 * RoomCore, which returns a verdict on the connection and fills a list of deliveries; the rig
 * sorts these into one mailbox per connection. Tests then empty the mailboxes and compare messages
 * and their order. Time moves only through Advance, so deadlines can be tested just before and
 * just after they pass.
 */
#include "server/RoomCore.h"

#include <gtest/gtest.h>

#include <deque>
#include <map>

namespace pq::rooms
{
namespace
{
using Names = std::vector<std::string>;

// A RoomCore with a mailbox per connection and a hand-driven clock.
class CoreRig
{
public:
    explicit CoreRig(RoomLimits limits = {}) : core(limits) {}

    ConnId Greet(const std::string& app = "pennaquil", const std::string& version = "2.0")
    {
        // A connection must be opened before its first frame, and that frame is the hello.
        const ConnId conn = nextConn++;
        core.Open(conn);
        EXPECT_FALSE(Send(conn, {{"op", "hello"}, {"app", app}, {"version", version}, {"protocol", kProtocol}}).close);
        // Takes the welcome out of the mailbox, so a test starts with an empty one. With no reply,
        // at(0) throws.
        EXPECT_EQ(Take(conn).at(0)["op"], "welcome");
        return conn;
    }

    // Greets, joins the lobby and asks for a random room.
    ConnId Seeker(const std::string& lobby = "default", const std::string& version = "2.0")
    {
        // The replies stay in the mailbox: "lobbyJoined", then the answer to the random join, or
        // nothing more while that join is waiting.
        const ConnId conn = Greet("pennaquil", version);
        Send(conn, {{"op", "joinLobby"}, {"lobby", lobby}});
        Send(conn, {{"op", "joinRandom"}});
        return conn;
    }

    RoomCore::Verdict Send(ConnId conn, const Json& frame)
    {
        // One frame can produce messages for several connections. They are posted before
        // returning, so a test can read any mailbox straight after Send.
        std::vector<Delivery> out;
        const RoomCore::Verdict verdict = core.Handle(conn, frame, now, out);
        Post(out);
        return verdict;
    }

    void Close(ConnId conn)
    {
        std::vector<Delivery> out;
        // Closing can also send messages to others, such as room members or a seeker waiting on
        // this connection's reservation.
        core.Close(conn, now, out);
        Post(out);
    }

    void Advance(double seconds)
    {
        // The clock moves before the tick, so the core sees the new time. Advance(1.9) followed by
        // Advance(0.2) ticks at 1.9 and 2.1.
        now += seconds;
        std::vector<Delivery> out;
        core.Tick(now, out);
        Post(out);
    }

    std::vector<Json> Take(ConnId conn)
    {
        // Indexing creates an empty box for a connection that has received nothing, so taking from
        // it gives an empty list.
        std::deque<Json>& box = mail[conn];
        std::vector<Json> out(box.begin(), box.end());
        box.clear();
        return out;
    }

    std::vector<std::string> Ops(ConnId conn)
    {
        std::vector<std::string> ops;
        // This empties the mailbox like Take, so the message bodies are gone afterwards. Use Take
        // when more than the op matters.
        for (const Json& m : Take(conn))
        {
            ops.push_back(m["op"]);
        }
        return ops;
    }

    // A creates room "r1" (2 players unless told), B joins it by name.
    std::pair<ConnId, ConnId> Pair(int maxPlayers = 2)
    {
        const ConnId a = Greet();
        const ConnId b = Greet();
        // The creator becomes actor 1 and master, the second to join actor 2. The second request
        // gives no maxPlayers because the room already exists. The mail from joining is discarded,
        // so tests see only what they cause themselves.
        Send(a, {{"op", "joinOrCreate"}, {"room", "r1"}, {"maxPlayers", maxPlayers}});
        Send(b, {{"op", "joinOrCreate"}, {"room", "r1"}});
        Take(a);
        Take(b);
        return {a, b};
    }

    RoomCore core;
    double now = 0;

private:
    void Post(const std::vector<Delivery>& out)
    {
        for (const Delivery& d : out)
        {
            // Appending keeps the order in which the core sent the messages, which many
            // expectations depend on.
            mail[d.to].push_back(d.message);
        }
    }

    std::map<ConnId, std::deque<Json>> mail;
    ConnId nextConn = 1;
};

TEST(RoomCore, PlayersMeetOnlyWithTheSameAppVersionAndLobby)
{
    struct Case
    {
        const char* name;
        std::string appA, versionA, lobbyA, appB, versionB, lobbyB;
        bool meet;
    };
    // The second to fourth cases each change one part of the first, so a failure points at the
    // part that was ignored. The last shows that a lobby other than the default also brings
    // players together.
    const Case cases[] = {
        {"same everything", "pennaquil", "2.0", "default", "pennaquil", "2.0", "default", true},
        {"other version", "pennaquil", "2.0", "default", "pennaquil", "2.1", "default", false},
        {"other app", "pennaquil", "2.0", "default", "other", "2.0", "default", false},
        {"map lobby and match lobby", "pennaquil", "2.0", "map", "pennaquil", "2.0", "default", false},
        {"both on the map", "pennaquil", "2.0", "map", "pennaquil", "2.0", "map", true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CoreRig rig;
        const ConnId a = rig.Greet(c.appA, c.versionA);
        rig.Send(a, {{"op", "joinLobby"}, {"lobby", c.lobbyA}});
        rig.Send(a, {{"op", "joinOrCreate"}, {"room", "r1"}});
        const ConnId b = rig.Greet(c.appB, c.versionB);
        rig.Send(b, {{"op", "joinLobby"}, {"lobby", c.lobbyB}});
        // Drops the lobby reply, so that the answer to the random join is the one message left.
        rig.Take(b);
        rig.Send(b, {{"op", "joinRandom"}});
        const std::vector<std::string> ops = rig.Ops(b);
        // A creates its room by name and never asks for a random one, so there is no reservation
        // and b is answered at once, even when nothing matches.
        ASSERT_EQ(ops.size(), 1u);
        EXPECT_EQ(ops[0], c.meet ? "joined" : "randomFailed");
    }
}

TEST(RoomCore, AnotherProtocolIsRefusedWithAReason)
{
    CoreRig rig;
    // Opened by hand because Greet expects to be welcomed.
    rig.core.Open(9);
    const RoomCore::Verdict verdict = rig.Send(9, {{"op", "hello"}, {"app", "pennaquil"}, {"version", "2.0"}, {"protocol", kProtocol + 1}});
    EXPECT_TRUE(verdict.close);
    const std::vector<Json> mail = rig.Take(9);
    // The refusal is still delivered along with the verdict to close, so the client can learn the
    // reason.
    ASSERT_EQ(mail.size(), 1u);
    EXPECT_EQ(mail[0]["op"], "refused");
    EXPECT_NE(mail[0]["reason"].get<std::string>().find("protocol"), std::string::npos);
}

TEST(RoomCore, FullAndClosedRoomsRefuseNamedAndRandomJoins)
{
    struct Case
    {
        const char* name;
        bool close;
        int maxPlayers;
        RoomError code;
    };
    // A limit of 1 is used up by the creator alone. The closed room has three free places, so
    // being closed is the only ground for refusing.
    const Case cases[] = {{"full", false, 1, RoomError::Full}, {"closed", true, 4, RoomError::Closed}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CoreRig rig;
        const ConnId a = rig.Greet();
        // Puts the room in the lobby that the seeker searches, so the random join fails because of
        // the room's state and not because of a different lobby.
        rig.Send(a, {{"op", "joinLobby"}});
        rig.Send(a, {{"op", "joinOrCreate"}, {"room", "r1"}, {"maxPlayers", c.maxPlayers}});
        if (c.close)
        {
            rig.Send(a, {{"op", "close"}});
        }
        const ConnId b = rig.Greet();
        rig.Send(b, {{"op", "joinOrCreate"}, {"room", "r1"}});
        const std::vector<Json> named = rig.Take(b);
        ASSERT_EQ(named.size(), 1u);
        EXPECT_EQ(named[0]["op"], "joinFailed");
        EXPECT_EQ(named[0]["code"], int(c.code));

        const ConnId seeker = rig.Seeker();
        EXPECT_EQ(rig.Ops(seeker), Names({"lobbyJoined", "randomFailed"}));
    }
}

TEST(RoomCore, ARandomJoinThatFindsNoRoomReservesTheLobbyForTheRoomItsClientCreates)
{
    CoreRig rig;
    const ConnId first = rig.Seeker();
    // The failure tells this client to create a room, and the lobby is now reserved for it.
    EXPECT_EQ(rig.Ops(first), (Names({"lobbyJoined", "randomFailed"})));

    // Meanwhile two more random joins wait instead of failing (and creating rooms of their own).
    const ConnId second = rig.Seeker();
    const ConnId third = rig.Seeker();
    EXPECT_EQ(rig.Ops(second), Names({"lobbyJoined"}));
    EXPECT_EQ(rig.Ops(third), Names({"lobbyJoined"}));

    // Still within the reservation, which another test shows holding at 1.9 s and gone at 2.1 s.
    rig.Advance(1.5);
    rig.Send(first, {{"op", "joinOrCreate"}, {"room", "abc"}, {"maxPlayers", 2}});
    const std::vector<Json> created = rig.Take(first);
    // The waiting second seeker is let in as soon as the room exists, so the creator sees its own
    // "joined" and then the arrivals.
    ASSERT_GE(created.size(), 2u);
    EXPECT_EQ(created[0]["op"], "joined");
    EXPECT_TRUE(created[0]["created"].get<bool>());
    EXPECT_EQ(created[1]["op"], "playerJoined");

    const std::vector<Json> joined = rig.Take(second);
    // The second seeker sent nothing further; its waiting request was answered by the new room.
    // With a limit of 2, creator and second seeker fill it.
    ASSERT_EQ(joined.size(), 1u);
    EXPECT_EQ(joined[0]["op"], "joined");
    EXPECT_EQ(joined[0]["room"], "abc");
    // The room is full: the third takes over the reservation and makes a room of its own.
    EXPECT_EQ(rig.Ops(third), Names({"randomFailed"}));
}

TEST(RoomCore, AReservationEndsWhenItRunsOutOrItsHolderGoes)
{
    struct Case
    {
        const char* name;
        bool holderCloses;
    };
    for (const Case& c : {Case{"runs out", false}, Case{"holder goes", true}})
    {
        SCOPED_TRACE(c.name);
        CoreRig rig;
        const ConnId holder = rig.Seeker();
        const ConnId waiter = rig.Seeker();
        // Clears the holder's mail, since only the waiter's is checked.
        rig.Take(holder);
        EXPECT_EQ(rig.Ops(waiter), Names({"lobbyJoined"}));
        if (c.holderCloses)
        {
            rig.Close(holder);
        }
        else
        {
            // At 1.9 s the waiter must still be waiting; at 2.1 s the reservation has run out.
            rig.Advance(1.9);
            EXPECT_TRUE(rig.Ops(waiter).empty());
            rig.Advance(0.2);
        }
        // The waiter gets the same answer the holder got first, so it can now create a room
        // itself.
        EXPECT_EQ(rig.Ops(waiter), Names({"randomFailed"}));
    }
}

TEST(RoomCore, TheLowestActorTakesOverWhenTheMasterLeavesAndTheLeaversObjectsGoFirst)
{
    CoreRig rig;
    const ConnId a = rig.Greet();
    const ConnId b = rig.Greet();
    const ConnId c = rig.Greet();
    for (ConnId conn : {a, b, c})
    {
        // Actor numbers follow the order of joining: a is 1 and master, b is 2, c is 3.
        rig.Send(conn, {{"op", "joinOrCreate"}, {"room", "r1"}, {"maxPlayers", 3}});
    }
    rig.Send(a, {{"op", "instantiate"}, {"view", 1001}, {"template", "OnLinePlayer"}, {"scene", "MultiOnLineScene"}});
    // Clears the mail from joining and from the new object, so that just the effects of leaving
    // remain.
    rig.Take(a);
    rig.Take(b);
    rig.Take(c);
    rig.Send(a, {{"op", "leave"}});
    EXPECT_EQ(rig.Ops(a), Names({"left"}));
    const std::vector<Json> seen = rig.Take(c);
    ASSERT_EQ(seen.size(), 3u);
    // The leaver's object goes while its owner is still known to the others. "playerLeft" already
    // names the new master, and the separate "master" message follows.
    EXPECT_EQ(seen[0], (Json{{"op", "destroyed"}, {"view", 1001}}));
    EXPECT_EQ(seen[1], (Json{{"op", "playerLeft"}, {"actor", 1}, {"master", 2}}));
    EXPECT_EQ(seen[2], (Json{{"op", "master"}, {"actor", 2}}));

    // A non-master leaving hands nothing over.
    rig.Send(c, {{"op", "leave"}});
    // The first three come from a leaving. Actor 3 was not master and owned nothing, so its
    // leaving adds a single "playerLeft".
    EXPECT_EQ(rig.Ops(b), Names({"destroyed", "playerLeft", "master", "playerLeft"}));
}

TEST(RoomCore, PropertyWritesEchoToEveryMemberInOneOrder)
{
    CoreRig rig;
    auto [a, b] = rig.Pair();
    rig.Send(a, {{"op", "setProps"}, {"seq", 1}, {"props", {{"Turn", 0}}}});
    rig.Send(b, {{"op", "setProps"}, {"seq", 1}, {"props", {{"Turn", 1}, {"FToA2", -1}}}});
    // A null value removes the property, and the echo carries the null on to the members.
    rig.Send(a, {{"op", "setProps"}, {"seq", 2}, {"props", {{"FToA2", nullptr}}}});
    rig.Send(b, {{"op", "setPlayerProps"}, {"actor", 2}, {"seq", 2}, {"props", {{"score", 3}}}});
    const std::vector<Json> atA = rig.Take(a);
    const std::vector<Json> atB = rig.Take(b);
    // The writer gets its own changes back in the same sequence as the others, so both members end
    // with the same values: Turn goes from 0 to 1, and FToA2 is set to -1 and then removed.
    EXPECT_EQ(atA, atB);
    ASSERT_EQ(atA.size(), 4u);
    EXPECT_EQ(atA[0]["actor"], 1);
    EXPECT_EQ(atA[1]["props"], (Json{{"FToA2", -1}, {"Turn", 1}}));
    EXPECT_EQ(atA[2]["props"]["FToA2"], nullptr);
    EXPECT_EQ(atA[3]["op"], "playerProps");

    // Another player's properties are that player's alone.
    rig.Send(a, {{"op", "setPlayerProps"}, {"actor", 2}, {"props", {{"score", 12}}}});
    const std::vector<Json> refused = rig.Take(a);
    ASSERT_EQ(refused.size(), 1u);
    EXPECT_EQ(refused[0]["op"], "failed");
    EXPECT_EQ(refused[0]["code"], int(RoomError::NotAllowed));
    // A refusal goes to the sender alone; the other member never hears of the attempt.
    EXPECT_TRUE(rig.Take(b).empty());

    // A joiner finds the room's properties and the players' in its welcome.
    const ConnId c = rig.Greet();
    // The room holds two, so a has to leave before c can enter. It survives because b is still in
    // it.
    rig.Send(a, {{"op", "leave"}});
    rig.Send(c, {{"op", "joinOrCreate"}, {"room", "r1"}});
    const Json joined = rig.Take(c).at(0);
    // The removed FToA2 is gone and the later Turn has replaced the first.
    EXPECT_EQ(joined["props"], (Json{{"Turn", 1}}));
    // With a gone, b is first in the list. Its score is still 3, so the refused 12 was not stored.
    EXPECT_EQ(joined["players"][0]["props"], (Json{{"score", 3}}));
}

TEST(RoomCore, ObjectsAreCachedForJoinersUntilDestroyedOrTheirOwnerLeavesWhileCallsAreNot)
{
    CoreRig rig;
    // Four places leave room for both of the later joiners.
    auto [a, b] = rig.Pair(4);
    rig.Send(a, {{"op", "instantiate"}, {"view", 1001}, {"template", "OnLinePlayer"}, {"scene", "MultiOnLineScene"}, {"pos", {0, 0, 0}}});
    rig.Send(b, {{"op", "instantiate"}, {"view", 2001}, {"template", "OnLinePlayer"}, {"scene", "MultiOnLineScene"}});
    rig.Send(b, {{"op", "instantiate"}, {"view", 2002}, {"template", "Extra"}, {"scene", "MultiOnLineScene"}});
    rig.Send(b, {{"op", "destroy"}, {"view", 2002}});
    // A call through the other player's view reaches everyone but the caller.
    rig.Send(a, {{"op", "call"}, {"view", 2001}, {"name", "ReceiveShake"}, {"args", Json::array()}});
    // Two objects made by b and one destroyed. The sender gets no copy of its own instantiate or
    // call.
    EXPECT_EQ(rig.Take(a).size(), 3u);
    const std::vector<Json> atB = rig.Take(b);
    ASSERT_EQ(atB.size(), 2u);
    EXPECT_EQ(atB[1], (Json{{"op", "call"}, {"view", 2001}, {"sender", 1}, {"name", "ReceiveShake"}, {"args", Json::array()}}));

    const ConnId c = rig.Greet();
    rig.Send(c, {{"op", "joinOrCreate"}, {"room", "r1"}});
    // The two live objects, 1001 and 2001, are replayed. The destroyed 2002 and the earlier call
    // are not.
    EXPECT_EQ(rig.Ops(c), (Names({"joined", "instantiated", "instantiated"})));

    rig.Send(a, {{"op", "leave"}});
    const ConnId d = rig.Greet();
    rig.Send(d, {{"op", "joinOrCreate"}, {"room", "r1"}});
    const std::vector<Json> replay = rig.Take(d);
    // The "joined" message and one object: 1001 went when its owner left.
    ASSERT_EQ(replay.size(), 2u);
    EXPECT_EQ(replay[1]["view"], 2001);
}

TEST(RoomCore, FramesOutsideTheCapsCloseTheConnectionAndRefusedRequestsFail)
{
    // One character past the limit of 16384, as the 65 ints below are one past 64.
    const std::string longText(16 * 1024 + 1, 'x');
    const Json ints65 = Json(std::vector<int>(65, 1));
    struct Case
    {
        const char* name;
        Json frame;
        // Empty: the connection is closed; else the "failed" code.
        std::optional<RoomError> failure;
    };
    // A frame that breaks the format or a cap costs the connection. One that is well formed but
    // not permitted, or that names a missing view, gets a "failed" reply and the connection stays
    // open. 4294967296 is 2^32, more than a 32-bit int can hold.
    const Case cases[] = {
        {"unknown op", {{"op", "teleport"}}, std::nullopt},
        {"second hello", {{"op", "hello"}, {"app", "pennaquil"}, {"version", "2.0"}, {"protocol", kProtocol}}, std::nullopt},
        {"string over 16 KiB", {{"op", "call"}, {"view", 1001}, {"name", "ReceiveOponentFlag"}, {"args", {longText}}}, std::nullopt},
        {"int array over 64", {{"op", "call"}, {"view", 1001}, {"name", "ReceivedLevelFlags"}, {"args", {ints65}}}, std::nullopt},
        {"five args", {{"op", "call"}, {"view", 1001}, {"name", "X"}, {"args", {1, 2, 3, 4, 5}}}, std::nullopt},
        {"float arg", {{"op", "call"}, {"view", 1001}, {"name", "X"}, {"args", {1.5}}}, std::nullopt},
        {"object arg", {{"op", "call"}, {"view", 1001}, {"name", "X"}, {"args", {Json::object()}}}, std::nullopt},
        {"name of 33", {{"op", "call"}, {"view", 1001}, {"name", std::string(33, 'a')}, {"args", Json::array()}}, std::nullopt},
        {"name with a dot", {{"op", "call"}, {"view", 1001}, {"name", "a.b"}, {"args", Json::array()}}, std::nullopt},
        {"text property", {{"op", "setProps"}, {"props", {{"Turn", "1"}}}}, std::nullopt},
        {"property past int", {{"op", "setProps"}, {"props", {{"Turn", 4294967296LL}}}}, std::nullopt},
        {"view as text", {{"op", "destroy"}, {"view", "1001"}}, std::nullopt},
        {"call on no view", {{"op", "call"}, {"view", 1999}, {"name", "X"}, {"args", Json::array()}}, RoomError::NoSuchView},
        {"view of another actor", {{"op", "instantiate"}, {"view", 2005}, {"template", "T"}, {"scene", "S"}}, RoomError::NotAllowed},
        {"destroy another's view", {{"op", "destroy"}, {"view", 2001}}, RoomError::NotAllowed},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A new rig for each case, since a frame that closes the connection would spoil the next
        // one.
        CoreRig rig;
        auto [a, b] = rig.Pair();
        // Each player owns one object: the sender, actor 1, has view 1001 and the other player
        // 2001. Views 1999 and 2005 therefore do not exist, and 2005 lies among the numbers of
        // actor 2.
        rig.Send(a, {{"op", "instantiate"}, {"view", 1001}, {"template", "OnLinePlayer"}, {"scene", "S"}});
        rig.Send(b, {{"op", "instantiate"}, {"view", 2001}, {"template", "OnLinePlayer"}, {"scene", "S"}});
        rig.Take(a);
        rig.Take(b);
        const RoomCore::Verdict verdict = rig.Send(a, c.frame);
        if (!c.failure)
        {
            EXPECT_TRUE(verdict.close);
            continue;
        }
        EXPECT_FALSE(verdict.close);
        const std::vector<Json> mail = rig.Take(a);
        ASSERT_EQ(mail.size(), 1u);
        EXPECT_EQ(mail[0]["op"], "failed");
        EXPECT_EQ(mail[0]["code"], int(*c.failure));
        EXPECT_TRUE(rig.Take(b).empty());
    }
}

TEST(RoomCore, CountCapsRefuseTheWriteThatWouldPassThemAndKeepTheRest)
{
    CoreRig rig;
    auto [a, b] = rig.Pair();
    Json props = Json::object();
    // Exactly 32 properties, which still fits.
    for (int i = 0; i < 32; ++i)
    {
        props["k" + std::to_string(i)] = i;
    }
    EXPECT_FALSE(rig.Send(a, {{"op", "setProps"}, {"props", props}}).close);
    // k32 would be the 33rd property, so the write is refused as a whole: the change to k0 beside
    // it is not echoed either.
    rig.Send(a, {{"op", "setProps"}, {"props", {{"k32", 1}, {"k0", 100}}}});
    // Replacing and removing stay possible at the cap.
    rig.Send(a, {{"op", "setProps"}, {"props", {{"k0", 7}}}});

    Json playerProps = Json::object();
    // Nine properties in one write are too many for a player, and again nothing of the write is
    // accepted.
    for (int i = 0; i < 9; ++i)
    {
        playerProps["p" + std::to_string(i)] = i;
    }
    rig.Send(a, {{"op", "setPlayerProps"}, {"actor", 1}, {"props", playerProps}});
    // The first eight objects are accepted and the ninth is refused.
    for (int i = 1; i <= 9; ++i)
    {
        rig.Send(a, {{"op", "instantiate"}, {"view", 1000 + i}, {"template", "T"}, {"scene", "S"}});
    }
    std::vector<int> failures;
    std::vector<Json> echoes;
    for (const Json& m : rig.Take(a))
    {
        if (m["op"] == "failed")
        {
            failures.push_back(m["code"]);
        }
        else if (m["op"] == "props")
        {
            echoes.push_back(m["props"]);
        }
    }
    // One failure each for the 33rd room property, the nine player properties and the ninth
    // object.
    EXPECT_EQ(failures, std::vector<int>(3, int(RoomError::OverCap)));
    ASSERT_EQ(echoes.size(), 2u);
    EXPECT_EQ(echoes[1], (Json{{"k0", 7}}));
    // Two accepted property writes and eight objects; the refused requests leave no trace with the
    // other player.
    EXPECT_EQ(rig.Ops(b).size(), 2u + 8u);
}

TEST(RoomCore, AClosedConnectionLeavesItsRoomLikeALeave)
{
    CoreRig rig;
    auto [a, b] = rig.Pair();
    rig.Close(a);
    // The same messages as for a master who leaves on request. There is no "destroyed" because a
    // owned no objects.
    EXPECT_EQ(rig.Ops(b), (Names({"playerLeft", "master"})));
    EXPECT_EQ(rig.core.ConnectionCount(), 1u);
    rig.Close(b);
    // A room is dropped when its last player goes.
    EXPECT_EQ(rig.core.RoomCount(), 0u);
}
}
}
