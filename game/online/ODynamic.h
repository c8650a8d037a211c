#pragma once

#include "engine/core/Component.h"
#include "game/data/GameEnumerations.h"
#include "game/data/Stats.h"
#include "game/stage/Dynamic.h"
#include "game/stage/Flag.h"
#include "game/stage/Palette.h"

#include <vector>

namespace pq
{
class OnLineStageManager;

// Base of the online mechanics: the component the match controller attaches to its own node
// when play begins, chosen by the match's level type. It holds one run over the twelve shared
// flags: lives, boosters (the pirate flag included), the waits for the opponent and the result.
// The controller reaches a mechanic only through the slots below; the run itself is the
// mechanic's. Not derived from the single-player base: nothing here saves a stage result.
class ODynamic : public Component
{
public:
    // The start-up; mechanics that replace it call it first.
    void OnStart() override;
    virtual void PrepareGame();
    virtual void WildCardBooster();
    virtual void HintBooster();
    virtual void RocketBooster();
    // Sends the pirate flag to the opponent when one is held; no mechanic replaces it.
    virtual void PirateBooster();
    virtual void Reset();
    virtual void CreatePalette();
    virtual void CreateNextFlag();
    virtual FLAG_DIFICULTY GetCurrentDificulty() const;
    virtual void ContinuePlaying();
    virtual void AddStats();
    virtual void Pause();

    // The opponent's pirate flag arrived; a second arrival changes nothing.
    void ActivatePirateFlag() { pirateFlagWaiting = true; }
    void ShowResult();
    void ResetBoosters();

    GAME_STATE GameState() const { return gameState; }
    void SetGameState(GAME_STATE state) { gameState = state; }
    Flag* CurrentFlag() const { return currentFlag.Get(); }
    Palette* CurrentPalette() const { return currentPalette.Get(); }
    int Lifes() const { return lifes; }
    int OponentLifes() const { return oponentLifes; }
    void SetOponentLifes(int value) { oponentLifes = value; }
    bool PirateFlagWaiting() const { return pirateFlagWaiting; }
    int ColorPoints() const { return colorPoints; }
    const std::vector<StatDO>& StatsAdquired() const { return statsAdquired; }
    int PhotonRound() const { return photonRound; }

protected:
    Handle<OnLineStageManager> managerStage;
    GAME_STATE gameState = GAME_STATE::WaitingForPopup;
    Handle<Flag> currentFlag;
    Handle<Palette> currentPalette;
    std::vector<FLAG_TYPE> flagsLeft;
    int lifes = 0;
    int oponentLifes = 0;
    int succesFlagCount = 0;
    std::vector<Handle<Flag>> flagMemory;
    bool timeMode = false;
    float timeLeft = 0;
    int currentRound = 1;
    int photonRound = 1;
    std::vector<FLAG_TYPE> completedFlags;
    std::vector<FLAG_TYPE> viewedFlags;
    std::vector<FLAG_TYPE> wildFlags;
    std::vector<FLAG_TYPE> pirateFlags;
    int hintBoosterAmount = 0;
    int rocketBoosterAmount = 0;
    int wildBoosterAmount = 0;
    int pirateBoosterAmount = 0;
    bool pirateFlagWaiting = false;
    std::vector<StatDO> statsAdquired;
    int colorPoints = 0;
};
}
