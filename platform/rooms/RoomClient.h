#pragma once

#include "platform/rooms/RoomService.h"
#include "server/FrameCodec.h"

#include <deque>
#include <mutex>
#include <set>

namespace pq::platform
{
// The part of a room service client that does not depend on how frames travel: the state the game
// reads, the echo rules of property writes, the scene gate of dispatch and the checks on what other
// devices send. A transport (a socket on a worker thread, or the in-process hub) hands it frames
// and link events from any thread through Receive/LinkUp/LinkDown; they take effect in Service().
class RoomClient : public RoomService
{
public:
    using Clock = std::function<double()>;
    // An instantiation waits this long for its sender's scene before it is dropped.
    static constexpr double kInstantiationWaitSeconds = 15;

    explicit RoomClient(Clock clock = {});
    ~RoomClient() override;

    // From the transport, on any thread, tagged with the link they belong to: what an old link
    // (one closed by Disconnect) still delivers is dropped.
    void Receive(uint64_t link, rooms::Json frame);
    void LinkUp(uint64_t link);
    void LinkDown(uint64_t link, std::string reason);

    void Connect(const std::string& appId, const std::string& version) override;
    void Disconnect() override;
    void JoinLobby(const std::string& lobby = "default") override;
    void LeaveLobby() override;
    void JoinRandomRoom() override;
    void JoinOrCreateRoom(const std::string& name, const RoomOptions& options) override;
    void LeaveRoom() override;
    void CloseRoom() override;
    void SetLocalPlayerName(const std::string& name) override;
    void SetRoomProperties(const PropertyChanges& changes) override;
    void SetLocalPlayerProperties(const PropertyChanges& changes) override;
    void KeepRoomPropertyOnce(const std::string& key, int value) override;
    NetObject Instantiate(const std::string& templateName, const std::string& scene, std::vector<double> pos = {}) override;
    void Destroy(int view) override;
    void Call(int view, const std::string& name, const CallArgs& args) override;
    void AllowInstantiation(const std::string& scene, const std::string& templateName) override;
    void SetSceneChangeProbe(std::function<bool()> changeRequested) override;
    void SceneUnloading(const std::string& scene) override;
    void SceneStarted(const std::string& scene) override;
    void Service() override;
    void AddListener(RoomListener& listener) override;
    void RemoveListener(RoomListener& listener) override;

    RoomConnection Connection() const override { return connection; }
    bool InLobby() const override { return inLobby; }
    bool InRoom() const override { return room.has_value(); }
    bool IsMasterClient() const override { return room && room->master == room->actor; }
    std::string RoomName() const override { return room ? room->name : std::string(); }
    bool RoomIsOpen() const override { return room && room->open; }
    std::optional<RoomPlayer> LocalPlayer() const override;
    std::vector<RoomPlayer> OtherPlayers() const override;
    std::optional<int> RoomProperty(const std::string& key) const override;
    std::vector<NetObject> Objects() const override;

protected:
    // The transport: open (and keep trying) a link, close it, send one frame.
    virtual void OpenLink(uint64_t link) = 0;
    virtual void CloseLink() = 0;
    virtual void Transmit(const rooms::Json& frame) = 0;
    // Called at the top of every Service(): the main loop is alive.
    virtual void OnService() {}

private:
    struct Inbound
    {
        enum class Kind
        {
            Frame,
            Up,
            Down
        } kind;
        rooms::Json frame;
        std::string reason;
    };

    struct RoomState
    {
        std::string name;
        int actor = 0;
        int master = 0;
        bool open = true;
        std::map<int, RoomPlayer> players;
        RoomProperties props;
        std::map<int, NetObject> objects;
        // Keys of own writes not yet echoed, with the sequence of the latest.
        std::map<std::string, int, std::less<>> pendingRoom;
        std::map<std::string, int, std::less<>> pendingPlayer;
        std::map<std::string, int, std::less<>> kept;
        int nextView = 1;
    };

    // False when the message must wait (the scene gate); true once it is used or dropped.
    bool Dispatch(const rooms::Json& frame);
    void Apply(const rooms::Json& frame);
    void OnJoined(const rooms::Json& frame);
    void OnProps(const rooms::Json& frame);
    void OnPlayerProps(const rooms::Json& frame);
    bool OnInstantiated(const rooms::Json& frame);
    void OnRemoteCall(const rooms::Json& frame);
    void Lose(const std::string& reason);
    void ResetState();
    void Send(rooms::Json frame);
    bool Held() const;
    void Notify(const std::function<void(RoomListener&)>& call);
    bool Kept(const std::string& key, std::optional<int> value) const;

    Clock clock;
    mutable std::mutex inboxMutex;
    std::vector<Inbound> inbox;
    std::deque<Inbound> pending;
    uint64_t currentLink = 0;

    RoomConnection connection = RoomConnection::Disconnected;
    std::string appId;
    std::string version;
    bool inLobby = false;
    std::optional<RoomState> room;
    // After LeaveRoom, frames of the room left are ignored until the server confirms.
    bool leaving = false;
    int seq = 0;

    std::map<std::string, std::set<std::string>> allowedTemplates;
    std::function<bool()> changeRequested;
    bool sceneSwitching = false;
    std::string activeScene;
    std::optional<double> stalledSince;

    std::vector<RoomListener*> listeners;
    std::vector<std::string> localNotices;
};
}
