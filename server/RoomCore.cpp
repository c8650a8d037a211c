/*
 * Applies the matchmaking and room rules to one parsed frame at a time: Handle checks the frame,
 * changes the state and appends the resulting messages to out. A malformed or out-of-turn frame
 * yields a Verdict that closes the connection, while a well-formed request that the current state
 * forbids gets an error message and the connection stays. A connection has to be registered
 * through Open and greeted by hello before other ops work. Clients point to their room by key and
 * actor number, and Enter and Leave set and clear that link while keeping the lobby listing in
 * step. Enter, ServeWaiters and JoinRandom can call one another, so a single new room may bring in
 * several waiting clients.
 */
#include "server/RoomCore.h"

#include <algorithm>
#include <limits>

namespace pq::rooms
{
namespace
{
// Accepts JSON integers that fit an int and leaves out untouched otherwise. A float is refused
// even when it is whole, so 3.0 fails where 3 passes.
bool ReadInt(const Json& value, int& out)
{
    // Unsigned values go first because is_number_integer is true for them as well. Read as
    // int64_t, 18446744073709551615 would turn into -1 and pass the range check below.
    if (value.is_number_unsigned())
    {
        const auto v = value.get<uint64_t>();
        if (v > uint64_t(std::numeric_limits<int>::max()))
        {
            return false;
        }
        out = int(v);
        return true;
    }
    if (value.is_number_integer())
    {
        const auto v = value.get<int64_t>();
        if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
        {
            return false;
        }
        out = int(v);
        return true;
    }
    return false;
}

// An optional integer field: absent keeps the fallback; present must be an int.
bool OptionalInt(const Json& frame, const char* key, int& out)
{
    // On a value that is not an object find returns end, so this counts as absent. A field that is
    // present but null is an error, since ReadInt refuses null.
    auto it = frame.find(key);
    return it == frame.end() || ReadInt(*it, out);
}

// Checks an optional array of numbers, floats included. maxSize is an upper bound only: with 3, an
// absent field, [] and [1, 2] all pass, and [1, 2, 3, 4] fails.
bool NumberList(const Json& frame, const char* key, size_t maxSize)
{
    auto it = frame.find(key);
    if (it == frame.end())
    {
        return true;
    }
    if (!it->is_array() || it->size() > maxSize)
    {
        return false;
    }
    return std::all_of(it->begin(), it->end(), [](const Json& v) { return v.is_number(); });
}

// Allows dots and dashes on top of the identifier characters, but no slash: the version becomes
// part of the scope, where "/" separates the parts.
bool IsVersionText(const Json& value)
{
    if (!value.is_string())
    {
        return false;
    }
    const auto& text = value.get_ref<const std::string&>();
    return !text.empty() && text.size() <= 32 && std::all_of(text.begin(), text.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '.' || c == '-';
    });
}

Json PropsJson(const std::map<std::string, int>& props)
{
    // Starting from an explicit object makes an empty map go out as {} and not as null.
    Json out = Json::object();
    for (const auto& [key, value] : props)
    {
        out[key] = value;
    }
    return out;
}

// Counted in bytes, not characters: a name in a script that takes three UTF-8 bytes per letter
// fits 21 letters.
constexpr size_t kMaxNameBytes = 64;
}

void RoomCore::Open(ConnId conn)
{
    // try_emplace leaves an existing record alone, so opening the same id twice does not reset its
    // greeting or its room.
    clients.try_emplace(conn);
}

bool RoomCore::Greeted(ConnId conn) const
{
    auto it = clients.find(conn);
    return it != clients.end() && it->second.greeted;
}

