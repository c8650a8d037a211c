/*
 * Pairs two players in the background while the stage map is on show. Service callbacks carry the
 * device through the connection, the map's lobby and a random join or a new room. Once in the
 * room, the device makes its pairing object, and a routine waits for the opponent's flag before it
 * opens the invasion popup. The popup's callback starts the move to the match scene and sets
 * handedOver, which tells OnDestroy to keep the room.
 */
#include "game/online/PhotonNetworkWorldManager.h"

#include "engine/core/Device.h"
#include "engine/core/Node.h"
#include "game/frame/LoadingPopup.h"
#include "game/online/InvasionPopup.h"
#include "game/online/NetworkObjects.h"
#include "game/online/OnLineStageManager.h"
#include "game/online/OnlineRoom.h"
#include "game/online/RCPWorld.h"

namespace pq
{
void PhotonNetworkWorldManager::OnCreate()
{
    listening = OnlineRoom::Service(GetDevice());
    if (!listening)
    {
        return;
    }
    listening->AddListener(*this);
    if (listening->IsConnected())
    {
        joinState = 1;
        // The lobby name keeps map pairing apart from PhotonNetworkManager, which joins a lobby
        // without naming one; each join in this class has to pass it.
        listening->JoinLobby(std::string(lobbyName));
    }
    else
    {
        listening->Connect(OnlineRoom::appId, versionName);
    }
}

void PhotonNetworkWorldManager::OnDestroy()
{
    platform::RoomService* rooms = OnlineRoom::Service(GetDevice());
    if (listening && rooms == listening)
    {
        listening->RemoveListener(*this);
        // After a handover the match goes on in this same room, so it is left only when the map
        // ends for another reason.
        if (!handedOver && rooms->IsConnected())
        {
            if (rooms->InRoom())
            {
                rooms->LeaveRoom();
            }
            rooms->LeaveLobby();
        }
    }
    listening = nullptr;
}

void PhotonNetworkWorldManager::OnAppPause(bool paused)
{
    platform::RoomService* rooms = OnlineRoom::Service(GetDevice());
    if (paused && rooms && rooms->IsConnected())
    {
        rooms->LeaveRoom();
        rooms->LeaveLobby();
        rooms->Disconnect();
    }
    markForLose = true;
}

void PhotonNetworkWorldManager::OnAppFocus(bool focused)
{
    platform::RoomService* rooms = OnlineRoom::Service(GetDevice());
    // Once markForLose is set, regained focus starts no new search on this object.
    if (!focused || markForLose || !rooms || rooms->InRoom())
    {
        return;
    }
    if (rooms->IsConnected())
    {
        joinState = 1;
        rooms->JoinLobby(std::string(lobbyName));
    }
    else if (rooms->Connection() == platform::RoomConnection::Disconnected)
    {
        rooms->Connect(OnlineRoom::appId, versionName);
    }
}

void PhotonNetworkWorldManager::OnConnectedToMaster()
{
    if (listening)
    {
        listening->JoinLobby(std::string(lobbyName));
    }
}

void PhotonNetworkWorldManager::OnJoinedLobby()
{
    joinState = 1;
    if (listening && !listening->InRoom())
    {
        listening->JoinRandomRoom();
    }
}

void PhotonNetworkWorldManager::OnJoinRandomFailed(int, const std::string&)
{
    if (listening)
    {
        platform::RoomOptions options = OnlineRoom::MatchRoomOptions();
        // The new room must be in the lobby where other maps search, or their random join would
        // not find it.
        options.lobby = std::string(lobbyName);
        listening->JoinOrCreateRoom(OnlineRoom::NewRoomName(), options);
    }
}

void PhotonNetworkWorldManager::OnCreatedRoom()
{
    playerIndex = 1;
}

void PhotonNetworkWorldManager::OnJoinedRoom()
{
    NetworkObjects* objects = GetNode().GetComponent<NetworkObjects>();
    Node* node = objects ? objects->Create(std::string(RCPWorld::templateName)) : nullptr;
    // Without the component or the template the handle is empty, and the routine below never opens
    // the popup.
    rcpWorld = Handle<RCPWorld>(node ? node->GetComponent<RCPWorld>() : nullptr);
    StartRoutine([this] { return LoadSceneWhenReady(); });
}

Routine PhotonNetworkWorldManager::LoadSceneWhenReady()
{
    co_await Until([this] {
        platform::RoomService* rooms = OnlineRoom::Service(GetDevice());
        return rooms && OnlineRoom::Opponent(*rooms);
    });
    // An avatar without painted regions does not count: it may be one refused on its way here.
    co_await Until([this] {
        RCPWorld* world = rcpWorld.Get();
        return world && world->oponentFlag && !world->oponentFlag->FlagPaths().empty();
    });
    Node* node = GetDevice().Instantiate(invasionTemplate, canvasParent.Get());
    if (InvasionPopup* popup = node ? node->GetComponent<InvasionPopup>() : nullptr)
    {
        // The flag was checked by the wait just above and nothing suspends in between, so it can
        // be read here without another test.
        popup->SetupPopup(BindToOwner(this, [](PhotonNetworkWorldManager& manager) { manager.HandlerScene(); }), *rcpWorld->oponentFlag);
    }
}

void PhotonNetworkWorldManager::HandlerScene()
{
    // Must be set before this component is destroyed, since OnDestroy reads it to decide about the
    // room.
    handedOver = true;
    LoadingPopup::RequestTransition(GetDevice(), OnLineStageManager::sceneName);
    GetDevice().Destroy(this);
}
}
