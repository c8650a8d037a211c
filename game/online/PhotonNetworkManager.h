#pragma once

#include "engine/core/Component.h"
#include "platform/rooms/RoomService.h"

#include <string>

namespace pq
{
class OnLineStageManager;

// The connection manager of "MultiOnLineScene": it takes the device into a room of two (connect,
// lobby, random join or a new room), has the match controller make the device's networked
// player once the room is ready, blinks the status text meanwhile and turns a pause into a lost
// match. It sets no time-out: every wait lasts until its condition holds or the player leaves.
class PhotonNetworkManager : public Component, public platform::RoomListener
{
public:
    std::string versionName = "2.0";
    Handle<OnLineStageManager> stageManager;
    Handle<Node> textParent;
    std::string statusTextTemplate = "Hud/FlagName";

    bool MarkForLose() const { return markForLose; }
    void SetMarkForLose() { markForLose = true; }
    int JoinState() const { return joinState; }
    void SetJoinState(int state) { joinState = state; }
    int PlayerIndex() const { return playerIndex; }

    void OnCreate() override;
    void OnDestroy() override;
    void OnAppPause(bool paused) override;
    void OnAppFocus(bool focused) override;

    void ExitPhoton();
    void LaunchGame();

    void OnConnectedToMaster() override;
    void OnJoinedLobby() override;
    void OnJoinRandomFailed(int code, const std::string& reason) override;
    void OnCreatedRoom() override;
    void OnJoinedRoom() override;

private:
    Routine ConnectingRoutine();
    Routine CreateRoutine();
    void ConnectOrJoinLobby();
    void StartStatusRoutine();
    void SetPlayerName();

    int playerIndex = 0;
    int joinState = 0;
    bool markForLose = false;
    RoutineHandle statusRoutine;
    platform::RoomService* listening = nullptr;
};
}