// Dispatches by op in stages: hello first, then the ops that work outside a room, then those that
// need one. A default Verdict keeps the connection open, also when the request itself was refused
// through a message in out.
RoomCore::Verdict RoomCore::Handle(ConnId conn, const Json& frame, double now, std::vector<Delivery>& out)
{
    auto found = clients.find(conn);
    if (found == clients.end())
    {
        return {true, "unknown connection"};
    }
    Client& client = found->second;
    // Looking up "op" before the is_object test is fine, because find gives end for arrays and
    // scalars.
    auto opField = frame.find("op");
    if (!frame.is_object() || opField == frame.end() || !opField->is_string())
    {
        return {true, "no op"};
    }
    const std::string& op = opField->get_ref<const std::string&>();
    if (!client.greeted)
    {
        if (op != "hello")
        {
            return {true, "\"" + op + "\" before hello"};
        }
        return Hello(conn, client, frame, out);
    }
    if (op == "ping")
    {
        out.push_back({conn, {{"op", "pong"}}});
        return {};
    }
    if (op == "joinLobby")
    {
        return JoinLobby(conn, client, frame, out);
    }
    if (op == "leaveLobby")
    {
        // Leaving the lobby drops both a queued random join and a held reservation, which lets the
        // next waiting client in. A room the client is in is not affected.
        GiveUpWaits(conn, now, out);
        client.lobby.clear();
        out.push_back({conn, {{"op", "lobbyLeft"}}});
        return {};
    }
    if (op == "joinRandom")
    {
        if (!client.room.empty())
        {
            out.push_back({conn, {{"op", "randomFailed"}, {"code", int(RoomError::InRoom)}, {"reason", "already in a room"}}});
        }
        else if (client.lobby.empty())
        {
            out.push_back({conn, {{"op", "randomFailed"}, {"code", int(RoomError::NotInLobby)}, {"reason", "not in a lobby"}}});
        }
        else if (!lobbies.IsWaiting(conn))
        {
            JoinRandom(conn, client, now, out);
        }
        return {};
    }
    if (op == "joinOrCreate")
    {
        return JoinOrCreate(conn, client, frame, now, out);
    }
    if (op == "hello")
    {
        return {true, "second hello"};
    }
    if (op == "leave" || op == "close" || op == "setProps" || op == "setPlayerProps" || op == "instantiate" ||
        op == "destroy" || op == "call" || op == "setName")
    {
        // These ops are known but need a room, so the client is told and stays connected. The
        // check also lets the handlers below dereference RoomOf without testing for null.
        if (client.room.empty())
        {
            Fail(conn, op.c_str(), RoomError::NotInRoom, "not in a room", out);
            return {};
        }
        if (op == "leave")
        {
            Leave(client, out);
            out.push_back({conn, {{"op", "left"}}});
            return {};
        }
        if (op == "close")
        {
            Room& room = *RoomOf(client);
            // No op sets open back to true, so closing is final for the room. Members stay inside;
            // the room only leaves the listing and refuses new joins.
            room.open = false;
            UpdateListing(room);
            ToRoom(room, {{"op", "roomClosed"}}, 0, out);
            return {};
        }
        if (op == "setProps")
        {
            return SetRoomProps(conn, client, frame, out);
        }
        if (op == "setPlayerProps")
        {
            return SetPlayerProps(conn, client, frame, out);
        }
        if (op == "instantiate")
        {
            return Instantiate(conn, client, frame, out);
        }
        if (op == "destroy")
        {
            return DestroyView(conn, client, frame, out);
        }
        if (op == "call")
        {
            return Call(conn, client, frame, out);
        }
        return SetName(conn, client, frame, out);
    }
    // The op is text of the client's choosing, so only its first maxIdentifier bytes go into the
    // reason.
    return {true, "unknown op \"" + op.substr(0, limits.maxIdentifier) + "\""};
}

void RoomCore::Close(ConnId conn, double now, std::vector<Delivery>& out)
{
    auto it = clients.find(conn);
    if (it == clients.end())
    {
        return;
    }
    // Leave works from the client record, so that record may be erased only after the room and the
    // waits have been dealt with.
    if (!it->second.room.empty())
    {
        Leave(it->second, out);
    }
    GiveUpWaits(conn, now, out);
    clients.erase(conn);
    // What the leave produced for the closed connection itself has nowhere to go.
    std::erase_if(out, [conn](const Delivery& d) { return d.to == conn; });
}

