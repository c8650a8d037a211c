#pragma once

#include "engine/core/Component.h"
#include "platform/rooms/RoomService.h"

#include <string>
#include <string_view>

namespace pq
{
class RCPWorld;

// The stage map's pairing: unseen by the player it connects, finds or opens a room in the map's
// own lobby and makes the pairing object; once the opponent's avatar has come through it, the
// invasion notice counts down and takes both players into the match inside that room. A map
// left without that handover leaves the room and the lobby, so no one waits for a player gone.
class PhotonNetworkWorldManager : public Component, public platform::RoomListener
{
public:
    static constexpr std::string_view lobbyName = "map";

    Handle<Node> canvasParent;
    std::string versionName = "2.0";
    std::string invasionTemplate = "InvasionPopup";

    int PlayerIndex() const { return playerIndex; }
    int JoinState() const { return joinState; }
    bool MarkForLose() const { return markForLose; }

    void OnCreate() override;
    void OnDestroy() override;
    void OnAppPause(bool paused) override;
    void OnAppFocus(bool focused) override;

    void OnConnectedToMaster() override;
    void OnJoinedLobby() override;
    void OnJoinRandomFailed(int code, const std::string& reason) override;
    void OnCreatedRoom() override;
    void OnJoinedRoom() override;

private:
    Routine LoadSceneWhenReady();
    void HandlerScene();

    int playerIndex = 0;
    int joinState = 0;
    bool markForLose = false;
    bool handedOver = false;
    Handle<RCPWorld> rcpWorld;
    platform::RoomService* listening = nullptr;
};
}
