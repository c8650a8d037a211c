#pragma once

#include "game/data/GameEnumerations.h"
#include "game/data/StageDO.h"
#include "game/online/OResultPopup.h"

#include <string>

namespace pq
{
class BoosterButtonUI;
class ColorPointsUI;
class Flag;
class Node;

// What an online mechanic needs of the match it plays in: the room's view of both players, the
// own player's messages, the match's record and parents, and the heads-up. The match controller
// provides it; everything read from the opponent is the other device's word and is checked by
// the mechanic before use.
class OnlineMatchPort
{
public:
    virtual ~OnlineMatchPort() = default;

    // The room.
    virtual bool OpponentInRoom() const = 0;
    virtual int OpponentScore() const = 0;
    virtual int OpponentFinishedTurn() const = 0;
    virtual int OwnFinishedTurn() const = 0;
    // The application was paused during the match.
    virtual bool MarkForLose() const = 0;
    // The own connection to the room service was lost.
    virtual bool ConnectionLost() const { return false; }
    virtual void PublishScore(int score) = 0;
    virtual void SendLifes(int lifes) = 0;
    virtual void SetFinishedTurn(int turn) = 0;
    virtual void SendPirateFlag() = 0;
    // Leaves the room and the lobby and closes the connection, when connected.
    virtual void LeaveRoom() = 0;
    // The opponent's finished-turn value: the lost-colour race ends both runs from one device.
    virtual void SetOponentFinishedTurn(int) {}
    // Shakes the opponent's avatar on its track.
    virtual void SendShake() {}

    // The match.
    virtual const StageDO& StageData() const = 0;
    virtual Node* FlagParent() const = 0;
    virtual Node* PaletteParent() const = 0;
    virtual Node* CanvasPopups() const = 0;
    virtual ColorPointsUI* ColorPointsWidget() const { return nullptr; }
    // The opponent's avatar flag and statistics, the fireworks and the home and rematch actions.
    virtual OnlineResultData ResultShown() const = 0;
    virtual double LoseDelay() const { return 1.5; }
    virtual double NextFlagDelay() const { return 0.5; }
    // The memory rounds: the last flag of a round leaves before the next preview, and the preview
    // closes before the round's first flag comes.
    virtual double HideFlagDelay() const { return 0.5; }
    virtual double CloseMemoryPopupDelay() const { return 0.5; }
    // The template of a memory round's preview.
    virtual std::string RoundMemoryPopupTemplate() const { return "ORoundMemoryPopup"; }
    // The template of the frame a pirate flag wears; empty for none.
    virtual std::string PirateFlagFrame() const { return {}; }

    // The heads-up.
    virtual void UpdateBoosterUI(INGAMEBOOSTERTYPE, int) {}
    virtual void StartBoosterEffect(INGAMEBOOSTERTYPE, int) {}
    virtual void ClearBoosterUI(INGAMEBOOSTERTYPE, int, bool) {}
    virtual void SetupLifes(int) {}
    virtual void SetupStartTime(float) {}
    virtual void EnableFlagName(const Flag&) {}
    virtual void DisableFlagName() {}
    virtual void StopCountDownForLose() {}
    virtual void ShowWaitingText() {}
    virtual void DestroyWaitingText() {}
    virtual void PaintInGrayMainFlag() {}
    virtual void PaintInGrayOponentFlag() {}
    virtual void CloseSettingsPopup() {}
    virtual void PlayGetBoosterSound() {}
    virtual void ShowFlagsLeftAlert(int, bool) {}
    virtual void ShowPirateAlert() {}
    virtual void EnableColorPointsUI() {}
    virtual void StartCountDownForLose(float) {}
    virtual void RemoveLife(int) {}
    virtual void UpdateLifes(int) {}
    // The template of the which-flag question's pirate mark; empty for none.
    virtual std::string PirateFlagFrameWichFlag() const { return {}; }
    // The count-down over a memory round's preview.
    virtual void CreateCountDown(float) {}
    virtual BoosterButtonUI* BoosterButton(INGAMEBOOSTERTYPE) const { return nullptr; }
    // The marker over a highlighted region with the canvas it goes on; empty or null for none.
    virtual std::string TargetedZoneTemplate() const { return {}; }
    virtual Node* MainCanvas() const { return nullptr; }
};
}