void RoomCore::Tick(double now, std::vector<Delivery>& out)
{
    // Each lobby is released before its queue is served: the first waiter that finds no room then
    // takes a fresh reservation, and the rest queue behind it.
    for (const std::string& lobby : lobbies.Expired(now))
    {
        lobbies.Release(lobby);
        ServeWaiters(lobby, now, out);
    }
}

// Checks the shape of the greeting first and the protocol number second, so a client with another
// protocol gets a readable "refused" message along with the closing verdict. The client counts as
// greeted only after both checks.
RoomCore::Verdict RoomCore::Hello(ConnId conn, Client& client, const Json& frame, std::vector<Delivery>& out)
{
    int protocol = 0;
    auto app = frame.find("app");
    auto version = frame.find("version");
    auto protocolField = frame.find("protocol");
    if (app == frame.end() || !IsIdentifier(*app) || version == frame.end() || !IsVersionText(*version) ||
        protocolField == frame.end() || !ReadInt(*protocolField, protocol))
    {
        return {true, "hello needs app, version and protocol"};
    }
    if (protocol != kProtocol)
    {
        const std::string reason = "protocol " + std::to_string(protocol) + " is not served (this server speaks " + std::to_string(kProtocol) + ")";
        out.push_back({conn, {{"op", "refused"}, {"reason", reason}}});
        return {true, reason};
    }
    client.greeted = true;
    // App "game" with version "1.2" gives the scope "game/1.2". It prefixes lobby and room keys,
    // so clients of different apps or versions do not meet even when they use the same names.
    client.scope = app->get<std::string>() + "/" + version->get<std::string>();
    out.push_back({conn, {{"op", "welcome"}, {"protocol", kProtocol}}});
    return {};
}

RoomCore::Verdict RoomCore::JoinLobby(ConnId conn, Client& client, const Json& frame, std::vector<Delivery>& out)
{
    std::string name = "default";
    if (auto it = frame.find("lobby"); it != frame.end())
    {
        if (!IsIdentifier(*it))
        {
            return {true, "lobby is not a name"};
        }
        name = it->get<std::string>();
    }
    if (!client.room.empty())
    {
        Fail(conn, "joinLobby", RoomError::InRoom, "already in a room", out);
        return {};
    }
    // Joining the lobby the client is already in keeps its place in the queue or its reservation;
    // a change of lobby gives them up.
    if (client.lobby != name)
    {
        GiveUpWaits(conn, 0, out);
    }
    client.lobby = name;
    out.push_back({conn, {{"op", "lobbyJoined"}, {"lobby", name}}});
    return {};
}

// Joins the oldest joinable room, or else queues, or else reserves the lobby. With the default 2
// seconds: A asks at 10, finds no room, holds the lobby until 12 and gets randomFailed, the cue to
// create a room. B asks at 10.5 and waits without a reply. If A enters a room, B is served at
// once; if not, a Tick after the reservation runs out serves B, which may then become the holder.
void RoomCore::JoinRandom(ConnId conn, Client& client, double now, std::vector<Delivery>& out)
{
    const std::string lobby = client.scope + "/" + client.lobby;
    // Rooms are tried before the reservation is looked at, so a joinable room is used even while
    // another client holds the lobby.
    if (auto key = lobbies.OldestJoinable(lobby))
    {
        // at throws for an unknown key, so the directory must not list a room that is gone; Leave
        // unlists a room before erasing it.
        Enter(conn, client, rooms.at(*key), false, out);
        return;
    }
    // A holder that asks again does not wait on itself: it falls through, renews its reservation
    // and gets randomFailed once more.
    if (auto held = lobbies.ActiveReservation(lobby, now); held && held->holder != conn)
    {
        lobbies.AddWaiter(lobby, conn);
        return;
    }
    lobbies.Reserve(lobby, conn, now + limits.reservationSeconds);
    out.push_back({conn, {{"op", "randomFailed"}, {"code", int(RoomError::NoRoom)}, {"reason", "no open room"}}});
}

