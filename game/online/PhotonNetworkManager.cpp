/*
 * Takes one device from no connection into a match room, mostly through callbacks of the room
 * service: a connection leads to the lobby, the lobby to a random join, and a failed join to a new
 * room. The device that creates the room waits in a routine until the other one is ready, while
 * the device that joins makes its player at once. joinState chooses the status text and ends its
 * routine at any value but 0 and 1. playerIndex is the player number this device has claimed, with
 * 0 for none.
 */
#include "game/online/PhotonNetworkManager.h"

#include "engine/core/Device.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/ui/Text.h"
#include "game/data/EnumNames.h"
#include "game/data/LocalizationManager.h"
#include "game/online/OnLinePlayer.h"
#include "game/online/OnLineStageManager.h"
#include "game/online/OnlineRoom.h"
#include "game/stage/FlagNameTextUI.h"

namespace pq
{
void PhotonNetworkManager::OnCreate()
{
    listening = OnlineRoom::Service(GetDevice());
    if (!listening)
    {
        Log::Warning("online: this game has no room service; no match can be found");
        return;
    }
    // Listening starts before Connect or JoinLobby, so none of their callbacks can be missed.
    listening->AddListener(*this);
    if (!listening->IsConnected())
    {
        listening->Connect(OnlineRoom::appId, versionName);
    }
    else if (listening->InRoom())
    {
        // A device can arrive already in a room, as after the stage map's pairing. State 2 makes
        // the status routine started below end at its first check, without showing a text.
        joinState = 2;
        LaunchGame();
    }
    else
    {
        joinState = 1;
        listening->JoinLobby();
    }
    StartStatusRoutine();
}

void PhotonNetworkManager::OnDestroy()
{
    // The kept pointer is only compared until the device confirms that it still has this very
    // service; one that was replaced or removed is not touched.
    if (listening && OnlineRoom::Service(GetDevice()) == listening)
    {
        listening->RemoveListener(*this);
    }
    listening = nullptr;
}

void PhotonNetworkManager::StartStatusRoutine()
{
    // One status text at a time: a second routine would blink over the first.
    if (statusRoutine.Running())
    {
        return;
    }
    statusRoutine = StartRoutine([this] { return ConnectingRoutine(); });
}

void PhotonNetworkManager::OnAppPause(bool paused)
{
    platform::RoomService* rooms = OnlineRoom::Service(GetDevice());
    if (paused && rooms && rooms->IsConnected())
    {
        rooms->LeaveRoom();
        rooms->LeaveLobby();
        ExitPhoton();
    }
    markForLose = true;
}

void PhotonNetworkManager::OnAppFocus(bool focused)
{
    platform::RoomService* rooms = OnlineRoom::Service(GetDevice());
    // Inert once paired or in a room: joining the lobby from a room would leave the opponent waiting.
    if (!focused || markForLose || !rooms || joinState == 2 || rooms->InRoom() || (stageManager.Get() && stageManager->StageDynamic()))
    {
        return;
    }
    ConnectOrJoinLobby();
    StartStatusRoutine();
}

// The caller must have checked that there is a room service. While a connection is still being
// made neither branch runs; OnConnectedToMaster then joins the lobby.
void PhotonNetworkManager::ConnectOrJoinLobby()
{
    platform::RoomService* rooms = OnlineRoom::Service(GetDevice());
    if (rooms->IsConnected())
    {
        joinState = 1;
        rooms->JoinLobby();
    }
    else if (rooms->Connection() == platform::RoomConnection::Disconnected)
    {
        rooms->Connect(OnlineRoom::appId, versionName);
    }
}

void PhotonNetworkManager::ExitPhoton()
{
    platform::RoomService* rooms = OnlineRoom::Service(GetDevice());
    // Every state but Disconnected is ended here, so a connection still being made is dropped as
    // well.
    if (rooms && rooms->Connection() != platform::RoomConnection::Disconnected)
    {
        rooms->Disconnect();
    }
}

void PhotonNetworkManager::LaunchGame()
{
    platform::RoomService* rooms = OnlineRoom::Service(GetDevice());
    OnLineStageManager* manager = stageManager.Get();
    if (!rooms || !manager)
    {
        return;
    }
    // The entry for a device that is in a room already: the master client becomes player 1 and the
    // other device player 2, so the two never claim the same number while the room has one master.
    if (rooms->IsMasterClient())
    {
        playerIndex = 1;
        manager->InstantiatePlayer(1);
    }
    else if (playerIndex == 0)
    {
        playerIndex = 2;
        manager->InstantiatePlayer(2);
        SetPlayerName();
    }
}

void PhotonNetworkManager::OnConnectedToMaster()
{
    if (listening)
    {
        listening->JoinLobby();
    }
}

void PhotonNetworkManager::OnJoinedLobby()
{
    joinState = 1;
    // A lobby callback that arrives while the device is in a room must not start another join.
    if (listening && !listening->InRoom())
    {
        listening->JoinRandomRoom();
    }
}

void PhotonNetworkManager::OnJoinRandomFailed(int, const std::string&)
{
    if (listening)
    {
        listening->JoinOrCreateRoom(OnlineRoom::NewRoomName(GetDevice().GetRandom()), OnlineRoom::MatchRoomOptions());
    }
}

void PhotonNetworkManager::OnCreatedRoom()
{
    // The index has to be claimed here: were it still 0, a following OnJoinedRoom would make this
    // device player 2.
    playerIndex = 1;
    StartRoutine([this] { return CreateRoutine(); });
}

void PhotonNetworkManager::OnJoinedRoom()
{
    if (playerIndex != 0)
    {
        return;
    }
    playerIndex = 2;
    if (OnLineStageManager* manager = stageManager.Get())
    {
        manager->InstantiatePlayer(2);
    }
    SetPlayerName();
}

void PhotonNetworkManager::SetPlayerName()
{
    if (platform::RoomService* rooms = OnlineRoom::Service(GetDevice()))
    {
        rooms->SetLocalPlayerName("Player " + std::to_string(playerIndex));
    }
}

// Waits for three things in turn: an opponent in the room, a networked player object on this
// device, and an opponent's finished turn other than -1. A value of 0 is enough for the last step.
// Only then, one second later, is player 1 made.
Routine PhotonNetworkManager::CreateRoutine()
{
    // Each step looks at the other player only while one is there; without one, back to the first.
    for (;;)
    {
        co_await Until([this] {
            platform::RoomService* rooms = OnlineRoom::Service(GetDevice());
            return rooms && OnlineRoom::Opponent(*rooms);
        });
        bool stillThere = true;
        // The opponent leaving also ends this wait; otherwise the routine would hang on a player
        // that will never come. stillThere lives in the coroutine's frame, so the captured
        // reference stays valid across the suspension.
        co_await Until([this, &stillThere] {
            platform::RoomService* rooms = OnlineRoom::Service(GetDevice());
            stillThere = rooms && OnlineRoom::Opponent(*rooms);
            return !stillThere || GetDevice().FindObjectOfType<OnLinePlayer>(true) != nullptr;
        });
        if (!stillThere)
        {
            continue;
        }
        co_await Until([this, &stillThere] {
            platform::RoomService* rooms = OnlineRoom::Service(GetDevice());
            stillThere = rooms && OnlineRoom::Opponent(*rooms);
            return !stillThere || OnlineRoom::OpponentFinishedTurn(*rooms) != -1;
        });
        if (stillThere)
        {
            break;
        }
    }
    co_await Seconds(1);
    if (OnLineStageManager* manager = stageManager.Get())
    {
        manager->InstantiatePlayer(1);
    }
    SetPlayerName();
}

// One round takes four seconds, three with the text and one without. joinState is read only at the
// start of a round, so a text already on show keeps its three seconds after the state has changed.
Routine PhotonNetworkManager::ConnectingRoutine()
{
    LocalizationManager* texts = LocalizationManager::Instance();
    for (;;)
    {
        LOCALIZED_TEXT key;
        if (joinState == 0)
        {
            key = LOCALIZED_TEXT::connecting;
        }
        else if (joinState == 1)
        {
            key = LOCALIZED_TEXT::matching;
        }
        else
        {
            co_return;
        }
        Node* node = GetDevice().Instantiate(statusTextTemplate, textParent.Get());
        FlagNameTextUI* status = node ? node->GetComponent<FlagNameTextUI>() : nullptr;
        if (status && status->mainText.Get())
        {
            status->mainText->text = texts ? texts->GetLocalizedValue(key) : std::string(EnumName(key));
        }
        // The text may be destroyed by something else during the wait, so it is held by a handle
        // and looked up again afterwards.
        const Handle<FlagNameTextUI> shown(status);
        co_await Seconds(3);
        if (FlagNameTextUI* live = shown.Get())
        {
            live->DestroyFloatingText();
        }
        co_await Seconds(1);
    }
}
}
