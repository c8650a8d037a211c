/*
 * Answers an online mechanic's questions and carries out its orders by passing them to the stage
 * manager, the network manager and networked player behind it, or the room service. The manager is
 * checked anew on each call that uses it, so once it is gone an order does nothing and a question
 * gets null, an empty string or a default. The room service is likewise looked up through the
 * device each time. The one answer that mixes sources is the own finished turn, which combines the
 * value stored by SetFinishedTurn with the room's.
 */
#include "game/online/OnLineStageManagerPort.h"

#include "engine/anim/Animator.h"
#include "engine/core/Device.h"
#include "engine/ui/Text.h"
#include "game/frame/PopupIdiom.h"
#include "game/frame/SettingsPopup.h"
#include "game/online/OnLinePathsController.h"
#include "game/online/OnLinePlayer.h"
#include "game/online/OnLineStageManager.h"
#include "game/online/OnlineRoom.h"
#include "game/online/PhotonNetworkManager.h"
#include "game/stage/BoosterButtonUI.h"
#include "game/stage/ColorPointsUI.h"
#include "game/stage/Flag.h"
#include "game/stage/LifesUIController.h"
#include "game/stage/StageManagerServices.h"

#include <algorithm>

namespace pq
{
OnLineStageManagerPort::OnLineStageManagerPort(Device& device, OnLineStageManager& manager) : device(device), manager(&manager)
{
}

bool OnLineStageManagerPort::OpponentInRoom() const
{
    const platform::RoomService* rooms = OnlineRoom::Service(device);
    return rooms != nullptr && OnlineRoom::Opponent(*rooms).has_value();
}

// Zero also stands for no room service, no opponent and no score published yet. Ask OpponentInRoom
// to tell an absent opponent from one who has no points.
int OnLineStageManagerPort::OpponentScore() const
{
    const platform::RoomService* rooms = OnlineRoom::Service(device);
    const auto opponent = rooms != nullptr ? OnlineRoom::Opponent(*rooms) : std::nullopt;
    return opponent ? OnlineRoom::Score(*opponent) : 0;
}

// Yields 1, 0 or -1. Without a service or an opponent it is 0, while -1 can also mean that the
// room has a turn but no value for the opponent.
int OnLineStageManagerPort::OpponentFinishedTurn() const
{
    const platform::RoomService* rooms = OnlineRoom::Service(device);
    return rooms != nullptr ? OnlineRoom::OpponentFinishedTurn(*rooms) : 0;
}

int OnLineStageManagerPort::OwnFinishedTurn() const
{
    // The opponent may have finished the run for both (the lost-colour race), so the room's value
    // counts as well as the one this device wrote.
    const platform::RoomService* rooms = OnlineRoom::Service(device);
    const auto local = rooms != nullptr ? rooms->LocalPlayer() : std::nullopt;
    // The larger value wins. With 1 set here and the room still at -1 the result is 1, and with 0
    // here and 1 in the room it is 1 as well. A lower value set here therefore cannot hide a
    // finish the room holds.
    return local ? std::max(ownFinishedTurn, OnlineRoom::FinishedTurn(*rooms, local->actor)) : ownFinishedTurn;
}

bool OnLineStageManagerPort::MarkForLose() const
{
    const OnLineStageManager* m = manager.Get();
    return m != nullptr && m->networkManager.Get() != nullptr && m->networkManager->MarkForLose();
}

// A missing service counts as a lost connection, unlike the other room questions, which fall back
// to false or 0.
bool OnLineStageManagerPort::ConnectionLost() const
{
    const platform::RoomService* rooms = OnlineRoom::Service(device);
    return rooms == nullptr || !rooms->IsConnected();
}

// Writes straight to the room service, so it works without a networked player. SetLocalScore
// limits the value to 0..maxScore.
void OnLineStageManagerPort::PublishScore(int score)
{
    if (platform::RoomService* rooms = OnlineRoom::Service(device))
    {
        OnlineRoom::SetLocalScore(*rooms, score);
    }
}

void OnLineStageManagerPort::SendLifes(int lifes)
{
    // The networked player can be absent even while the manager is alive. The message is then
    // dropped, not queued for later.
    if (OnLinePlayer* player = manager.Get() != nullptr ? manager->PlayerRPC() : nullptr)
    {
        player->SendLifes(lifes);
    }
}

void OnLineStageManagerPort::SetFinishedTurn(int turn)
{
    // Stored before the player is looked up, so OwnFinishedTurn reports the turn even when there
    // is no networked player to send it. The value is kept as given, without clamping.
    ownFinishedTurn = turn;
    if (OnLinePlayer* player = manager.Get() != nullptr ? manager->PlayerRPC() : nullptr)
    {
        player->SetFinishedTurn(turn);
    }
}

void OnLineStageManagerPort::SendPirateFlag()
{
    if (OnLinePlayer* player = manager.Get() != nullptr ? manager->PlayerRPC() : nullptr)
    {
        player->SendPirateFlag();
    }
}

// Leaves ownFinishedTurn untouched. A mechanic that ends both runs has to call SetFinishedTurn for
// its own side too.
void OnLineStageManagerPort::SetOponentFinishedTurn(int turn)
{
    if (OnLinePlayer* player = manager.Get() != nullptr ? manager->PlayerRPC() : nullptr)
    {
        player->SetOponentFinishedTurn(turn);
    }
}

void OnLineStageManagerPort::SendShake()
{
    if (OnLinePlayer* player = manager.Get() != nullptr ? manager->PlayerRPC() : nullptr)
    {
        player->SendShake();
    }
}

void OnLineStageManagerPort::LeaveRoom()
{
    if (OnLineStageManager* m = manager.Get(); m != nullptr && m->networkManager.Get() != nullptr)
    {
        m->networkManager->ExitPhoton();
    }
}

const StageDO& OnLineStageManagerPort::StageData() const
{
    return manager.Get() != nullptr ? manager->StageData() : fallback;
}

// Null means either that the manager is gone or that its own handle is empty. The other node and
// widget getters work the same way, so callers must check the result.
Node* OnLineStageManagerPort::FlagParent() const
{
    return manager.Get() != nullptr ? manager->flagParent.Get() : nullptr;
}

Node* OnLineStageManagerPort::PaletteParent() const
{
    return manager.Get() != nullptr ? manager->paletteParent.Get() : nullptr;
}

Node* OnLineStageManagerPort::CanvasPopups() const
{
    return manager.Get() != nullptr ? manager->canvasPopups.Get() : nullptr;
}

ColorPointsUI* OnLineStageManagerPort::ColorPointsWidget() const
{
    return manager.Get() != nullptr ? manager->colorPointsUI.Get() : nullptr;
}

// Collects what the popup needs from the manager. The outcome, the statistic changes and the paid
// points are left alone here, because OnlineResultStep::Run fills them in afterwards.
OnlineResultData OnLineStageManagerPort::ResultShown() const
{
    OnlineResultData shown;
    const OnLineStageManager* m = manager.Get();
    if (m == nullptr)
    {
        return shown;
    }
    shown.opponentFlag = m->OponentFlag();
    // Statistics that never arrived read as a new player's.
    shown.opponentStats = m->OponentStats().value_or(Stats{});
    shown.fireworks0 = m->fireworks0;
    shown.fireworks1 = m->fireworks1;
    // The actions run later, when this port or the manager may no longer exist. Each one therefore
    // captures a copy of the handle instead of this or a raw pointer, and checks it again when it
    // is called.
    const Handle<OnLineStageManager> owner = manager;
    shown.exitRoom = [owner] {
        // The network manager is checked at the time of the call as well, since it can go away
        // separately from the stage manager.
        if (OnLineStageManager* live = owner.Get(); live != nullptr && live->networkManager.Get() != nullptr)
        {
            live->networkManager->ExitPhoton();
        }
    };
    shown.goHome = [owner] {
        if (OnLineStageManager* live = owner.Get())
        {
            live->GoHome();
        }
    };
    shown.reMatch = [owner] {
        if (OnLineStageManager* live = owner.Get())
        {
            live->ReMatch();
        }
    };
    return shown;
}

// Without a manager this gives the interface's 1.5. The qualified name is required: a plain
// LoseDelay() would dispatch back to this override and recurse without end. The other delays and
// the memory popup template fall back in the same way.
double OnLineStageManagerPort::LoseDelay() const
{
    return manager.Get() != nullptr ? manager->GetLoseDelay() : OnlineMatchPort::LoseDelay();
}

double OnLineStageManagerPort::NextFlagDelay() const
{
    return manager.Get() != nullptr ? manager->GetNextFlagDelay() : OnlineMatchPort::NextFlagDelay();
}

double OnLineStageManagerPort::HideFlagDelay() const
{
    return manager.Get() != nullptr ? manager->GetHideFlagDelay() : OnlineMatchPort::HideFlagDelay();
}

double OnLineStageManagerPort::CloseMemoryPopupDelay() const
{
    return manager.Get() != nullptr ? manager->GetCloseMemoryPopupDelay() : OnlineMatchPort::CloseMemoryPopupDelay();
}

// Falls back to "ORoundMemoryPopup", so a preview template is still named without a manager.
// PirateFlagFrame falls back to an empty string instead, which means no frame.
std::string OnLineStageManagerPort::RoundMemoryPopupTemplate() const
{
    return manager.Get() != nullptr ? manager->memoryRoundPopupTemplate : OnlineMatchPort::RoundMemoryPopupTemplate();
}

std::string OnLineStageManagerPort::PirateFlagFrame() const
{
    return manager.Get() != nullptr ? manager->pirateFlagFrameTemplate : std::string();
}

void OnLineStageManagerPort::UpdateBoosterUI(INGAMEBOOSTERTYPE booster, int amount)
{
    if (OnLineStageManager* m = manager.Get())
    {
        m->UpdateBoosterUI(booster, amount);
    }
}

void OnLineStageManagerPort::StartBoosterEffect(INGAMEBOOSTERTYPE booster, int amount)
{
    if (OnLineStageManager* m = manager.Get())
    {
        m->StartBoosterEffect(booster, amount);
    }
}

void OnLineStageManagerPort::ClearBoosterUI(INGAMEBOOSTERTYPE booster, int amount, bool forced)
{
    if (OnLineStageManager* m = manager.Get())
    {
        m->ClearBoosterUI(booster, amount, forced);
    }
}

// Gives both players' rows the same starting count. RemoveLife and UpdateLifes change only the own
// row.
void OnLineStageManagerPort::SetupLifes(int lifes)
{
    if (OnLineStageManager* m = manager.Get())
    {
        // The braces copy the two handles into a list that lives for the whole loop. Each row is
        // tested separately, so a missing one does not stop the other from being set up.
        for (const Handle<LifesUIController>& row : {m->lifesUIController, m->oponentLifesUIController})
        {
            if (LifesUIController* live = row.Get())
            {
                live->SetupLifes(lifes);
            }
        }
    }
}

void OnLineStageManagerPort::RemoveLife(int lifes)
{
    if (OnLineStageManager* m = manager.Get(); m != nullptr && m->lifesUIController.Get() != nullptr)
    {
        m->lifesUIController->RemoveLife(lifes);
    }
}

void OnLineStageManagerPort::UpdateLifes(int lifes)
{
    if (OnLineStageManager* m = manager.Get(); m != nullptr && m->lifesUIController.Get() != nullptr)
    {
        m->lifesUIController->UpdateLifes(lifes);
    }
}

// Only the name is passed on, so the manager gets no reference to the flag itself.
void OnLineStageManagerPort::EnableFlagName(const Flag& flag)
{
    if (OnLineStageManager* m = manager.Get())
    {
        m->EnableFlagName(flag.FlagData().Name());
    }
}

void OnLineStageManagerPort::DisableFlagName()
{
    if (OnLineStageManager* m = manager.Get())
    {
        m->DisableFlagName();
    }
}

void OnLineStageManagerPort::StopCountDownForLose()
{
    if (OnLineStageManager* m = manager.Get())
    {
        m->StopCountDownForLose();
    }
}

void OnLineStageManagerPort::StartCountDownForLose(float seconds)
{
    if (OnLineStageManager* m = manager.Get())
    {
        m->StartCountDownForLose(seconds);
    }
}

// Makes the text's node active. DestroyWaitingText is the counterpart that takes it away.
void OnLineStageManagerPort::ShowWaitingText()
{
    if (OnLineStageManager* m = manager.Get(); m != nullptr && m->waitOtherPlayersText.Get() != nullptr)
    {
        m->waitOtherPlayersText->GetNode().SetActive(true);
    }
}

void OnLineStageManagerPort::PaintInGrayMainFlag()
{
    if (OnLineStageManager* m = manager.Get(); m != nullptr && m->onLinePathsController.Get() != nullptr)
    {
        m->onLinePathsController->PaintInGrayMainFlag();
    }
}

void OnLineStageManagerPort::PaintInGrayOponentFlag()
{
    if (OnLineStageManager* m = manager.Get(); m != nullptr && m->onLinePathsController.Get() != nullptr)
    {
        m->onLinePathsController->PaintInGrayOponentFlag();
    }
}

void OnLineStageManagerPort::CloseSettingsPopup()
{
    // The popup is found by the exact name of its node, including the "(Clone)" ending. If the
    // template or the naming of instances changes, this lookup fails silently and the popup stays
    // open.
    if (Node* open = device.Find("SettingsPopup(Clone)"))
    {
        if (auto* popup = open->GetComponent<SettingsPopup>())
        {
            popup->ClosePopupDirectly();
        }
    }
}

// Uses the device's stage services and not the manager, so the sound does not depend on the
// manager being alive.
void OnLineStageManagerPort::PlayGetBoosterSound()
{
    device.Get<StageManagerServices>().PlayGetBoosterSound();
}

void OnLineStageManagerPort::ShowFlagsLeftAlert(int count, bool forced)
{
    if (OnLineStageManager* m = manager.Get())
    {
        m->ShowFlagsLeftAlert(count, forced);
    }
}

void OnLineStageManagerPort::ShowPirateAlert()
{
    if (OnLineStageManager* m = manager.Get())
    {
        m->ShowPirateAlert();
    }
}

void OnLineStageManagerPort::EnableColorPointsUI()
{
    if (OnLineStageManager* m = manager.Get())
    {
        m->EnableColorPointsUI();
    }
}

void OnLineStageManagerPort::CreateCountDown(float seconds)
{
    if (OnLineStageManager* m = manager.Get())
    {
        m->CreateCountDown(seconds);
    }
}

// With an Animator on the text's own node, this only fires the "Destroy" trigger and leaves the
// node active for the animation to play. Without one the node is hidden at once. No text means
// there is nothing to do.
void OnLineStageManagerPort::DestroyWaitingText()
{
    OnLineStageManager* m = manager.Get();
    Text* text = m != nullptr ? m->waitOtherPlayersText.Get() : nullptr;
    if (text == nullptr)
    {
        return;
    }
    if (auto* animator = text->GetNode().GetComponent<Animator>())
    {
        animator->SetTrigger("Destroy");
    }
    else
    {
        text->GetNode().SetActive(false);
    }
}

BoosterButtonUI* OnLineStageManagerPort::BoosterButton(INGAMEBOOSTERTYPE booster) const
{
    return manager.Get() != nullptr ? manager->BoosterButton(booster) : nullptr;
}

// An empty string means no marker. The template and MainCanvas are separate answers, so a caller
// placing a marker needs to check both.
std::string OnLineStageManagerPort::TargetedZoneTemplate() const
{
    return manager.Get() != nullptr ? manager->targetedZoneTemplate : std::string();
}

Node* OnLineStageManagerPort::MainCanvas() const
{
    return manager.Get() != nullptr ? manager->mainCanvas.Get() : nullptr;
}
}