// Looks the room up by scope and name, whatever lobby it is listed in. If it exists, maxPlayers,
// cleanup and lobby from the frame are checked for shape but otherwise ignored; they take effect
// only for a room created here.
RoomCore::Verdict RoomCore::JoinOrCreate(ConnId conn, Client& client, const Json& frame, double now, std::vector<Delivery>& out)
{
    auto nameField = frame.find("room");
    int maxPlayers = 2;
    if (nameField == frame.end() || !IsIdentifier(*nameField) || !OptionalInt(frame, "maxPlayers", maxPlayers))
    {
        return {true, "joinOrCreate needs a room name"};
    }
    bool cleanup = true;
    if (auto it = frame.find("cleanup"); it != frame.end())
    {
        if (!it->is_boolean())
        {
            return {true, "cleanup is not a boolean"};
        }
        cleanup = it->get<bool>();
    }
    // The lobby decides where a new room is listed: the frame's own field wins, then the client's
    // current lobby, then "default". The client's lobby does not change.
    std::string lobbyName = client.lobby.empty() ? "default" : client.lobby;
    if (auto it = frame.find("lobby"); it != frame.end())
    {
        if (!IsIdentifier(*it))
        {
            return {true, "lobby is not a name"};
        }
        lobbyName = it->get<std::string>();
    }
    if (!client.room.empty())
    {
        out.push_back({conn, {{"op", "joinFailed"}, {"code", int(RoomError::InRoom)}, {"reason", "already in a room"}}});
        return {};
    }
    const std::string name = nameField->get<std::string>();
    const std::string key = client.scope + "/" + name;
    if (auto it = rooms.find(key); it != rooms.end())
    {
        Room& room = it->second;
        if (!room.open)
        {
            out.push_back({conn, {{"op", "joinFailed"}, {"code", int(RoomError::Closed)}, {"reason", "the room is closed"}}});
        }
        else if (int(room.members.size()) >= room.maxPlayers)
        {
            out.push_back({conn, {{"op", "joinFailed"}, {"code", int(RoomError::Full)}, {"reason", "the room is full"}}});
        }
        else
        {
            // Without this the client would stay queued while in the room, and after leaving it a
            // new joinRandom would be ignored as already waiting.
            lobbies.RemoveWaiter(conn);
            Enter(conn, client, room, false, out);
        }
        return {};
    }
    Room& room = rooms[key];
    room.key = key;
    room.name = name;
    room.lobby = client.scope + "/" + lobbyName;
    // Ages rise with creation, which is what puts the oldest room first for random joins. A room
    // keeps its age when it fills up and later becomes joinable again.
    room.age = nextAge++;
    // With the default limit of 16, a request for 40 gives 16, 0 or a negative number also gives
    // 16, and an absent field gives the 2 set above.
    room.maxPlayers = maxPlayers <= 0 ? limits.maxPlayers : std::min(maxPlayers, limits.maxPlayers);
    room.cleanup = cleanup;
    lobbies.RemoveWaiter(conn);
    Enter(conn, client, room, true, out);
    (void)now;
    return {};
}

