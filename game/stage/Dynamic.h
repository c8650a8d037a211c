#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "game/data/GameEnumerations.h"
#include "game/stage/Flag.h"
#include "game/stage/Palette.h"

#include <functional>
#include <optional>
#include <vector>

namespace pq
{
class StageManager;
struct StageDO;

#define PQ_GAME_STATES(X) X(WaitingForPopup) X(Playing) X(WaitingForFlag)
enum class GAME_STATE : int32_t
{
    PQ_GAME_STATES(PQ_ENUM_VALUE)
};
template <>
struct EnumNames<GAME_STATE>
{
    static constexpr std::string_view names[] = {PQ_GAME_STATES(PQ_ENUM_NAME)};
};

// Base of the single-player mechanics: a component that the stage controller attaches to its
// own node. It holds the play state of one attempt, applies the lose rule, creates flags and
// palettes, pauses and resumes, prepares a retry, keeps the booster counts and runs the win and
// lose sequences with what they save and report. Its timed steps are routines of this
// component: they end with it, and a retry stops every one of them (and the fades of the
// attempt's flags) before the new attempt starts.
class Dynamic : public Component
{
public:
    // The start-up: runs once before the mechanic's first frame. Mechanics call it first.
    void OnStart() override;
    // Applies the lose rule; mechanics build their first flag and palette on top of it.
    virtual void PrepareGame();
    virtual void WildCardBooster();
    virtual void HintBooster();
    virtual void RocketBooster();
    // The free single eraser: spends nothing, rewrites the eraser button.
    virtual void EraserBooster();
    virtual void SuperEraserBooster();
    // A new attempt on the same mechanic, called by the controller's retry.
    virtual void Reset();
    virtual void CreatePalette();
    virtual void CreateNextFlag();
    // The continue offer was taken: two more lives or more time.
    virtual void ContinuePlaying();
    virtual void ContinueAfterPause();
    virtual void Pause();

    // The mechanic's continue test (its own rule); without one the continue is never offered.
    virtual bool PreLoseAvaiable() const { return false; }
    // The colour chosen on the palette; clear for a mechanic without a colour choice.
    virtual Color CurrentColor() const { return Color::Clear(); }
    // The first stage's tutorial builds the palette at its own step; false for a mechanic whose
    // play does not wait for that step.
    virtual bool CreatePaletteTutorial() { return false; }
    // The score a ranked stage sends to its league board; only the combo mechanic has one.
    virtual std::optional<int> RankedScore() const { return std::nullopt; }

    StageManager* GetStageManager() const;
    // Writing the state also makes the pause button take taps exactly when it is not
    // WaitingForPopup.
    GAME_STATE GameState() const { return gameState; }
    void SetGameState(GAME_STATE state);
    Flag* CurrentFlag() const { return currentFlag.Get(); }
    Palette* CurrentPalette() const { return currentPalette.Get(); }
    std::vector<FLAG_TYPE>& FlagsLeft() { return flagsLeft; }
    const std::vector<FLAG_TYPE>& FlagsLeft() const { return flagsLeft; }
    const std::vector<FLAG_TYPE>& CompletedFlags() const { return completedFlags; }
    const std::vector<FLAG_TYPE>& ViewedFlags() const { return viewedFlags; }
    const std::vector<FLAG_TYPE>& WildFlags() const { return wildFlags; }
    const std::vector<Handle<Flag>>& FlagMemory() const { return flagMemory; }
    int Lifes() const { return lifes; }
    int SuccesFlagCount() const { return succesFlagCount; }
    int Stars() const { return stars; }
    int CurrentRound() const { return currentRound; }
    int ColorPoints() const { return colorPoints; }
    void SetColorPoints(int value) { colorPoints = value; }
    float TimeLeft() const { return timeLeft; }
    bool TimeMode() const { return timeMode; }
    bool PreLoseUsed() const { return preLoseUsed; }
    int HintBoosterAmount() const { return hintBoosterAmount; }
    int RocketBoosterAmount() const { return rocketBoosterAmount; }
    int WildBoosterAmount() const { return wildBoosterAmount; }
    int EraserBoosterAmount() const { return eraserBoosterAmount; }

