/*
 * Holds what the online mechanics share: the flags left, boosters, pause, score, the wait for the
 * opponent and the result. The start-up settles on a port to the match, loads flags and boosters,
 * and starts a routine that ends the run when the opponent is gone. A mechanic then creates flags
 * from the front of `flagsLeft` and counts completed ones, until EndRun writes the finished turn
 * and starts the wait. Both endings meet in ShowResult. A mechanic's delayed steps go through
 * LineTimeDelayer, so a pause holds them back and the run's end drops them.
 */
#include "game/online/ODynamic.h"

#include "engine/core/Device.h"
#include "engine/core/Log.h"
#include "game/data/StageOnLineDataManager.h"
#include "game/online/OnLineStageManager.h"
#include "game/online/OnLineStageManagerPort.h"
#include "game/online/OnlineMatchPort.h"
#include "game/stage/Flag.h"
#include "game/stage/FlagFactory.h"
#include "game/stage/Palette.h"

#include <algorithm>

namespace pq
{
namespace
{
void AddOnce(std::vector<FLAG_TYPE>& list, FLAG_TYPE flag)
{
    if (std::find(list.begin(), list.end(), flag) == list.end())
    {
        list.push_back(flag);
    }
}
}

LEVELTYPE ODynamic::Mechanic() const
{
    return port != nullptr ? port->StageData().levelType : LEVELTYPE::Basic;
}

// With a stage amount of 3, a value of 5 becomes 3 and -1 becomes 0; without a port the result is
// 0. The upper bound is kept from going negative because std::clamp needs its bounds in order.
void ODynamic::SetOponentLifes(int value)
{
    const int most = port != nullptr ? std::max(0, port->StageData().loseCondition.AmountCondition()) : 0;
    oponentLifes = std::clamp(value, 0, most);
}

// A port handed over beforehand is used as it is; otherwise one is built around the controller on
// the same node and owned here. With neither, nothing is set up and no routine starts, so a
// derived start-up must test `port` after calling this.
void ODynamic::OnStart()
{
    if (port == nullptr)
    {
        if (OnLineStageManager* controller = GetNode().GetComponent<OnLineStageManager>())
        {
            managerStage = controller;
            ownPort = std::make_unique<OnLineStageManagerPort>(GetDevice(), *controller);
            port = ownPort.get();
        }
    }
    if (port == nullptr)
    {
        Log::Error("ODynamic: started without its match; it does nothing");
        return;
    }
    const StageDO& stage = port->StageData();
    flagsLeft.clear();
    if (!stage.flagsRounds.empty())
    {
        // A stage with a single round uses it whatever `currentRound` says; otherwise rounds count
        // from 1 and the index from 0. With three rounds, round 2 reads index 1, while round 4
        // gives index 3, fails the range test below and leaves `flagsLeft` empty.
        const size_t round = stage.flagsRounds.size() == 1 ? 0 : static_cast<size_t>(std::max(0, currentRound - 1));
        if (round < stage.flagsRounds.size())
        {
            flagsLeft = stage.flagsRounds[round].Flags();
        }
    }
    SetupStartBooster();
    SetupBoosterAmount();
    StartRoutine([this] { return OnLeaveOtherPlayers(); });
}

void ODynamic::PrepareGame()
{
    ReadLoseCondition();
}

// Under the lives rule both players start with the same number, a negative amount counting as 0.
// The clock is set up only under the time rule. The port must be there before this runs.
void ODynamic::ReadLoseCondition()
{
    const LoseCondition& lose = port->StageData().loseCondition;
    switch (lose.Condition())
    {
    case LOSECONDITION::Errors:
        lifes = oponentLifes = std::max(0, lose.AmountCondition());
        port->SetupLifes(lifes);
        break;
    case LOSECONDITION::Time:
        timeMode = true;
        timeLeft = static_cast<float>(lose.AmountCondition());
        port->SetupStartTime(timeLeft);
        break;
    case LOSECONDITION::None:
        break;
    }
}

void ODynamic::SetupStartBooster()
{
    for (INGAMEBOOSTERTYPE booster : port->StageData().inGameBoosters)
    {
        switch (booster)
        {
        case INGAMEBOOSTERTYPE::Rocket: port->UpdateBoosterUI(booster, rocketBoosterAmount); break;
        case INGAMEBOOSTERTYPE::ColorHint: port->UpdateBoosterUI(booster, hintBoosterAmount); break;
        case INGAMEBOOSTERTYPE::WildCard: port->UpdateBoosterUI(booster, wildBoosterAmount); break;
        case INGAMEBOOSTERTYPE::PirateFlag: port->UpdateBoosterUI(booster, pirateBoosterAmount); break;
        default: break;
        }
    }
}

// Refills the counters from the stage: a negative pack counts as 0, and there is one pirate flag
// whatever the stage says. The two passes over the same list show all the amounts before the first
// effect starts.
void ODynamic::SetupBoosterAmount()
{
    const StageDO& stage = port->StageData();
    port->PlayGetBoosterSound();
    wildBoosterAmount = std::max(0, stage.wildBoosterStartPack);
    hintBoosterAmount = std::max(0, stage.hintBoosterStartPack);
    rocketBoosterAmount = std::max(0, stage.rocketBoosterStartPack);
    pirateBoosterAmount = 1;
    const std::pair<INGAMEBOOSTERTYPE, int> order[] = {{INGAMEBOOSTERTYPE::ColorHint, hintBoosterAmount},
        {INGAMEBOOSTERTYPE::Rocket, rocketBoosterAmount}, {INGAMEBOOSTERTYPE::WildCard, wildBoosterAmount},
        {INGAMEBOOSTERTYPE::PirateFlag, 1}};
    for (const auto& [booster, amount] : order)
    {
        port->UpdateBoosterUI(booster, amount);
    }
    for (const auto& [booster, amount] : order)
    {
        port->StartBoosterEffect(booster, amount);
    }
}

// Does only the counting and the display, stopping at 0. A mechanic that replaces it adds the
// effect and calls this to charge the booster; the hint and rocket versions below work the same
// way.
void ODynamic::WildCardBooster()
{
    wildBoosterAmount = std::max(0, wildBoosterAmount - 1);
    port->UpdateBoosterUI(INGAMEBOOSTERTYPE::WildCard, wildBoosterAmount);
}

void ODynamic::HintBooster()
{
    hintBoosterAmount = std::max(0, hintBoosterAmount - 1);
    port->UpdateBoosterUI(INGAMEBOOSTERTYPE::ColorHint, hintBoosterAmount);
}

void ODynamic::RocketBooster()
{
    rocketBoosterAmount = std::max(0, rocketBoosterAmount - 1);
    port->UpdateBoosterUI(INGAMEBOOSTERTYPE::Rocket, rocketBoosterAmount);
}

// Here the count is tested first, because sending has an effect on the opponent: with none left,
// nothing goes out.
void ODynamic::PirateBooster()
{
    if (pirateBoosterAmount <= 0)
    {
        return;
    }
    pirateBoosterAmount = std::max(0, pirateBoosterAmount - 1);
    port->UpdateBoosterUI(INGAMEBOOSTERTYPE::PirateFlag, pirateBoosterAmount);
    port->SendPirateFlag();
}

// Earlier flags are reached through handles, as some may be destroyed already. PrepareGame comes
// last because it is virtual: a mechanic's version may create the first flag, which needs the
// lists and counters back at their start.
void ODynamic::Reset()
{
    const StageDO& stage = port->StageData();
    flagsLeft = stage.flagsRounds.empty() ? std::vector<FLAG_TYPE>{} : stage.flagsRounds.front().Flags();
    for (const Handle<Flag>& flag : flagMemory)
    {
        if (Flag* live = flag.Get())
        {
            live->DestroyFlag();
        }
    }
    flagMemory.clear();
    if (Palette* palette = currentPalette.Get())
    {
        palette->DestroyPalette();
    }
    succesFlagCount = 0;
    currentRound = 1;
    // Must come before `wildFlags` is cleared: that list tells which viewed flags to take out.
    RemoveWildFlagOfViewed();
    wildFlags.clear();
    PrepareGame();
}

void ODynamic::CreatePalette()
{
    CreatePaletteNamed("Palettes/" + std::string(EnumName(port->StageData().palette)));
}

void ODynamic::CreatePaletteNamed(const std::string& name)
{
    Node* node = GetDevice().Instantiate(name, port->PaletteParent());
    Palette* palette = node != nullptr ? node->GetComponent<Palette>() : nullptr;
    if (palette == nullptr)
    {
        Log::Error("Palette template \"", name, "\" has no palette; the online flag gets none");
        // Without a palette the new node is of no use and would stay under the parent.
        if (node != nullptr)
        {
            GetDevice().Destroy(node);
        }
    }
    currentPalette = palette;
}

// Builds the flag at the front of `flagsLeft` but leaves it in the list; the mechanic takes it out
// on completion. The current handle is replaced even when the factory gives nothing, so the
// previous flag cannot pass for the new one.
void ODynamic::CreateNextFlag()
{
    if (flagsLeft.empty())
    {
        Log::Error("ODynamic: no flag left to create");
        currentFlag = nullptr;
        return;
    }
    Flag* flag = FlagFactory::Create(GetDevice(), flagsLeft.front(), port->FlagParent());
    currentFlag = flag;
    if (flag != nullptr)
    {
        flagMemory.push_back(flag);
        AddOnce(viewedFlags, flag->flagType);
    }
}

FLAG_DIFICULTY ODynamic::GetCurrentDificulty() const
{
    return OnlineRunRules::DifficultyFor(Mechanic(), PublishedScore());
}

void ODynamic::ContinuePlaying()
{
    if (Flag* flag = currentFlag.Get())
    {
        flag->GetNode().SetActive(true);
    }
    gameState = GAME_STATE::Playing;
}

void ODynamic::AddStats()
{
    statsAdquired = OnlineResultStep::AddStats(Mechanic(), matchEnd, opponentStats);
}

int ODynamic::BoosterAmount(INGAMEBOOSTERTYPE booster) const
{
    switch (booster)
    {
    case INGAMEBOOSTERTYPE::Rocket: return rocketBoosterAmount;
    case INGAMEBOOSTERTYPE::ColorHint: return hintBoosterAmount;
    case INGAMEBOOSTERTYPE::WildCard: return wildBoosterAmount;
    case INGAMEBOOSTERTYPE::PirateFlag: return pirateBoosterAmount;
    default: return 0;
    }
}

void ODynamic::Pause()
{
    // A second pause would save WaitingForPopup as the state to return to, and the resume would
    // then leave play stopped.
    if (paused)
    {
        return;
    }
    paused = true;
    stateBeforePause = gameState;
    gameState = GAME_STATE::WaitingForPopup;
    port->DisableFlagName();
    if (Flag* flag = currentFlag.Get())
    {
        flag->DisableFlag();
    }
    if (Palette* palette = currentPalette.Get())
    {
        palette->DisablePalette();
    }
}

void ODynamic::Resume()
{
    if (!paused)
    {
        return;
    }
    paused = false;
    // After the end, the held steps are dropped and the state stays as the ending left it, so
    // closing the popup cannot restart play.
    if (runEnded || result.Done())
    {
        dueWhilePaused.clear();
        return;
    }
    gameState = stateBeforePause;
    if (Flag* flag = currentFlag.Get())
    {
        // A flag still fading out from the pause comes back once it has gone.
        const double wait = flag->GetNode().ActiveInHierarchy() ? flag->exitDelay + 0.05 : 0;
        // A handle is captured, not a pointer, as the flag may be destroyed or replaced during the
        // wait. With an exit delay of 0.5 this runs 0.55 seconds later, and shows the flag only if
        // it is still the current one and no new pause or result came in between.
        RunAfter(wait, [this, shown = currentFlag] {
            Flag* live = shown.Get();
            if (live == nullptr || live != currentFlag.Get() || paused || result.Done())
            {
                return;
            }
            live->GetNode().SetActive(true);
            port->EnableFlagName(*live);
        });
    }
    if (Palette* palette = currentPalette.Get())
    {
        palette->EnablePalette();
    }
    // The list is taken over before the steps run, so a step held back meanwhile lands in an empty
    // list and does not disturb this loop. The end is tested before each step because an earlier
    // one may have ended the run.
    std::vector<std::function<void()>> due = std::move(dueWhilePaused);
    dueWhilePaused.clear();
    for (std::function<void()>& step : due)
    {
        if (!runEnded)
        {
            step();
        }
    }
}

// Leaves out the flags of all the stage's rounds and the wild and pirate flags recorded so far, so
// that none comes twice. A caller that uses the flag as a wild one must add it to `wildFlags`
// itself, or a later draw may give it again; GetPirateRandomFlag does its own recording.
std::optional<FLAG_TYPE> ODynamic::GetWildRandomFlag(FLAG_DIFICULTY difficulty)
{
    std::vector<FLAG_TYPE> excluded;
    for (const RoundDO& round : port->StageData().flagsRounds)
    {
        excluded.insert(excluded.end(), round.Flags().begin(), round.Flags().end());
    }
    excluded.insert(excluded.end(), wildFlags.begin(), wildFlags.end());
    excluded.insert(excluded.end(), pirateFlags.begin(), pirateFlags.end());
    const StageOnLineDataManager* catalogue = StageOnLineDataManager::Instance();
    if (catalogue == nullptr)
    {
        Log::Warning("ODynamic: no online catalogue; no flag is drawn");
        return std::nullopt;
    }
    return OnlineRunRules::DrawFlag(catalogue->dificultMap(), difficulty, excluded, GetDevice().GetRandom());
}

std::optional<FLAG_TYPE> ODynamic::GetPirateRandomFlag(FLAG_DIFICULTY difficulty)
{
    std::optional<FLAG_TYPE> flag = GetWildRandomFlag(difficulty);
    if (flag)
    {
        pirateFlags.push_back(*flag);
    }
    return flag;
}

void ODynamic::RemoveWildFlagOfViewed()
{
    std::erase_if(viewedFlags, [&](FLAG_TYPE flag) { return std::find(wildFlags.begin(), wildFlags.end(), flag) != wildFlags.end(); });
}

void ODynamic::ResetBoosters()
{
    hintBoosterAmount = rocketBoosterAmount = wildBoosterAmount = 0;
    for (INGAMEBOOSTERTYPE booster : {INGAMEBOOSTERTYPE::ColorHint, INGAMEBOOSTERTYPE::Rocket, INGAMEBOOSTERTYPE::WildCard})
    {
        port->ClearBoosterUI(booster, 0, false);
    }
    port->ClearBoosterUI(INGAMEBOOSTERTYPE::PirateFlag, 0, false);
}

// Counts and publishes in one go. A mechanic that has to hold back the published score must do
// these steps itself.
void ODynamic::CompleteFlag(FLAG_TYPE flag, bool pirate)
{
    ++succesFlagCount;
    AddOnce(completedFlags, flag);
    runScore.Complete(pirate);
    port->PublishScore(runScore.Published());
}

// The waits for the opponent end on this test. Giving up has its own mark, so the opponent stays
// absent whatever the room reports afterwards.
bool ODynamic::OpponentPresent() const
{
    return !opponentGivenUp && port != nullptr && !port->ConnectionLost() && port->OpponentInRoom();
}

void ODynamic::LineTimeDelayer(std::function<void()> action, double seconds)
{
    RunAfter(seconds, [this, action = std::move(action)] {
        // Nothing of a run happens after its end.
        if (runEnded || result.Done())
        {
            return;
        }
        if (paused)
        {
            dueWhilePaused.push_back(action);
            return;
        }
        action();
    });
}

// The mark is set first, so a second call neither writes the turn again nor starts another wait.
// The routine is virtual, which lets a mechanic bring its own ending.
void ODynamic::EndRun()
{
    if (runEnded)
    {
        return;
    }
    runEnded = true;
    port->SetFinishedTurn(photonRound);
    waitRoutine = StartRoutine([this] { return WaitForOtherPlayers(); });
}

bool ODynamic::WatchForStall()
{
    if (opponentGivenUp || !port->OpponentInRoom())
    {
        return false;
    }
    if (!stallGuard.Update(true, port->OpponentScore(), oponentLifes, port->OpponentFinishedTurn(), GetDevice().DeltaTime()))
    {
        return false;
    }
    // From here on OpponentPresent is false, which is what ends the waiting loops; they need not
    // look at the returned value.
    opponentGivenUp = true;
    port->LeaveRoom();
    return true;
}

// With the limit at 3, a timer at 3.0 starts nothing and one at 3.1 starts the count-down if the
// opponent is done. The launched mark allows one routine at a time. Once the mechanic resets the
// timer, the next call takes the other branch and stops the count-down.
void ODynamic::WatchInactivity()
{
    if (starTurnCDTime > startTurnCD)
    {
        if (OpponentDone() && !inactiveRoutineLaunched)
        {
            port->StartCountDownForLose(static_cast<float>(InactivitySeconds()));
            inactiveRoutineLaunched = true;
            inactivityRoutine = StartRoutine([this] { return LoseGameForInactivity(); });
        }
    }
    else if (inactiveRoutineLaunched)
    {
        StopInactivity();
    }
}

void ODynamic::StopInactivity()
{
    if (!inactiveRoutineLaunched)
    {
        return;
    }
    inactiveRoutineLaunched = false;
    StopRoutine(inactivityRoutine);
    port->StopCountDownForLose();
}

Routine ODynamic::LoseGameForInactivity()
{
    const double seconds = InactivitySeconds();
    double t = 0;
    while (t < seconds)
    {
        co_await NextFrame();
        t += GetDevice().DeltaTime();
    }
    // Cleared before LoseForInactivity, so a StopInactivity reached from there returns early and
    // does not stop the routine it is called from.
    inactiveRoutineLaunched = false;
    if (!InactivityStillCounts() || starTurnCDTime <= startTurnCD)
    {
        // Ended without effect: the rule can start again.
        port->StopCountDownForLose();
        co_return;
    }
    LoseForInactivity();
}

// An opponent out of lives counts as done even after it left the room, while a full score counts
// only as long as it is present.
bool ODynamic::OpponentDone() const
{
    // The opponent's lives only end its run under the lives rule.
    if (port->StageData().loseCondition.Condition() == LOSECONDITION::Errors && OponentLifes() <= 0)
    {
        return true;
    }
    return OpponentPresent() && std::clamp(port->OpponentScore(), 0, OnlineRunScore::maxScore) >= OnlineRunScore::maxScore;
}

Routine ODynamic::WaitForOtherPlayers()
{
    gameState = GAME_STATE::WaitingForPopup;
    port->StopCountDownForLose();
    ResetBoosters();
    co_await Seconds(1);
    // The text is for an opponent still short of the full score.
    if (OpponentPresent() && std::clamp(port->OpponentScore(), 0, OnlineRunScore::maxScore) <= 11)
    {
        port->ShowWaitingText();
    }
    // Ends when the opponent's turn arrives, when it leaves, or when WatchForStall gives it up.
    // Without that guard, an opponent that stays in the room without moving would hold this run
    // here.
    while (OpponentPresent() && port->OpponentFinishedTurn() < photonRound)
    {
        co_await NextFrame();
        WatchForStall();
    }
    // EndRun wrote this turn, but it is read back through the port, so the loop waits until it
    // shows. A lost connection ends the wait, since the value might then never come.
    while (!port->ConnectionLost() && port->OwnFinishedTurn() < photonRound)
    {
        co_await NextFrame();
    }
    GreyLowerScore();
    port->ClearBoosterUI(INGAMEBOOSTERTYPE::PirateFlag, 0, true);
    AfterPirateCleared();
    port->CloseSettingsPopup();
    co_await Seconds(port->LoseDelay());
    ShowResult();
}

// With 9 against 7 the opponent is greyed, with 7 against 9 the player, and equal scores grey
// neither. An absent opponent counts as the lower one whatever its last score.
void ODynamic::GreyLowerScore()
{
    const int own = PublishedScore();
    const int other = std::clamp(port->OpponentScore(), 0, OnlineRunScore::maxScore);
    if (!OpponentPresent() || other < own)
    {
        port->PaintInGrayOponentFlag();
    }
    else if (own < other)
    {
        port->PaintInGrayMainFlag();
    }
}

// Runs beside the play from the start-up on. Losing the own connection ends the loop too, as
// OpponentPresent requires it. The flag and palette are put away even if the result was already
// shown.
Routine ODynamic::OnLeaveOtherPlayers()
{
    while (OpponentPresent())
    {
        co_await NextFrame();
    }
    port->CloseSettingsPopup();
    ShowResult();
    if (Flag* flag = currentFlag.Get(); flag != nullptr && flag->GetNode().ActiveInHierarchy())
    {
        flag->DisableAllColliders();
        flag->DisableFlagAndClearColors();
    }
    if (Palette* palette = currentPalette.Get())
    {
        palette->DestroyPalette();
        currentPalette = nullptr;
    }
}

void ODynamic::ShowResult()
{
    gameState = GAME_STATE::WaitingForPopup;
    if (result.Done())
    {
        return;
    }
    // The run is over for good: no delayed step may start play again.
    runEnded = true;
    dueWhilePaused.clear();
    OnlineResultStep::Request request;
    request.mechanic = Mechanic();
    // A lost own connection is a defeat, never the victory of an opponent that left.
    const bool lost = port->MarkForLose() || port->ConnectionLost();
    // Must be settled before the result step runs: AddStats reads it when the step calls back.
    matchEnd = OnlineMatchEnd::Make(lost, OpponentPresent(), PublishedScore(), port->OpponentScore());
    request.end = matchEnd;
    request.colorPoints = colorPoints;
    request.canvasPopups = port->CanvasPopups();
    request.colorPointsUI = port->ColorPointsWidget();
    request.shown = port->ResultShown();
    // Copied out now, because the request is moved into the result step below and AddStats needs
    // these figures later.
    opponentStats = request.shown.opponentStats;
    request.addStats = [this] {
        AddStats();
        return statsAdquired;
    };
    result.Run(GetDevice(), std::move(request));
    port->DisableFlagName();
}
}