// Adds the client as a member, sends it the state of the room and tells the others. The caller
// must have checked that the client is in no room and that this one has space. The newcomer gets
// "joined" first and then the cached views, so it knows the players before it sees their objects.
void RoomCore::Enter(ConnId conn, Client& client, Room& room, bool created, std::vector<Delivery>& out)
{
    // Actor numbers are not reused within a room. View ids are built from them, so a newcomer
    // cannot get the id range of a player who left, and the lowest number present is the member
    // who has been there longest.
    const int actor = room.nextActor++;
    room.members[actor] = Member{conn, {}, {}};
    if (created)
    {
        room.master = actor;
    }
    client.room = room.key;
    client.actor = actor;
    // Has to follow the insertion, since the listing depends on the member count: the second
    // player in a room for two takes it off the list before waiting joins are served further down.
    UpdateListing(room);

    Json players = Json::array();
    for (const auto& [number, member] : room.members)
    {
        players.push_back({{"actor", number}, {"name", member.name}, {"props", PropsJson(member.props)}});
    }
    out.push_back({conn,
                   {{"op", "joined"}, {"room", room.name}, {"created", created}, {"actor", actor}, {"master", room.master},
                    {"maxPlayers", room.maxPlayers}, {"open", room.open}, {"players", players}, {"props", PropsJson(room.props)}}});
    // Replays the stored views in creation order, in the same message form that members received
    // when Instantiate ran.
    for (const View& view : room.views)
    {
        out.push_back({conn,
                       {{"op", "instantiated"}, {"view", view.id}, {"owner", view.owner}, {"template", view.templateName},
                        {"scene", view.scene}, {"group", view.group}, {"pos", view.pos}, {"rot", view.rot}}});
    }
    ToRoom(room, {{"op", "playerJoined"}, {"actor", actor}, {"name", ""}}, conn, out);

    // The room its holder made (or joined) ends the reservation: the waiting joins come in.
    if (auto held = lobbies.HeldBy(conn))
    {
        lobbies.Release(*held);
        ServeWaiters(*held, 0, out);
    }
}

// Removes the client from its room and passes on what it owned. The member goes first, so the
// messages that follow reach only those who remain.
void RoomCore::Leave(Client& client, std::vector<Delivery>& out)
{
    // The lookup uses client.room, so it has to come before the fields are cleared.
    Room* room = RoomOf(client);
    const int actor = client.actor;
    client.room.clear();
    client.actor = 0;
    if (!room)
    {
        return;
    }
    room->members.erase(actor);
    // Without cleanup the player's views stay, still under the old actor number, until the room
    // itself goes. With it, each removal is announced before the list is trimmed.
    if (room->cleanup)
    {
        for (const View& view : room->views)
        {
            if (view.owner == actor)
            {
                ToRoom(*room, {{"op", "destroyed"}, {"view", view.id}}, 0, out);
            }
        }
        std::erase_if(room->views, [actor](const View& view) { return view.owner == actor; });
    }
    if (room->members.empty())
    {
        // An empty room is deleted whatever its cleanup setting. Unlisting comes first because it
        // needs the lobby, key and age from the record about to be erased.
        lobbies.SetJoinable(room->lobby, room->key, room->age, false);
        rooms.erase(room->key);
        return;
    }
    const bool handOver = room->master == actor;
    if (handOver)
    {
        // Members are sorted by actor number, so the longest-present one takes over: when 1 leaves
        // a room of 1, 2 and 3, the master becomes 2.
        room->master = room->members.begin()->first;
    }
    ToRoom(*room, {{"op", "playerLeft"}, {"actor", actor}, {"master", room->master}}, 0, out);
    if (handOver)
    {
        ToRoom(*room, {{"op", "master"}, {"actor", room->master}}, 0, out);
    }
    // A full room that loses a player becomes joinable again here, while a closed one stays
    // unlisted.
    UpdateListing(*room);
}

void RoomCore::ServeWaiters(const std::string& lobby, double now, std::vector<Delivery>& out)
{
    // The queue comes back as a separate list, so JoinRandom can put a client back in line during
    // the loop without disturbing it.
    for (ConnId waiter : lobbies.TakeWaiters(lobby))
    {
        auto it = clients.find(waiter);
        if (it == clients.end() || !it->second.room.empty())
        {
            continue;
        }
        JoinRandom(waiter, it->second, now, out);
    }
}

void RoomCore::GiveUpWaits(ConnId conn, double now, std::vector<Delivery>& out)
{
    lobbies.RemoveWaiter(conn);
    if (auto held = lobbies.HeldBy(conn))
    {
        // The release must come before serving. While the old reservation stood, JoinRandom would
        // queue the waiters again behind a holder that has given up.
        lobbies.Release(*held);
        ServeWaiters(*held, now, out);
    }
}

