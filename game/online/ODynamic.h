#pragma once

#include "engine/core/Component.h"
#include "game/data/GameEnumerations.h"
#include "game/online/OnlineResultStep.h"
#include "game/online/OnlineRunRules.h"
#include "game/stage/Dynamic.h"

#include <functional>
#include <optional>
#include <vector>

namespace pq
{
class Flag;
class OnlineMatchPort;
class Palette;

// The common base of the online mechanics: one run over the match's shared flags. It holds the
// run's state and gives the start-up (flag queue, booster pack), the lose rule, the boosters and
// the pirate flag, the draws of wild and pirate flags, flag and palette creation, pause and
// resume, the watcher for the opponent leaving, one end per run, the wait for the opponent and
// the result. The match controller attaches one subclass, hands it the match's port and sets
// `Playing`.
class ODynamic : public Component
{
public:
    OnlineMatchPort* port = nullptr;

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

    GAME_STATE GameState() const { return gameState; }
    void SetGameState(GAME_STATE state) { gameState = state; }
    int Lifes() const { return lifes; }
    int OponentLifes() const { return oponentLifes; }
    // The opponent's lives from the room, kept within 0 and the stage's amount.
    void SetOponentLifes(int value);
    int ColorPoints() const { return colorPoints; }
    const std::vector<StatDO>& StatsAdquired() const { return result.StatsAdquired(); }
    LEVELTYPE Mechanic() const;

    void OnStart() override;

    virtual void PrepareGame();
    virtual void WildCardBooster();
    virtual void HintBooster();
    virtual void RocketBooster();
    void PirateBooster();
    virtual void Reset();
    virtual void CreatePalette();
    virtual void CreateNextFlag();
    virtual FLAG_DIFICULTY GetCurrentDificulty() const;
    virtual void ContinuePlaying();
    virtual void AddStats();
    virtual void Pause();
    // The pause popup's resume: what the pause hid comes back and the interrupted state returns;
    // delayed steps that fell due meanwhile run now.
    virtual void Resume();

    void SetupStartBooster();
    void SetupBoosterAmount();
    void ReadLoseCondition();
    bool IsWildCardAvaiable() const { return true; }
    // A wild or pirate flag of the difficulty, or none when no flag is eligible (logged).
    std::optional<FLAG_TYPE> GetWildRandomFlag(FLAG_DIFICULTY difficulty);
    std::optional<FLAG_TYPE> GetPirateRandomFlag(FLAG_DIFICULTY difficulty);
    void RemoveWildFlagOfViewed();
    void ResetBoosters();
    void ShowResult();
    void ActivatePirateFlag();
    // Runs the action after the seconds unless the run has ended by then; due during a pause, it
    // runs at the resume.
    void LineTimeDelayer(std::function<void()> action, double seconds);

    // The run's end, once: the finished-turn value is written and the wait for the opponent starts.
    void EndRun();
    bool RunEnded() const { return runEnded; }
    bool Paused() const { return paused; }
    bool ResultShownOnce() const { return result.Done(); }
    // A flag completed; a pirate flag never counts in the published score.
    void CompleteFlag(FLAG_TYPE flag, bool pirate);
    int PublishedScore() const { return runScore.Published(); }
    // Whether the opponent still counts as present (it leaves the room, or stops moving).
    bool OpponentPresent() const;

protected:
    // The wait for the opponent of the which-flag, memory and one-colour mechanics; the others
    // adjust it through the hooks below.
    virtual Routine WaitForOtherPlayers();
    virtual void AfterPirateCleared() {}
    Routine OnLeaveOtherPlayers();
    // A frame of the stall guard while this run waits; true when the opponent is given up.
    bool WatchForStall();

    int colorPoints = 0;
    OnlineRunScore runScore;

private:
    GAME_STATE stateBeforePause = GAME_STATE::WaitingForPopup;
    bool paused = false;
    bool runEnded = false;
    bool opponentGivenUp = false;
    std::vector<std::function<void()>> dueWhilePaused;
    OnlineResultStep result;
    OpponentStallGuard stallGuard;
    RoutineHandle waitRoutine;
};
}