    // The rules every mechanic applies alike.
    int CheckStars(int score) const;
    bool CheckWin(int score) const;
    void ReadLoseCondition();
    void Lose();
    void ShowWin(float hideFlagDelay);
    void SaveAfterLose();
    void CheckAchievements();
    void CheckLeaderboard();
    void SendAnalyticsAfterWin();
    // Runs the action once after `delay` seconds, unless this mechanic ends or a retry comes first.
    RoutineHandle LineTimeDelayer(std::function<void()> actionDelayed, float delay);
    // Shows the current flag again once its hiding has deactivated it.
    void EnableFlagForContinue();
    virtual void Win();
    virtual void ShowPreLose();
    // The local match's turn report: play stops at once (WaitingForPopup), the palette goes and,
    // after the win delay plus `extraDelay`, the turn's result (flags completed, lives lost) is
    // handed to `localRoundReport`. Once per turn: later calls do nothing.
    void FinishMultiplayerRound(float extraDelay = 0);
    std::function<void(int succededFlags, int errorsCount)> localRoundReport;

    // The flag in play: the current flag until it leaves play (finished, given up or replaced by
    // the wild card), then null until the next one is there. Touches, palette taps, the hint,
    // the rocket and the wild card act only on it, so a flag on its way out spends nothing.
    Flag* FlagInPlay() const { return flagInPlay ? currentFlag.Get() : nullptr; }
    // The current flag has left play: it stays current for its exit, but takes nothing more and
    // a resume does not show it again.
    void LeavePlay() { flagInPlay = false; }
    bool IsPaused() const { return paused; }
    // A delayed step of play (the next flag, palette or round, the lose sequence). It belongs to
    // this mechanic as LineTimeDelayer's actions do; one that falls due during a pause (the pause
    // popup, a booster offer) waits and runs at the resume.
    RoutineHandle PlayStep(std::function<void()> step, float delay);

    // Whether the mechanic took its booster pack in this attempt, and what it holds of each.
    bool HoldsBoosterPack() const { return holdsBoosterPack; }
    int BoosterAmount(INGAMEBOOSTERTYPE booster) const;

    // Boosters.
    void SetupStartBooster();
    void SetupBoosterAmount();
    void ResetBoosters();
    bool IsWildCardAvaiable() const;
    FLAG_TYPE GetWildRandomFlag();
    void ResetWildFlags();
    void RemoveWildFlagOfViewed();
    void RemoveWildFlagOfCompleted();

protected:
    const StageDO& Stage() const;
    bool HasStage() const;
    bool IsLocalMatch() const;
    bool IsMission() const;
    // The round of `currentRound` and its flags, as at start-up (shuffled when the record asks).
    void ChooseRound();
    // The bookkeeping of a finished or given-up flag, each entry once.
    void AddToMemory(Flag* flag);
    void AddCompleted(FLAG_TYPE flag);
    void RemoveFirstFlagLeft();
    void DestroyCurrentPalette();
    void HideCurrentPalette();
    // A right region or answer outside the local match.
    void AddColorPoint();
    // The spending body of the booster slots: one less, never below 0, and the button rewritten.
    static void Spend(int& amount);
    void UpdateBoosterButton(INGAMEBOOSTERTYPE booster) const;
    // Makes `flag` the current flag, in play when there is one.
    void SetFlagInPlay(Flag* flag);
    // The pause bookkeeping of Pause and ContinueAfterPause, for mechanics that override them:
    // leaving the pause runs the play steps that fell due during it.
    void EnterPause() { paused = true; }
    void LeavePause();

    Handle<StageManager> managerStage;
    GAME_STATE gameState = GAME_STATE::WaitingForPopup;
    Handle<Flag> currentFlag;
    Handle<Palette> currentPalette;
    std::vector<FLAG_TYPE> flagsLeft;
    int lifes = 0;
    std::vector<Color> flagColors;
    int succesFlagCount = 0;
    int stars = 0;
    std::vector<Handle<Flag>> flagMemory;
    float timeLeft = 0;
    bool timeMode = false;
    int currentRound = 1;
    std::vector<FLAG_TYPE> completedFlags;
    std::vector<FLAG_TYPE> viewedFlags;
    std::vector<FLAG_TYPE> wildFlags;
    int hintBoosterAmount = 0;
    int rocketBoosterAmount = 0;
    int wildBoosterAmount = 0;
    int eraserBoosterAmount = 0;
    bool preLoseUsed = false;
    int colorPoints = 0;

private:
    // The owned flags outside the stage that no wild card has brought yet.
    std::vector<FLAG_TYPE> EligibleWildFlags() const;
    Routine SaveRoutine(float hideFlagDelay);
    Routine LoseRoutine();
    Routine EnableFlagForContinueRoutine(Handle<Flag> flag);
    // Stops the steps of the attempt that ends: delayed actions, the win or lose sequence, the
    // continue watch, and the fades and exits of its flags.
    void StopAttempt();

    bool flagInPlay = false;
    bool paused = false;
    bool turnReported = false;
    bool holdsBoosterPack = false;
    std::vector<std::function<void()>> stepsDueInPause;
};
}