// Writes room properties as one unit and echoes the frame's props to all members, the writer
// included. Since the writer sees its own change through the same stream, the members agree on the
// order of competing writes; seq is handed back unchanged, or as 0 when absent.
RoomCore::Verdict RoomCore::SetRoomProps(ConnId conn, Client& client, const Json& frame, std::vector<Delivery>& out)
{
    std::map<std::string, Json> writes;
    int seq = 0;
    auto props = frame.find("props");
    if (props == frame.end() || !ReadWrites(*props, writes) || !OptionalInt(frame, "seq", seq))
    {
        return {true, "setProps needs props of ints or nulls"};
    }
    Room& room = *RoomOf(client);
    if (!ApplyWrites(room.props, writes, limits.maxRoomProperties))
    {
        Fail(conn, "setProps", RoomError::OverCap, "more than " + std::to_string(limits.maxRoomProperties) + " room properties", out);
        return {};
    }
    ToRoom(room, {{"op", "props"}, {"actor", client.actor}, {"seq", seq}, {"props", *props}}, 0, out);
    return {};
}

RoomCore::Verdict RoomCore::SetPlayerProps(ConnId conn, Client& client, const Json& frame, std::vector<Delivery>& out)
{
    std::map<std::string, Json> writes;
    int seq = 0;
    int actor = 0;
    auto props = frame.find("props");
    auto actorField = frame.find("actor");
    if (props == frame.end() || !ReadWrites(*props, writes) || !OptionalInt(frame, "seq", seq) || actorField == frame.end() ||
        !ReadInt(*actorField, actor))
    {
        return {true, "setPlayerProps needs an actor and props of ints or nulls"};
    }
    // Naming another player's actor is refused with a message and does not close the connection,
    // unlike a missing or malformed actor field.
    if (actor != client.actor)
    {
        Fail(conn, "setPlayerProps", RoomError::NotAllowed, "only a player writes its own properties", out);
        return {};
    }
    Room& room = *RoomOf(client);
    // at relies on client.actor being a member for as long as client.room is set, which Enter and
    // Leave keep true.
    if (!ApplyWrites(room.members.at(actor).props, writes, limits.maxPlayerProperties))
    {
        Fail(conn, "setPlayerProps", RoomError::OverCap, "more than " + std::to_string(limits.maxPlayerProperties) + " player properties", out);
        return {};
    }
    ToRoom(room, {{"op", "playerProps"}, {"actor", actor}, {"writer", actor}, {"seq", seq}, {"props", *props}}, 0, out);
    return {};
}

RoomCore::Verdict RoomCore::Instantiate(ConnId conn, Client& client, const Json& frame, std::vector<Delivery>& out)
{
    int id = 0;
    int group = 0;
    auto viewField = frame.find("view");
    auto templateField = frame.find("template");
    auto sceneField = frame.find("scene");
    if (viewField == frame.end() || !ReadInt(*viewField, id) || templateField == frame.end() || !IsIdentifier(*templateField) ||
        sceneField == frame.end() || !IsIdentifier(*sceneField) || !OptionalInt(frame, "group", group) || !NumberList(frame, "pos", 3) ||
        !NumberList(frame, "rot", 4))
    {
        return {true, "instantiate needs a view, a template and a scene"};
    }
    Room& room = *RoomOf(client);
    // The id must lie in the range of its owner: actor 3 may use 3001 to 3999. 3000 fails on the
    // zero remainder, 2999 belongs to actor 2, and an id already in use is refused too.
    if (id <= 0 || id / kViewsPerActorRange != client.actor || id % kViewsPerActorRange == 0 ||
        std::any_of(room.views.begin(), room.views.end(), [id](const View& v) { return v.id == id; }))
    {
        Fail(conn, "instantiate", RoomError::NotAllowed, "view " + std::to_string(id) + " is not free for actor " + std::to_string(client.actor), out);
        return {};
    }
    const auto owned = std::count_if(room.views.begin(), room.views.end(), [&](const View& v) { return v.owner == client.actor; });
    if (size_t(owned) >= limits.maxViewsPerActor)
    {
        Fail(conn, "instantiate", RoomError::OverCap, "more than " + std::to_string(limits.maxViewsPerActor) + " views", out);
        return {};
    }
    // An absent pos or rot is stored as an empty array, so live and replayed messages both carry
    // the two fields.
    View view{id, client.actor, templateField->get<std::string>(), sceneField->get<std::string>(), group,
              frame.value("pos", Json::array()), frame.value("rot", Json::array())};
    // Sent before the view is stored, because push_back moves its strings and arrays away. The
    // creator gets no echo; only a refusal is answered.
    ToRoom(room,
           {{"op", "instantiated"}, {"view", view.id}, {"owner", view.owner}, {"template", view.templateName}, {"scene", view.scene},
            {"group", view.group}, {"pos", view.pos}, {"rot", view.rot}},
           conn, out);
    room.views.push_back(std::move(view));
    return {};
}

