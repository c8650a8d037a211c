/*
 * Keeps the client's view of a room and turns server frames into listener calls. The transport may
 * call Receive, LinkUp and LinkDown from another thread; they only append to `inbox` under
 * inboxMutex. Service moves those entries to `pending` and handles them in order through Dispatch,
 * Apply and the On... handlers. The rest of the state has no lock, so the other methods belong on
 * the thread that calls Service. Local writes take effect at once and are then sent, and the
 * server's echoes are matched by sequence number.
 */
#include "platform/rooms/RoomClient.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <chrono>
#include <limits>

namespace pq::platform
{
using rooms::Json;

namespace
{
// Gives nothing for a fraction or a number outside int. Unsigned values are tested first as
// uint64_t, since one above the int64_t range would turn negative in the second branch. So
// 3000000000 gives no value rather than a wrapped one.
std::optional<int> IntValue(const Json& value)
{
    if (!value.is_number_integer())
    {
        return std::nullopt;
    }
    if (value.is_number_unsigned())
    {
        const auto v = value.get<uint64_t>();
        return v > uint64_t(std::numeric_limits<int>::max()) ? std::nullopt : std::optional<int>(int(v));
    }
    const auto v = value.get<int64_t>();
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
    {
        return std::nullopt;
    }
    return int(v);
}

// The fallback covers a missing key as well as a value that IntValue rejects.
int IntOf(const Json& frame, const char* key, int fallback = 0)
{
    auto it = frame.find(key);
    return it == frame.end() ? fallback : IntValue(*it).value_or(fallback);
}

std::string TextOf(const Json& frame, const char* key)
{
    auto it = frame.find(key);
    return it != frame.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Entries that are not integers are skipped one by one; the others are kept.
RoomProperties PropsOf(const Json& frame, const char* key)
{
    RoomProperties props;
    auto it = frame.find(key);
    if (it != frame.end() && it->is_object())
    {
        for (const auto& [name, value] : it->items())
        {
            if (auto v = IntValue(value))
            {
                props[name] = *v;
            }
        }
    }
    return props;
}

// A change without a value travels as JSON null, which OnProps and OnPlayerProps read back as a
// removal.
Json ChangesJson(const PropertyChanges& changes)
{
    Json out = Json::object();
    for (const auto& [key, value] : changes)
    {
        out[key] = value ? Json(*value) : Json(nullptr);
    }
    return out;
}

void Write(RoomProperties& props, const std::string& key, std::optional<int> value)
{
    if (value)
    {
        props[key] = *value;
    }
    else
    {
        props.erase(key);
    }
}

double SteadySeconds()
{
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

constexpr int kViewsPerActor = rooms::kViewsPerActorRange;
}

// An empty clock selects the steady one, which wall clock changes do not affect.
RoomClient::RoomClient(Clock clock) : clock(clock ? std::move(clock) : Clock(SteadySeconds)) {}

RoomClient::~RoomClient() = default;

// The link is compared under the same lock that guards its change, so an event from an earlier
// connection cannot slip into the inbox of a new one.
void RoomClient::Receive(uint64_t link, Json frame)
{
    std::lock_guard lock(inboxMutex);
    if (link == currentLink)
    {
        inbox.push_back({Inbound::Kind::Frame, std::move(frame), {}});
    }
}

void RoomClient::LinkUp(uint64_t link)
{
    std::lock_guard lock(inboxMutex);
    if (link == currentLink)
    {
        inbox.push_back({Inbound::Kind::Up, {}, {}});
    }
}

void RoomClient::LinkDown(uint64_t link, std::string reason)
{
    std::lock_guard lock(inboxMutex);
    if (link == currentLink)
    {
        inbox.push_back({Inbound::Kind::Down, {}, std::move(reason)});
    }
}

void RoomClient::Connect(const std::string& app, const std::string& gameVersion)
{
    if (connection != RoomConnection::Disconnected)
    {
        return;
    }
    appId = app;
    version = gameVersion;
    connection = RoomConnection::Connecting;
    // The new number must be in place before OpenLink, or the transport's first events would be
    // dropped as stale. The lock is released first because LinkUp takes the same mutex.
    uint64_t link = 0;
    {
        std::lock_guard lock(inboxMutex);
        link = ++currentLink;
        inbox.clear();
    }
    OpenLink(link);
}

void RoomClient::Disconnect()
{
    if (connection == RoomConnection::Disconnected)
    {
        return;
    }
    CloseLink();
    {
        std::lock_guard lock(inboxMutex);
        // Events still on their way from the closed link now carry an old number and are ignored.
        ++currentLink;
        inbox.clear();
    }
    ResetState();
    // Listeners hear of this at the next Service, not from inside Disconnect.
    localNotices.push_back("disconnected");
}

void RoomClient::JoinLobby(const std::string& lobby)
{
    Send({{"op", "joinLobby"}, {"lobby", lobby}});
}

void RoomClient::LeaveLobby()
{
    Send({{"op", "leaveLobby"}});
}

void RoomClient::JoinRandomRoom()
{
    Send({{"op", "joinRandom"}});
}

void RoomClient::JoinOrCreateRoom(const std::string& name, const RoomOptions& options)
{
    Json frame = {{"op", "joinOrCreate"}, {"room", name}, {"maxPlayers", options.maxPlayers}, {"cleanup", options.cleanupOnLeave}};
    if (!options.lobby.empty())
    {
        frame["lobby"] = options.lobby;
    }
    Send(std::move(frame));
}

void RoomClient::LeaveRoom()
{
    if (!room)
    {
        return;
    }
    Send({{"op", "leave"}});
    room.reset();
    // Until "left" arrives, this makes Apply and OnInstantiated ignore frames about the old room.
    // Without a connection no "left" can come, so it stays false.
    leaving = IsConnected();
    stalledSince.reset();
    // What was received for the room left is of no use any more; the rest is kept.
    std::erase_if(pending, [](const Inbound& in) { return in.kind == Inbound::Kind::Frame && in.frame.value("op", "") != "left"; });
}

void RoomClient::CloseRoom()
{
    if (room)
    {
        // Shown as closed at once, without waiting for the server's "roomClosed".
        room->open = false;
        Send({{"op", "close"}});
    }
}

void RoomClient::SetLocalPlayerName(const std::string& name)
{
    if (room)
    {
        // The entry exists: OnJoined creates it, and "playerLeft" never removes the local actor.
        room->players[room->actor].name = name;
        Send({{"op", "setName"}, {"name", name}});
    }
}

// Applies the changes locally and notes under each key the number of the write. Writing a key as 3
// with number 7 and then as 4 with number 8 leaves 8 noted, so the echo of 7 does not end the
// wait. Keys that Kept refuses are neither applied nor sent, and listeners are not told of local
// writes.
void RoomClient::SetRoomProperties(const PropertyChanges& changes)
{
    if (!room || !IsConnected())
    {
        Log::Debug("room service: room properties not written outside a room");
        return;
    }
    const int writeSeq = ++seq;
    PropertyChanges sent;
    for (const auto& [key, value] : changes)
    {
        if (Kept(key, value))
        {
            continue;
        }
        Write(room->props, key, value);
        room->pendingRoom[key] = writeSeq;
        sent[key] = value;
    }
    if (!sent.empty())
    {
        Send({{"op", "setProps"}, {"seq", writeSeq}, {"props", ChangesJson(sent)}});
    }
}

// Works like SetRoomProperties, but no kept values apply to a player's own properties.
void RoomClient::SetLocalPlayerProperties(const PropertyChanges& changes)
{
    if (!room || !IsConnected() || changes.empty())
    {
        Log::Debug("room service: player properties not written outside a room");
        return;
    }
    const int writeSeq = ++seq;
    RoomPlayer& self = room->players[room->actor];
    for (const auto& [key, value] : changes)
    {
        Write(self.props, key, value);
        room->pendingPlayer[key] = writeSeq;
    }
    Send({{"op", "setPlayerProps"}, {"actor", room->actor}, {"seq", writeSeq}, {"props", ChangesJson(changes)}});
}

// Sets the rule that Kept enforces. It is stored with the room, so it ends with the room and must
// be set again after the next join.
void RoomClient::KeepRoomPropertyOnce(const std::string& key, int value)
{
    if (room)
    {
        room->kept[key] = value;
    }
}

NetObject RoomClient::Instantiate(const std::string& templateName, const std::string& scene, std::vector<double> pos)
{
    if (!room || !IsConnected())
    {
        Log::Warning("room service: \"", templateName, "\" not instantiated: not in a room");
        return {};
    }
    int view = 0;
    // Each actor draws view ids from a range of its own, so no two devices pick the same one.
    // Actor 2 starts from 2 * kViewsPerActor plus nextView, and nextView wraps from kViewsPerActor
    // - 1 back to 1. OnInstantiated relies on this when it divides a view by kViewsPerActor to
    // check the owner.
    for (int tries = 0; tries < kViewsPerActor - 1 && view == 0; ++tries)
    {
        const int candidate = room->actor * kViewsPerActor + room->nextView;
        room->nextView = room->nextView % (kViewsPerActor - 1) + 1;
        if (!room->objects.contains(candidate))
        {
            view = candidate;
        }
    }
    NetObject object{view, room->actor, templateName, scene, 0, pos, true};
    // Recorded here without calling OnNetInstantiate; the caller gets the object as the return
    // value.
    room->objects[view] = object;
    Json frame = {{"op", "instantiate"}, {"view", view}, {"template", templateName}, {"scene", scene}, {"group", 0}};
    if (!pos.empty())
    {
        frame["pos"] = pos;
    }
    Send(std::move(frame));
    return object;
}

void RoomClient::Destroy(int view)
{
    if (!room)
    {
        return;
    }
    auto it = room->objects.find(view);
    if (it == room->objects.end() || !it->second.isMine)
    {
        Log::Warning("room service: view ", view, " is not this device's to destroy");
        return;
    }
    // Removed locally before the frame is sent, so it is gone here even if Send drops the frame.
    room->objects.erase(it);
    Send({{"op", "destroy"}, {"view", view}});
}

void RoomClient::Call(int view, const std::string& name, const CallArgs& args)
{
    if (!room || !IsConnected())
    {
        Log::Debug("room service: call \"", name, "\" dropped: not connected in a room");
        return;
    }
    if (!room->objects.contains(view))
    {
        Log::Warning("room service: call \"", name, "\" dropped: no view ", view);
        return;
    }
    Json list = Json::array();
    for (const CallArg& arg : args)
    {
        // The array keeps the order of the arguments, and a list becomes a nested array that
        // OnRemoteCall unpacks again.
        std::visit([&list](const auto& v) { list.push_back(v); }, arg);
    }
    Send({{"op", "call"}, {"view", view}, {"name", name}, {"args", std::move(list)}});
}

// The first entry changes the rules for every scene: OnInstantiated then accepts only listed
// pairs, and one object per template and owner. With no entries it accepts all templates.
void RoomClient::AllowInstantiation(const std::string& scene, const std::string& templateName)
{
    allowedTemplates[scene].insert(templateName);
}

// Held asks the probe before each frame, so it should be cheap; an empty function turns it off.
void RoomClient::SetSceneChangeProbe(std::function<bool()> probe)
{
    changeRequested = std::move(probe);
}

void RoomClient::SceneUnloading(const std::string& scene)
{
    // Holds back frames until SceneStarted, even when there is no room yet.
    sceneSwitching = true;
    if (!room)
    {
        return;
    }
    // The views are collected first because Destroy erases from the map this loop walks.
    std::vector<int> own;
    for (const auto& [view, object] : room->objects)
    {
        if (object.isMine && object.scene == scene)
        {
            own.push_back(view);
        }
    }
    for (int view : own)
    {
        Destroy(view);
    }
}

// Frames held during the switch are handled by the next Service, and waiting instantiations are
// then compared with this scene.
void RoomClient::SceneStarted(const std::string& scene)
{
    activeScene = scene;
    sceneSwitching = false;
}

void RoomClient::Service()
{
    // Runs first, so that whatever the transport adds to the inbox here is handled in this same
    // call.
    OnService();
    {
        // The lock covers only the move. Listeners run later without it, as they may call Connect
        // or Disconnect, which take it themselves.
        std::lock_guard lock(inboxMutex);
        for (Inbound& in : inbox)
        {
            pending.push_back(std::move(in));
        }
        inbox.clear();
    }
    // The list is swapped out before the calls, so a notice added by a listener waits for the next
    // Service.
    for (std::vector<std::string> notices = std::exchange(localNotices, {}); const std::string& notice : notices)
    {
        Notify([&](RoomListener& l) { l.OnDisconnected(notice); });
    }
    while (!pending.empty())
    {
        Inbound& front = pending.front();
        if (front.kind == Inbound::Kind::Down)
        {
            // Copied because Lose clears `pending`, and the front entry with it.
            const std::string reason = front.reason;
            Lose(reason);
            break;
        }
        if (front.kind == Inbound::Kind::Up)
        {
            pending.pop_front();
            // Goes through Transmit, as Send would drop it: the connection counts as Connected
            // only after "welcome".
            Transmit({{"op", "hello"}, {"app", appId}, {"version", version}, {"protocol", rooms::kProtocol}});
            continue;
        }
        // Asked again for every frame, since a listener may have requested a scene change while
        // the last one was handled. A loss queued behind a held frame waits with it.
        if (Held())
        {
            break;
        }
        // Taken out before the dispatch because a listener may call LeaveRoom or Disconnect, which
        // erase from `pending`.
        Inbound in = std::move(front);
        pending.pop_front();
        if (!Dispatch(in.frame))
        {
            // Put back at the front so that the order holds: later frames, such as a call on this
            // object, wait behind it.
            pending.push_front(std::move(in));
            break;
        }
    }
}

// Keeps only the address, so a listener must be removed before it is destroyed. Adding it twice
// has no effect.
void RoomClient::AddListener(RoomListener& listener)
{
    if (std::find(listeners.begin(), listeners.end(), &listener) == listeners.end())
    {
        listeners.push_back(&listener);
    }
}

void RoomClient::RemoveListener(RoomListener& listener)
{
    std::erase(listeners, &listener);
}

std::optional<RoomPlayer> RoomClient::LocalPlayer() const
{
    if (!room)
    {
        return std::nullopt;
    }
    auto it = room->players.find(room->actor);
    return it == room->players.end() ? std::nullopt : std::optional<RoomPlayer>(it->second);
}

std::vector<RoomPlayer> RoomClient::OtherPlayers() const
{
    std::vector<RoomPlayer> out;
    if (room)
    {
        for (const auto& [actor, player] : room->players)
        {
            if (actor != room->actor)
            {
                out.push_back(player);
            }
        }
    }
    return out;
}

std::optional<int> RoomClient::RoomProperty(const std::string& key) const
{
    if (!room)
    {
        return std::nullopt;
    }
    auto it = room->props.find(key);
    return it == room->props.end() ? std::nullopt : std::optional<int>(it->second);
}

std::vector<NetObject> RoomClient::Objects() const
{
    std::vector<NetObject> out;
    if (room)
    {
        for (const auto& [view, object] : room->objects)
        {
            out.push_back(object);
        }
    }
    return out;
}

// False means the frame cannot be handled yet and must be offered again; only an instantiation can
// ask for that.
bool RoomClient::Dispatch(const Json& frame)
{
    if (TextOf(frame, "op") == "instantiated")
    {
        return OnInstantiated(frame);
    }
    Apply(frame);
    return true;
}

// The operations down to "pong" need no room; those after the room check do. Values passed to
// listeners are copied first, and `room` is not touched after a Notify, because a listener may
// leave the room or disconnect.
void RoomClient::Apply(const Json& frame)
{
    const std::string op = TextOf(frame, "op");
    if (op == "welcome")
    {
        connection = RoomConnection::Connected;
        Notify([](RoomListener& l) { l.OnConnectedToMaster(); });
        return;
    }
    if (op == "refused")
    {
        Lose("refused by the room server: " + TextOf(frame, "reason"));
        return;
    }
    if (op == "lobbyJoined")
    {
        inLobby = true;
        Notify([](RoomListener& l) { l.OnJoinedLobby(); });
        return;
    }
    if (op == "lobbyLeft")
    {
        inLobby = false;
        Notify([](RoomListener& l) { l.OnLeftLobby(); });
        return;
    }
    if (op == "randomFailed" || op == "joinFailed")
    {
        const int code = IntOf(frame, "code");
        const std::string reason = TextOf(frame, "reason");
        if (op == "randomFailed")
        {
            Notify([&](RoomListener& l) { l.OnJoinRandomFailed(code, reason); });
        }
        else
        {
            Notify([&](RoomListener& l) { l.OnJoinRoomFailed(code, reason); });
        }
        return;
    }
    if (op == "joined")
    {
        OnJoined(frame);
        return;
    }
    if (op == "left")
    {
        leaving = false;
        Notify([](RoomListener& l) { l.OnLeftRoom(); });
        return;
    }
    if (op == "failed")
    {
        const std::string request = TextOf(frame, "request");
        const std::string reason = TextOf(frame, "reason");
        const int code = IntOf(frame, "code");
        Log::Warning("room service: ", request, " refused: ", reason);
        Notify([&](RoomListener& l) { l.OnRequestFailed(request, code, reason); });
        return;
    }
    if (op == "pong")
    {
        return;
    }
    if (!room || leaving)
    {
        return;
    }
    if (op == "playerJoined")
    {
        RoomPlayer player{IntOf(frame, "actor"), TextOf(frame, "name"), {}, false};
        room->players[player.actor] = player;
        Notify([&](RoomListener& l) { l.OnPlayerEnteredRoom(player); });
    }
    else if (op == "playerLeft")
    {
        auto it = room->players.find(IntOf(frame, "actor"));
        // The local player's entry is never removed by the server's word, as other methods count
        // on finding it.
        if (it == room->players.end() || it->first == room->actor)
        {
            return;
        }
        const RoomPlayer player = it->second;
        room->players.erase(it);
        // The new master is set before the notification, so a listener that asks already sees it.
        // Without the field the old one stays.
        room->master = IntOf(frame, "master", room->master);
        Notify([&](RoomListener& l) { l.OnPlayerLeftRoom(player); });
    }
    else if (op == "master")
    {
        room->master = IntOf(frame, "actor", room->master);
        const int master = room->master;
        Notify([&](RoomListener& l) { l.OnMasterClientSwitched(master); });
    }
    else if (op == "props")
    {
        OnProps(frame);
    }
    else if (op == "playerProps")
    {
        OnPlayerProps(frame);
    }
    else if (op == "playerName")
    {
        auto it = room->players.find(IntOf(frame, "actor"));
        if (it != room->players.end())
        {
            it->second.name = TextOf(frame, "name");
        }
    }
    else if (op == "destroyed")
    {
        auto it = room->objects.find(IntOf(frame, "view"));
        // An object of this device's own is not removed by a frame; Destroy has done that before
        // sending.
        if (it != room->objects.end() && !it->second.isMine)
        {
            const NetObject object = it->second;
            room->objects.erase(it);
            Notify([&](RoomListener& l) { l.OnNetDestroy(object); });
        }
    }
    else if (op == "call")
    {
        OnRemoteCall(frame);
    }
    else if (op == "roomClosed")
    {
        room->open = false;
    }
    else
    {
        Log::Debug("room service: ignored \"", op, "\" from the server");
    }
}

// Builds the new state aside and replaces the old one whole, so objects, unconfirmed writes and
// kept values of an earlier room do not carry over.
void RoomClient::OnJoined(const Json& frame)
{
    RoomState state;
    state.name = TextOf(frame, "room");
    state.actor = IntOf(frame, "actor");
    state.master = IntOf(frame, "master");
    auto open = frame.find("open");
    // A missing or non-boolean field counts as open.
    state.open = open == frame.end() || !open->is_boolean() || open->get<bool>();
    state.props = PropsOf(frame, "props");
    if (auto players = frame.find("players"); players != frame.end() && players->is_array())
    {
        for (const Json& p : *players)
        {
            if (!p.is_object())
            {
                continue;
            }
            RoomPlayer player{IntOf(p, "actor"), TextOf(p, "name"), PropsOf(p, "props"), false};
            player.isLocal = player.actor == state.actor;
            state.players[player.actor] = player;
        }
    }
    // Indexing creates the local player's entry if the server's list lacks it.
    state.players[state.actor].actor = state.actor;
    state.players[state.actor].isLocal = true;
    room = std::move(state);
    leaving = false;
    stalledSince.reset();
    auto created = frame.find("created");
    if (created != frame.end() && created->is_boolean() && created->get<bool>())
    {
        // A creator gets both calls, first this one and then OnJoinedRoom.
        Notify([](RoomListener& l) { l.OnCreatedRoom(); });
    }
    Notify([](RoomListener& l) { l.OnJoinedRoom(); });
}

// Settles remote writes against local ones not yet confirmed. Say another player writes 5 and this
// device then writes 7. Here the value is already 7, so the 5 arriving first is skipped; the own
// echo ends the wait, and a later 9 from the other player is applied. Every device thus ends on
// the server's last value.
void RoomClient::OnProps(const Json& frame)
{
    const int writer = IntOf(frame, "actor");
    const int writeSeq = IntOf(frame, "seq");
    auto props = frame.find("props");
    if (props == frame.end() || !props->is_object())
    {
        return;
    }
    PropertyChanges applied;
    for (const auto& [key, raw] : props->items())
    {
        const std::optional<int> value = IntValue(raw);
        // Null is a removal and goes on; any other value that is not an int is skipped.
        if (!raw.is_null() && !value)
        {
            continue;
        }
        auto own = room->pendingRoom.find(key);
        if (writer == room->actor)
        {
            // The own value is in place since the write; only the latest echo ends the wait.
            if (own != room->pendingRoom.end() && own->second == writeSeq)
            {
                room->pendingRoom.erase(own);
            }
            continue;
        }
        // An echo of another's write that reaches us before our own echo was ordered before it.
        if (own != room->pendingRoom.end() || Kept(key, value))
        {
            continue;
        }
        Write(room->props, key, value);
        applied[key] = value;
    }
    if (!applied.empty())
    {
        Notify([&](RoomListener& l) { l.OnRoomPropertiesUpdate(applied); });
    }
}

void RoomClient::OnPlayerProps(const Json& frame)
{
    const int actor = IntOf(frame, "actor");
    const int writeSeq = IntOf(frame, "seq");
    auto props = frame.find("props");
    auto player = room->players.find(actor);
    if (props == frame.end() || !props->is_object() || player == room->players.end())
    {
        return;
    }
    PropertyChanges applied;
    for (const auto& [key, raw] : props->items())
    {
        const std::optional<int> value = IntValue(raw);
        if (!raw.is_null() && !value)
        {
            continue;
        }
        // The local player's values were set when written, so an echo only ends the wait and is
        // not reported to listeners.
        if (actor == room->actor)
        {
            auto own = room->pendingPlayer.find(key);
            if (own != room->pendingPlayer.end() && own->second == writeSeq)
            {
                room->pendingPlayer.erase(own);
            }
            continue;
        }
        Write(player->second.props, key, value);
        applied[key] = value;
    }
    if (!applied.empty())
    {
        Notify([&](RoomListener& l) { l.OnPlayerPropertiesUpdate(actor, applied); });
    }
}

// Returns true when the frame is finished with, whether applied or dropped, and false to have
// Service offer it again.
bool RoomClient::OnInstantiated(const Json& frame)
{
    if (!room || leaving)
    {
        return true;
    }
    NetObject object{IntOf(frame, "view"), IntOf(frame, "owner"), TextOf(frame, "template"), TextOf(frame, "scene"), IntOf(frame, "group"), {}, false};
    if (auto pos = frame.find("pos"); pos != frame.end() && pos->is_array())
    {
        for (const Json& v : *pos)
        {
            object.pos.push_back(v.is_number() ? v.get<double>() : 0.0);
        }
    }
    // Refuses an object said to be this device's own, a view outside its owner's range, and a view
    // already in use.
    if (object.owner == room->actor || object.view / kViewsPerActor != object.owner || room->objects.contains(object.view))
    {
        Log::Warning("room service: dropped instantiation of view ", object.view, " by actor ", object.owner);
        return true;
    }
    if (!activeScene.empty() && object.scene != activeScene)
    {
        const double now = clock();
        // The first try notes the time and later tries measure from it. With a first try at 10.0,
        // the frame is dropped once the clock reaches 10.0 plus kInstantiationWaitSeconds, so one
        // object cannot block the queue forever.
        if (!stalledSince)
        {
            stalledSince = now;
        }
        if (now - *stalledSince < kInstantiationWaitSeconds)
        {
            return false;
        }
        stalledSince.reset();
        Log::Warning("room service: dropped \"", object.templateName, "\" of actor ", object.owner, ": scene \"", object.scene,
                     "\" never became active here");
        return true;
    }
    stalledSince.reset();
    if (!allowedTemplates.empty())
    {
        auto allowed = allowedTemplates.find(object.scene);
        if (allowed == allowedTemplates.end() || !allowed->second.contains(object.templateName))
        {
            Log::Warning("room service: dropped \"", object.templateName, "\" of actor ", object.owner, ": not made in scene \"", object.scene, "\"");
            return true;
        }
        // Looks through the whole room, whatever the scene, so an owner must destroy its object
        // before another from the same template is accepted.
        const bool twice = std::any_of(room->objects.begin(), room->objects.end(), [&](const auto& entry) {
            return entry.second.owner == object.owner && entry.second.templateName == object.templateName;
        });
        if (twice)
        {
            Log::Warning("room service: dropped a second \"", object.templateName, "\" of actor ", object.owner);
            return true;
        }
    }
    room->objects[object.view] = object;
    Notify([&](RoomListener& l) { l.OnNetInstantiate(object); });
    return true;
}

// Accepts strings, integers and arrays of integers. One unsuitable argument drops the whole call,
// so listeners never see a shortened list.
void RoomClient::OnRemoteCall(const Json& frame)
{
    const std::string name = TextOf(frame, "name");
    auto object = room->objects.find(IntOf(frame, "view"));
    auto argsField = frame.find("args");
    if (object == room->objects.end() || argsField == frame.end() || !argsField->is_array())
    {
        Log::Warning("room service: dropped call \"", name, "\": no such view here");
        return;
    }
    CallArgs args;
    for (const Json& arg : *argsField)
    {
        if (arg.is_string())
        {
            args.emplace_back(arg.get<std::string>());
        }
        else if (auto v = IntValue(arg))
        {
            args.emplace_back(*v);
        }
        else if (arg.is_array())
        {
            std::vector<int> list;
            for (const Json& item : arg)
            {
                auto iv = IntValue(item);
                if (!iv)
                {
                    Log::Warning("room service: dropped call \"", name, "\": an array holds a non-integer");
                    return;
                }
                list.push_back(*iv);
            }
            args.emplace_back(std::move(list));
        }
        else
        {
            Log::Warning("room service: dropped call \"", name, "\": an argument of another type");
            return;
        }
    }
    // Copied because a listener may destroy the object or leave the room while others are still to
    // be called.
    const NetObject target = object->second;
    const int sender = IntOf(frame, "sender");
    Notify([&](RoomListener& l) { l.OnCall(target, sender, name, args); });
}

// Ends the connection from the server's side and, unlike Disconnect, tells listeners at once. The
// state is reset before that, so a listener may call Connect from OnDisconnected. The reason must
// not refer to anything in `pending`, which is cleared here.
void RoomClient::Lose(const std::string& reason)
{
    Log::Info("room service: disconnected: ", reason);
    CloseLink();
    {
        std::lock_guard lock(inboxMutex);
        ++currentLink;
        inbox.clear();
    }
    ResetState();
    Notify([&](RoomListener& l) { l.OnDisconnected(reason); });
}

// Clears only what belongs to a connection. The active scene, allowed templates, probe and
// listeners stay for the next one.
void RoomClient::ResetState()
{
    connection = RoomConnection::Disconnected;
    inLobby = false;
    room.reset();
    leaving = false;
    pending.clear();
    stalledSince.reset();
}

// Drops the frame when not connected; nothing is stored for later.
void RoomClient::Send(Json frame)
{
    if (!IsConnected())
    {
        Log::Debug("room service: \"", frame.value("op", ""), "\" dropped: not connected");
        return;
    }
    Transmit(frame);
}

bool RoomClient::Held() const
{
    return sceneSwitching || (changeRequested && changeRequested());
}

// Walks a copy because listeners may add or remove others during the round; one added now is first
// called in the next round.
void RoomClient::Notify(const std::function<void(RoomListener&)>& call)
{
    const std::vector<RoomListener*> current = listeners;
    for (RoomListener* listener : current)
    {
        // A listener removed by an earlier one in this round is not called.
        if (std::find(listeners.begin(), listeners.end(), listener) != listeners.end())
        {
            call(*listener);
        }
    }
}

// Tells whether a change would move a property off its kept value. With 1 kept, a write of 0
// passes while the property is not yet 1; once it is, both 0 and a removal are refused, and
// writing 1 again is not.
bool RoomClient::Kept(const std::string& key, std::optional<int> value) const
{
    if (!room)
    {
        return false;
    }
    auto kept = room->kept.find(key);
    if (kept == room->kept.end())
    {
        return false;
    }
    auto current = room->props.find(key);
    return current != room->props.end() && current->second == kept->second && value != kept->second;
}
}
