#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace pq::platform
{
enum class RoomConnection
{
    Disconnected,
    Connecting,
    Connected
};

struct RoomOptions
{
    int maxPlayers = 2;
    // A leaving player's networked objects go with it, here and on every other device.
    bool cleanupOnLeave = true;
    // Empty: the lobby the client is in, else the default one.
    std::string lobby;
};

// A remote call's parameter: an integer, a text or an array of integers.
using CallArg = std::variant<int, std::string, std::vector<int>>;
using CallArgs = std::vector<CallArg>;
using RoomProperties = std::map<std::string, int, std::less<>>;
// What a change wrote: a value, or none for a removed key.
using PropertyChanges = std::map<std::string, std::optional<int>, std::less<>>;

struct RoomPlayer
{
    int actor = 0;
    std::string name;
    RoomProperties props;
    bool isLocal = false;
};

// A networked object: made from a template on its owner's device, with a copy on every other.
struct NetObject
{
    int view = 0;
    int owner = 0;
    std::string templateName;
    std::string scene;
    int group = 0;
    std::vector<double> pos;
    bool isMine = false;
};

// What the room service tells the game, always on the main loop from inside Service().
class RoomListener
{
public:
    virtual ~RoomListener() = default;
    virtual void OnConnectedToMaster() {}
    virtual void OnDisconnected(const std::string& reason) { (void)reason; }
    virtual void OnJoinedLobby() {}
    virtual void OnLeftLobby() {}
    virtual void OnJoinRandomFailed(int code, const std::string& reason) { (void)code, (void)reason; }
    virtual void OnJoinRoomFailed(int code, const std::string& reason) { (void)code, (void)reason; }
    virtual void OnCreatedRoom() {}
    virtual void OnJoinedRoom() {}
    virtual void OnLeftRoom() {}
    virtual void OnPlayerEnteredRoom(const RoomPlayer& player) { (void)player; }
    virtual void OnPlayerLeftRoom(const RoomPlayer& player) { (void)player; }
    virtual void OnMasterClientSwitched(int actor) { (void)actor; }
    virtual void OnRoomPropertiesUpdate(const PropertyChanges& changes) { (void)changes; }
    virtual void OnPlayerPropertiesUpdate(int actor, const PropertyChanges& changes) { (void)actor, (void)changes; }
    virtual void OnNetInstantiate(const NetObject& object) { (void)object; }
    virtual void OnNetDestroy(const NetObject& object) { (void)object; }
    virtual void OnCall(const NetObject& object, int sender, const std::string& name, const CallArgs& args)
    {
        (void)object, (void)sender, (void)name, (void)args;
    }
    virtual void OnRequestFailed(const std::string& request, int code, const std::string& reason) { (void)request, (void)code, (void)reason; }
};

// The room-based multiplayer service the game calls. Commands may be given at any time on the
// main loop; what they bring back (and anything the others do) reaches the state below and the
// listeners only inside Service(), once per frame. The exceptions are the device's own doings,
// which apply at once: its property writes, its objects, leaving and disconnecting (after which
// the connection, room and other players read false and empty).
class RoomService
{
public:
    virtual ~RoomService() = default;

    virtual void Connect(const std::string& appId, const std::string& version) = 0;
    virtual void Disconnect() = 0;
    virtual void JoinLobby(const std::string& lobby = "default") = 0;
    virtual void LeaveLobby() = 0;
    virtual void JoinRandomRoom() = 0;
    virtual void JoinOrCreateRoom(const std::string& name, const RoomOptions& options) = 0;
    virtual void LeaveRoom() = 0;
    // Closes the room to new joins.
    virtual void CloseRoom() = 0;
    virtual void SetLocalPlayerName(const std::string& name) = 0;

    virtual void SetRoomProperties(const PropertyChanges& changes) = 0;
    virtual void SetLocalPlayerProperties(const PropertyChanges& changes) = 0;
    // Once the room property reads this value it keeps it for as long as the device is in the room.
    virtual void KeepRoomPropertyOnce(const std::string& key, int value) = 0;

    // The object exists here at once (view 0 when not in a room); its copies follow on the others.
    virtual NetObject Instantiate(const std::string& templateName, const std::string& scene, std::vector<double> pos = {}) = 0;
    virtual void Destroy(int view) = 0;
    // To every other device of the room, through a live view; dropped when not connected.
    virtual void Call(int view, const std::string& name, const CallArgs& args) = 0;

    // Which templates another device may make here, per scene of this device; each at most once
    // per actor. With no rule at all, anything goes.
    virtual void AllowInstantiation(const std::string& scene, const std::string& templateName) = 0;

    // The scene gate: dispatch holds from a scene change request until the new scene has started;
    // an unloading scene takes its own networked objects with it.
    virtual void SetSceneChangeProbe(std::function<bool()> changeRequested) = 0;
    virtual void SceneUnloading(const std::string& scene) = 0;
    virtual void SceneStarted(const std::string& scene) = 0;

    // Once per frame on the main loop.
    virtual void Service() = 0;

    virtual void AddListener(RoomListener& listener) = 0;
    virtual void RemoveListener(RoomListener& listener) = 0;

    virtual RoomConnection Connection() const = 0;
    bool IsConnected() const { return Connection() == RoomConnection::Connected; }
    virtual bool InLobby() const = 0;
    virtual bool InRoom() const = 0;
    virtual bool IsMasterClient() const = 0;
    virtual std::string RoomName() const = 0;
    virtual bool RoomIsOpen() const = 0;
    virtual std::optional<RoomPlayer> LocalPlayer() const = 0;
    // The others in the room by actor number, lowest first.
    virtual std::vector<RoomPlayer> OtherPlayers() const = 0;
    virtual std::optional<int> RoomProperty(const std::string& key) const = 0;
    virtual std::vector<NetObject> Objects() const = 0;
};
}