RoomCore::Verdict RoomCore::DestroyView(ConnId conn, Client& client, const Json& frame, std::vector<Delivery>& out)
{
    int id = 0;
    auto viewField = frame.find("view");
    if (viewField == frame.end() || !ReadInt(*viewField, id))
    {
        return {true, "destroy needs a view"};
    }
    Room& room = *RoomOf(client);
    auto it = std::find_if(room.views.begin(), room.views.end(), [id](const View& v) { return v.id == id; });
    if (it == room.views.end())
    {
        Fail(conn, "destroy", RoomError::NoSuchView, "no view " + std::to_string(id), out);
        return {};
    }
    if (it->owner != client.actor)
    {
        Fail(conn, "destroy", RoomError::NotAllowed, "view " + std::to_string(id) + " is not this player's", out);
        return {};
    }
    // Erasing invalidates the iterator, so the message below uses the copied id. Later joiners no
    // longer get this view replayed.
    room.views.erase(it);
    ToRoom(room, {{"op", "destroyed"}, {"view", id}}, conn, out);
    return {};
}

// Relays a call on an existing view to the other members. The caller need not own the view, and
// nothing is stored, so players who join later do not see past calls.
RoomCore::Verdict RoomCore::Call(ConnId conn, Client& client, const Json& frame, std::vector<Delivery>& out)
{
    int id = 0;
    auto viewField = frame.find("view");
    auto nameField = frame.find("name");
    auto args = frame.find("args");
    if (viewField == frame.end() || !ReadInt(*viewField, id) || nameField == frame.end() || !IsIdentifier(*nameField) ||
        args == frame.end() || !args->is_array() || args->size() > limits.maxArgs)
    {
        return {true, "call needs a view, a name and at most " + std::to_string(limits.maxArgs) + " args"};
    }
    for (const Json& arg : *args)
    {
        int scratch = 0;
        // An argument is a string of limited byte length, an int, or an array of ints; an empty
        // array passes. Floats, booleans, nulls, objects and nested arrays break the protocol and
        // close the connection.
        const bool ok = (arg.is_string() && arg.get_ref<const std::string&>().size() <= limits.maxString) || ReadInt(arg, scratch) ||
                        (arg.is_array() && arg.size() <= limits.maxIntArray &&
                         std::all_of(arg.begin(), arg.end(), [&](const Json& v) { return ReadInt(v, scratch); }));
        if (!ok)
        {
            return {true, "call args are strings, ints or int arrays within the caps"};
        }
    }
    Room& room = *RoomOf(client);
    if (std::none_of(room.views.begin(), room.views.end(), [id](const View& v) { return v.id == id; }))
    {
        Fail(conn, "call", RoomError::NoSuchView, "no view " + std::to_string(id), out);
        return {};
    }
    ToRoom(room, {{"op", "call"}, {"view", id}, {"sender", client.actor}, {"name", *nameField}, {"args", *args}}, conn, out);
    return {};
}

