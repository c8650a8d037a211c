#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "game/data/GameEnumerations.h"
#include "game/data/Stats.h"
#include "game/online/OnlineMatchPort.h"
#include "game/online/OnlineResultStep.h"
#include "game/online/OnlineRunRules.h"
#include "game/stage/Dynamic.h"
#include "game/stage/Flag.h"
#include "game/stage/Palette.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace pq
{
class OnLineStageManager;

// A move a player could make now, for the development bot: taps in canvas points, in order (a
// colour, then a region; or one answer), and whether the move is a right one.
struct AutoPlayMove
{
    std::vector<Vec2> taps;
    bool right = true;
};

// Base of the online mechanics: the component the match controller attaches to its own node
// when play begins, chosen by the match's level type. It holds one run over the twelve shared
// flags: lives, boosters (the pirate flag included), the waits for the opponent and the result.
// The controller reaches a mechanic only through the slots below; the run itself is the
// mechanic's. Not derived from the single-player base: nothing here saves a stage result.
// What the run needs of the match (the room, the parents, the heads-up) comes through `port`,
// which the controller sets before the start-up.
class ODynamic : public Component
{
public:
    // The inactivity rule of the mechanics that use it: once the opponent is done, this many
    // seconds without a completed flag start the mechanic's count-down to the run's end.
    static constexpr double startTurnCD = 3;

    OnlineMatchPort* port = nullptr;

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
    // The statistic changes of this match by the mechanic's list, applied to the player's
    // statistics in memory and kept in `statsAdquired`.
    virtual void AddStats();
    virtual void Pause();
    // The pause popup's resume: what the pause hid comes back and the interrupted state returns;
    // delayed steps that fell due meanwhile run now.
    virtual void Resume();
    // The moves open to a player at this moment; none while nothing can be played.
    virtual std::vector<AutoPlayMove> AutoPlayMoves() const { return {}; }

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
    // The opponent's lives from the room, kept within 0 and the stage's amount.
    void SetOponentLifes(int value);
    bool PirateFlagWaiting() const { return pirateFlagWaiting; }
    int ColorPoints() const { return colorPoints; }
    const std::vector<StatDO>& StatsAdquired() const { return statsAdquired; }
    int PhotonRound() const { return photonRound; }

    LEVELTYPE Mechanic() const;
    const std::vector<FLAG_TYPE>& FlagsLeft() const { return flagsLeft; }
    const std::vector<FLAG_TYPE>& WildFlags() const { return wildFlags; }
    const std::vector<FLAG_TYPE>& PirateFlags() const { return pirateFlags; }
    int BoosterAmount(INGAMEBOOSTERTYPE booster) const;

    void SetupStartBooster();
    void SetupBoosterAmount();
    void ReadLoseCondition();
    bool IsWildCardAvaiable() const { return true; }
    // A wild or pirate flag of the difficulty, or none when no flag is eligible (logged).
    std::optional<FLAG_TYPE> GetWildRandomFlag(FLAG_DIFICULTY difficulty);
    std::optional<FLAG_TYPE> GetPirateRandomFlag(FLAG_DIFICULTY difficulty);
    void RemoveWildFlagOfViewed();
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
    bool InactiveRoutineLaunched() const { return inactiveRoutineLaunched; }

protected:
    // The wait for the opponent of the which-flag, memory and one-colour mechanics; the others
    // adjust it through the hook below.
    virtual Routine WaitForOtherPlayers();
    virtual void AfterPirateCleared() {}
    Routine OnLeaveOtherPlayers();
    // A frame of the stall guard while this run waits; true when the opponent is given up.
    bool WatchForStall();
    // At the run's end the track greys the avatar of the lower score (the opponent's when it left).
    void GreyLowerScore();
    // The palette of that template under the match's palette area, made the current one; logged
    // and none when the template has no palette.
    void CreatePaletteNamed(const std::string& name);

    // The inactivity rule. `starTurnCDTime` counts the seconds since the last completed flag (the
    // mechanic adds each frame's time and resets it). Past `startTurnCD` with the opponent done,
    // WatchInactivity starts a count-down of InactivitySeconds(); if it runs out while the run
    // still counts (InactivityStillCounts) and nothing was completed, LoseForInactivity ends it.
    void WatchInactivity();
    void StopInactivity();
    virtual double InactivitySeconds() const { return 0; }
    virtual bool InactivityStillCounts() const { return false; }
    virtual void LoseForInactivity() {}
    // The opponent finished its run: all twelve flags, or no lives left under the lives rule.
    virtual bool OpponentDone() const;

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
    OnlineRunScore runScore;
    // The end the result is judged on, set by ShowResult before AddStats.
    OnlineMatchEnd matchEnd;
    Stats opponentStats;
    double starTurnCDTime = 0;

private:
    Routine LoseGameForInactivity();

    GAME_STATE stateBeforePause = GAME_STATE::WaitingForPopup;
    bool paused = false;
    bool runEnded = false;
    bool opponentGivenUp = false;
    std::vector<std::function<void()>> dueWhilePaused;
    OnlineResultStep result;
    OpponentStallGuard stallGuard;
    RoutineHandle waitRoutine;
    bool inactiveRoutineLaunched = false;
    RoutineHandle inactivityRoutine;
    // The port made at the start-up when the controller handed none.
    std::unique_ptr<OnlineMatchPort> ownPort;
};
}