// Unlike identifiers, a player name may be empty and hold any characters. It is stored with the
// membership, so it is lost on leaving and has to be set again in the next room.
RoomCore::Verdict RoomCore::SetName(ConnId conn, Client& client, const Json& frame, std::vector<Delivery>& out)
{
    auto nameField = frame.find("name");
    if (nameField == frame.end() || !nameField->is_string() || nameField->get_ref<const std::string&>().size() > kMaxNameBytes)
    {
        return {true, "setName needs a name of at most " + std::to_string(kMaxNameBytes) + " bytes"};
    }
    Room& room = *RoomOf(client);
    room.members.at(client.actor).name = nameField->get<std::string>();
    ToRoom(room, {{"op", "playerName"}, {"actor", client.actor}, {"name", *nameField}}, conn, out);
    return {};
}

// Must run after each change to a room's members or its open flag; otherwise random joins would be
// sent to a full or closed room, or miss one with space.
void RoomCore::UpdateListing(const Room& room)
{
    lobbies.SetJoinable(room.lobby, room.key, room.age, Joinable(room));
}

bool RoomCore::Joinable(const Room& room) const
{
    return room.open && int(room.members.size()) < room.maxPlayers;
}

// Gives null for a client in no room, as room keys contain "/" and so are not empty. The pointer
// stays valid while other rooms come and go, because map nodes do not move.
RoomCore::Room* RoomCore::RoomOf(const Client& client)
{
    auto it = rooms.find(client.room);
    return it == rooms.end() ? nullptr : &it->second;
}

// Queues a copy of the message for each member in actor order, skipping except. Passing 0 reaches
// the whole room, provided that no connection has the id 0.
void RoomCore::ToRoom(const Room& room, const Json& message, ConnId except, std::vector<Delivery>& out) const
{
    for (const auto& [actor, member] : room.members)
    {
        if (member.conn != except)
        {
            out.push_back({member.conn, message});
        }
    }
}

// Answers a refused request and names it, so the client can match the error to what it sent.
// Failed joins use their own ops, joinFailed and randomFailed.
void RoomCore::Fail(ConnId conn, const char* request, RoomError code, std::string reason, std::vector<Delivery>& out)
{
    out.push_back({conn, {{"op", "failed"}, {"request", request}, {"code", int(code)}, {"reason", std::move(reason)}}});
}

bool RoomCore::IsIdentifier(const Json& value) const
{
    if (!value.is_string())
    {
        return false;
    }
    const auto& text = value.get_ref<const std::string&>();
    // Plain ASCII ranges keep the result independent of the locale. Leaving out "/" keeps joined
    // keys unambiguous: scope, lobby and room names cannot run into each other.
    return !text.empty() && text.size() <= limits.maxIdentifier && std::all_of(text.begin(), text.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
    });
}

// An empty object is refused as well. On failure writes may already hold some entries, so callers
// must drop it. Values stay JSON because null, meaning delete, has to remain distinct from an int.
bool RoomCore::ReadWrites(const Json& value, std::map<std::string, Json>& writes) const
{
    if (!value.is_object() || value.empty())
    {
        return false;
    }
    for (const auto& [key, v] : value.items())
    {
        int scratch = 0;
        if (!IsIdentifier(Json(key)) || !(v.is_null() || ReadInt(v, scratch)))
        {
            return false;
        }
        writes[key] = v;
    }
    return true;
}

// Applies all writes or none: the changes go to a copy, which replaces props only if it fits. The
// cap is tested on the result, so with 8 of 8 used, deleting one key and adding another in the
// same frame passes, whatever their order. Deleting an absent key does nothing.
bool RoomCore::ApplyWrites(std::map<std::string, int>& props, const std::map<std::string, Json>& writes, size_t cap)
{
    std::map<std::string, int> next = props;
    for (const auto& [key, value] : writes)
    {
        if (value.is_null())
        {
            next.erase(key);
        }
        else
        {
            // ReadWrites has already checked that the number fits an int, so this conversion loses
            // nothing.
            next[key] = value.get<int>();
        }
    }
    if (next.size() > cap)
    {
        return false;
    }
    props = std::move(next);
    return true;
}
}
