/*
 * Carries a stage attempt from choosing its flags to its win, loss or local-match turn. OnStart
 * needs a stage controller with a stage record; ChooseRound then fills flagsLeft, and
 * CreateNextFlag builds the flag at its front. Lives, time, booster amounts and the lists of
 * viewed, completed and wild flags are kept here and pushed to the controller's interface. Win and
 * Lose continue in routines that save before they open their popup. Reset stops what is pending,
 * clears the attempt's state and prepares the next try.
 */
#include "game/stage/Dynamic.h"

#include "engine/core/Device.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "game/data/ListExtension.h"
#include "game/data/RewardManager.h"
#include "game/data/StageDO.h"
#include "game/data/StageDataManager.h"
#include "game/data/StorageManager.h"
#include "game/data/WorldDataManager.h"
#include "game/stage/ColorPointsUI.h"
#include "game/stage/Flag.h"
#include "game/stage/FlagFactory.h"
#include "game/stage/LifesUIController.h"
#include "game/stage/Palette.h"
#include "game/stage/StageManager.h"
#include "game/stage/StageManagerServices.h"
#include "game/stage/TimerUIController.h"
#include "engine/ui/Text.h"

#include <algorithm>

namespace pq
{
namespace
{
// A stage with no record behind it plays nothing; this stands in so that accessors stay safe.
const StageDO& EmptyStage()
{
    // One shared instance that lives until the program ends, so a reference to it stays valid.
    static const StageDO empty;
    return empty;
}

// Appends only a value that is not yet in the list, so order of first appearance is kept and
// duplicates do not arise.
template <class T>
void AddOnce(std::vector<T>& list, const T& value)
{
    if (std::find(list.begin(), list.end(), value) == list.end())
    {
        list.push_back(value);
    }
}

// Erases the first match only, which is enough for lists built with AddOnce; a value that is
// absent changes nothing.
template <class T>
void RemoveOne(std::vector<T>& list, const T& value)
{
    if (auto it = std::find(list.begin(), list.end(), value); it != list.end())
    {
        list.erase(it);
    }
}

std::string CurrentWorldId()
{
    const WorldDataManager* worlds = WorldDataManager::Instance();
    return worlds != nullptr ? worlds->CurrentWorldId() : std::string("w1");
}

constexpr INGAMEBOOSTERTYPE buttonKinds[] = {
    INGAMEBOOSTERTYPE::ColorHint, INGAMEBOOSTERTYPE::Rocket, INGAMEBOOSTERTYPE::WildCard, INGAMEBOOSTERTYPE::Eraser};
}

StageManager* Dynamic::GetStageManager() const
{
    return managerStage.Get();
}

const StageDO& Dynamic::Stage() const
{
    const StageManager* manager = managerStage.Get();
    return manager != nullptr && manager->StageData() != nullptr ? *manager->StageData() : EmptyStage();
}

bool Dynamic::HasStage() const
{
    const StageManager* manager = managerStage.Get();
    return manager != nullptr && manager->StageData() != nullptr;
}

bool Dynamic::IsLocalMatch() const
{
    return Stage().LocalMultiplayer();
}

// A mission is recognised by having exactly one star target, the same test that CheckStars and
// CheckAchievements build on.
bool Dynamic::IsMission() const
{
    return Stage().Stars().size() == 1;
}

void Dynamic::OnStart()
{
    managerStage = GetComponent<StageManager>();
    if (!HasStage())
    {
        Log::Error("Mechanic on \"", GetNode().Name(), "\" found no stage controller with a stage record; it plays nothing");
        return;
    }
    ChooseRound();
    // The buttons the stage lists get the current amounts first; if the pack is already held,
    // SetupBoosterAmount then writes the pack's amounts over them.
    SetupStartBooster();
    if (managerStage->HasBoosterPack())
    {
        SetupBoosterAmount();
    }
}

void Dynamic::ChooseRound()
{
    flagsLeft.clear();
    StageManager* manager = managerStage.Get();
    if (manager == nullptr || manager->StageData() == nullptr)
    {
        return;
    }
    StageDO& stage = *manager->StageData();
    const std::vector<RoundDO>* rounds = &stage.FlagsRounds();
    if (rounds->empty())
    {
        Log::Error("Stage ", stage.Id(), " has no rounds; there are no flags to play");
        return;
    }
    // A stage with a single round plays it whatever currentRound says, and its round order is not
    // shuffled.
    size_t index = 0;
    if (rounds->size() > 1)
    {
        if (stage.RandomizeRounds())
        {
            // The new order stays in the shared record for every later reader of the run.
            stage.SetFlagsRounds(ListExtension::RandomizeList(*rounds, GetDevice().GetRandom()));
            // The record's rounds were just replaced, so the pointer is taken again instead of
            // trusting the old one.
            rounds = &stage.FlagsRounds();
        }
        // currentRound counts from 1: round 2 reads index 1, and 0 or less is raised to index 0. A
        // round past the end is logged and leaves flagsLeft empty.
        index = static_cast<size_t>(std::max(currentRound - 1, 0));
        if (index >= rounds->size())
        {
            Log::Error("Stage ", stage.Id(), " has no round ", currentRound, "; there are no flags to play");
            return;
        }
    }
    // This is a copy, so the shuffle below and the later removal of played flags do not touch the
    // stage record.
    flagsLeft = (*rounds)[index].Flags();
    if (stage.RandomizeFlags())
    {
        flagsLeft = ListExtension::RandomizeList(flagsLeft, GetDevice().GetRandom());
    }
}

// Besides storing the state, this blocks the pause button while a popup is awaited and frees it in
// all other states. Code that assigns gameState directly leaves the button as it is.
void Dynamic::SetGameState(GAME_STATE state)
{
    gameState = state;
    if (StageManager* manager = managerStage.Get())
    {
        if (Button* pause = manager->pauseButton.Get())
        {
            pause->SetInteractable(state != GAME_STATE::WaitingForPopup);
        }
    }
}

void Dynamic::PrepareGame()
{
    ReadLoseCondition();
}

void Dynamic::ReadLoseCondition()
{
    StageManager* manager = managerStage.Get();
    if (manager == nullptr)
    {
        return;
    }
    // The rule's amount means lives for Errors and seconds for Time: 90 under a Time rule puts 90
    // s on the clock. The fields are set even when the row or timer that shows them is missing.
    const LoseCondition& rule = Stage().LoseCondiditon();
    switch (rule.Condition())
    {
    case LOSECONDITION::Errors:
        if (LifesUIController* row = manager->lifesUIController.Get())
        {
            row->SetupLifes(rule.AmountCondition());
        }
        lifes = rule.AmountCondition();
        break;
    case LOSECONDITION::Time:
        timeMode = true;
        timeLeft = static_cast<float>(rule.AmountCondition());
        if (TimerUIController* timer = manager->timeUIController.Get())
        {
            timer->SetupStartTime(timeLeft);
        }
        break;
    case LOSECONDITION::None:
        break;
    }
}

void Dynamic::CreatePalette()
{
    StageManager* manager = managerStage.Get();
    if (manager == nullptr)
    {
        return;
    }
    const std::string name = "Palettes/" + std::string(EnumName(Stage().Palette()));
    Node* node = GetDevice().Instantiate(name, manager->paletteParent.Get());
    Palette* palette = node != nullptr ? node->GetComponent<Palette>() : nullptr;
    if (palette == nullptr)
    {
        Log::Error("Palette template \"", name, "\" of stage ", Stage().Id(), " has no palette; the flag gets none");
        // A template without a palette component still produced a node; it is destroyed so that it
        // does not stay on screen.
        if (node != nullptr)
        {
            GetDevice().Destroy(node);
        }
    }
    // Assigned on failure too, so the handle then holds null and not the palette of an earlier
    // flag.
    currentPalette = palette;
}

// Builds the flag at the front of flagsLeft but leaves it in the list; RemoveFirstFlagLeft takes
// it out. Two calls without that removal would create the same flag twice.
void Dynamic::CreateNextFlag()
{
    StageManager* manager = managerStage.Get();
    if (manager == nullptr || flagsLeft.empty())
    {
        Log::Error("No flag left to create on stage ", Stage().Id());
        SetFlagInPlay(nullptr);
        return;
    }
    Flag* flag = FlagFactory::Create(GetDevice(), flagsLeft.front(), manager->flagParent.Get());
    SetFlagInPlay(flag);
    if (flag != nullptr)
    {
        // Only a flag that was really created counts as viewed, and a repeated type is listed
        // once.
        AddOnce(viewedFlags, flag->flagType);
    }
}

// Changes the handle and the flagInPlay mark together, so that they cannot disagree at this point;
// null means that nothing is in play.
void Dynamic::SetFlagInPlay(Flag* flag)
{
    currentFlag = flag;
    flagInPlay = flag != nullptr;
}

// Hides the name banner, the flag and the palette. The state is assigned directly, so the pause
// button keeps its setting.
void Dynamic::Pause()
{
    EnterPause();
    gameState = GAME_STATE::WaitingForPopup;
    if (StageManager* manager = managerStage.Get())
    {
        manager->DisableFlagName();
    }
    if (Flag* flag = FlagInPlay())
    {
        flag->DisableFlag();
    }
    // A palette already on its way out is left alone, here and in ContinueAfterPause, so that it
    // is not switched while it is being removed.
    if (Palette* palette = currentPalette.Get(); palette != nullptr && !palette->Destroying())
    {
        palette->DisablePalette();
    }
}

void Dynamic::ContinueAfterPause()
{
    // A flag that left play during the pause stays gone, with its banner.
    if (Flag* flag = FlagInPlay())
    {
        EnableFlagForContinue();
        if (StageManager* manager = managerStage.Get())
        {
            manager->EnableFlagName(flag->FlagData().Name());
        }
    }
    if (Palette* palette = currentPalette.Get(); palette != nullptr && !palette->Destroying())
    {
        palette->EnablePalette();
    }
    // The state must be Playing before LeavePause, because that call runs the held steps at once
    // and they should find the game running.
    gameState = GAME_STATE::Playing;
    LeavePause();
}

void Dynamic::LeavePause()
{
    paused = false;
    std::vector<std::function<void()>> due;
    // The held steps move to a local list first. A step that adds to stepsDueInPause while it runs
    // would otherwise change the list under this loop.
    due.swap(stepsDueInPause);
    for (std::function<void()>& step : due)
    {
        step();
    }
}

// Runs a step after a delay, but not during a pause. If the delay ends one second into a
// four-second pause, the step is held and runs when the pause is left, without a second delay.
RoutineHandle Dynamic::PlayStep(std::function<void()> step, float delay)
{
    return RunAfter(delay, [this, step = std::move(step)]() mutable {
        if (paused)
        {
            // The action is moved out of the lambda, which is why the lambda is mutable; after
            // this the lambda has nothing left to run.
            stepsDueInPause.push_back(std::move(step));
            return;
        }
        step();
    });
}

void Dynamic::EnableFlagForContinue()
{
    StartRoutine(EnableFlagForContinueRoutine(currentFlag));
}

Routine Dynamic::EnableFlagForContinueRoutine(Handle<Flag> flag)
{
    // The flag it started with, not whatever is current later; it ends when that flag is gone.
    while (Flag* watched = flag.Get())
    {
        // A flag that is still active is looked at again each frame, so one that is switched off a
        // little later is brought back too. Once it has been reactivated, the routine ends.
        if (!watched->GetNode().ActiveSelf())
        {
            watched->GetNode().SetActive(true);
            co_return;
        }
        co_await NextFrame();
    }
}

// Cancels what the attempt has pending. Held steps are dropped as well, or they would run in the
// next attempt, and clearing turnReported lets the next local-match turn report its result.
void Dynamic::StopAttempt()
{
    StopAllRoutines();
    stepsDueInPause.clear();
    paused = false;
    turnReported = false;
    auto stopFlag = [](Flag* flag) {
        if (flag != nullptr)
        {
            flag->StopAllRoutines();
        }
    };
    // The flags run routines of their own, which stopping this component's routines does not
    // reach; the current flag is stopped separately because it may not be in the memory yet.
    for (const Handle<Flag>& played : flagMemory)
    {
        stopFlag(played.Get());
    }
    stopFlag(currentFlag.Get());
}

void Dynamic::Reset()
{
    // Stopping comes first, so that no pending step works on the flags and palette removed below.
    StopAttempt();
    currentRound = 1;
    ChooseRound();
    Flag* onScreen = currentFlag.Get();
    for (const Handle<Flag>& played : flagMemory)
    {
        if (Flag* flag = played.Get())
        {
            if (flag == onScreen)
            {
                // The flag on screen can also be in the memory. Forgetting it here keeps
                // DestroyFlag from being called on it a second time after the loop.
                onScreen = nullptr;
            }
            flag->DestroyFlag();
        }
    }
    flagMemory.clear();
    // A flag still in play (a retry from the pause) is not in the memory but goes as well.
    if (onScreen != nullptr)
    {
        onScreen->DestroyFlag();
    }
    SetFlagInPlay(nullptr);
    DestroyCurrentPalette();
    succesFlagCount = 0;
    stars = 0;
    preLoseUsed = false;
    completedFlags.clear();
    viewedFlags.clear();
    ResetWildFlags();
    ResetBoosters();
    // Comes last and reads the lose condition again, which gives back the full lives or time.
    PrepareGame();
}

void Dynamic::ContinuePlaying()
{
    StageManager* manager = managerStage.Get();
    if (manager == nullptr)
    {
        return;
    }
    switch (Stage().LoseCondiditon().Condition())
    {
    case LOSECONDITION::Errors:
        if (LifesUIController* row = manager->lifesUIController.Get())
        {
            // A continue gives two lives whatever amount the rule started with; the row, the
            // floating text and the field all get the same number.
            row->SetupLifes(2);
        }
        manager->AddExtrasTextEffect("2");
        lifes = 2;
        break;
    case LOSECONDITION::Time:
        // 41 s added while 40 are announced, so the clock still shows 40 once the next second ticks.
        timeLeft += 41;
        manager->AddExtrasTextEffect("40");
        if (Text* text = manager->timeLeftText.Get())
        {
            text->text = TimerUIController::FormatMinutesSeconds(timeLeft);
        }
        break;
    case LOSECONDITION::None:
        break;
    }
    // A flag that left play before the time ran out (finished, waiting for the next) stays gone.
    if (Flag* flag = FlagInPlay())
    {
        EnableFlagForContinue();
        manager->EnableFlagName(flag->FlagData().Name());
    }
    gameState = GAME_STATE::Playing;
}

// Tests the targets from the highest down, which relies on their being stored in rising order.
// With targets 5, 10 and 15, a score of 12 misses 15, reaches 10 and gives 2 stars. Stages with
// neither one nor three targets give 0.
int Dynamic::CheckStars(int score) const
{
    const std::vector<StarDO>& targets = Stage().Stars();
    if (targets.size() == 3)
    {
        if (score >= targets[2].TargetStar())
        {
            return 3;
        }
        if (score >= targets[1].TargetStar())
        {
            return 2;
        }
        return score >= targets[0].TargetStar() ? 1 : 0;
    }
    if (targets.size() == 1)
    {
        return score >= targets[0].TargetStar() ? 1 : 0;
    }
    return 0;
}

// Reaching the first target is enough to win. A stage without targets is won with any score,
// although CheckStars gives it 0 stars.
bool Dynamic::CheckWin(int score) const
{
    const std::vector<StarDO>& targets = Stage().Stars();
    return targets.empty() || score >= targets[0].TargetStar();
}

// Keeps each flag once, so that Reset does not destroy it twice.
void Dynamic::AddToMemory(Flag* flag)
{
    if (flag == nullptr)
    {
        return;
    }
    const Handle<Flag> handle(flag);
    if (std::find(flagMemory.begin(), flagMemory.end(), handle) == flagMemory.end())
    {
        flagMemory.push_back(handle);
    }
}

void Dynamic::AddCompleted(FLAG_TYPE flag)
{
    AddOnce(completedFlags, flag);
}

void Dynamic::RemoveFirstFlagLeft()
{
    if (!flagsLeft.empty())
    {
        flagsLeft.erase(flagsLeft.begin());
    }
}

// The handle is not cleared here, so a palette being removed may still be reachable through it;
// Pause and ContinueAfterPause therefore ask Destroying.
void Dynamic::DestroyCurrentPalette()
{
    if (Palette* palette = currentPalette.Get())
    {
        palette->DestroyPalette();
    }
}

void Dynamic::HideCurrentPalette()
{
    if (Palette* palette = currentPalette.Get())
    {
        palette->DisablePalette();
    }
}

void Dynamic::AddColorPoint()
{
    if (IsLocalMatch())
    {
        return;
    }
    // This total is what SaveRoutine hands to the reward manager; the counter on screen keeps its
    // own sum and may be missing.
    colorPoints += 1;
    if (StageManager* manager = managerStage.Get())
    {
        manager->EnableColorPointsUI();
        if (ColorPointsUI* counter = manager->colorPointsUI.Get())
        {
            counter->IncreaseBar(1);
        }
    }
}

// The state changes at once, while the save and the popup follow after the controller's delay.
// Without a controller neither of them happens.
void Dynamic::Win()
{
    SetGameState(GAME_STATE::WaitingForPopup);
    DestroyCurrentPalette();
    if (StageManager* manager = managerStage.Get())
    {
        ShowWin(manager->GetShowWinDelay());
    }
}

void Dynamic::ShowPreLose()
{
    StageManager* manager = managerStage.Get();
    // The popup is looked up by its instance name, so a second call while it is open does not
    // stack another one.
    if (manager == nullptr || GetDevice().Find("PreLosePopup(Clone)") != nullptr)
    {
        return;
    }
    SetGameState(GAME_STATE::WaitingForPopup);
    GetDevice().Instantiate(manager->preLosePopupTemplate, manager->canvasPopups.Get());
}

// Ends a local-match turn once: turnReported swallows further calls until StopAttempt clears it.
// The result goes to localRoundReport and not to a win or lose popup.
void Dynamic::FinishMultiplayerRound(float extraDelay)
{
    if (turnReported)
    {
        return;
    }
    turnReported = true;
    SetGameState(GAME_STATE::WaitingForPopup);
    DestroyCurrentPalette();
    const StageManager* manager = managerStage.Get();
    const float delay = (manager != nullptr ? manager->GetShowWinDelay() : 0) + extraDelay;
    LineTimeDelayer(
        [this] {
            // Errors are the lives used up, so a rule of 3 with 1 life left reports 2. Both
            // numbers are read when the delay ends, not when the turn was finished.
            const int errors = Stage().LoseCondiditon().AmountCondition() - lifes;
            if (localRoundReport)
            {
                localRoundReport(static_cast<int>(completedFlags.size()), errors);
            }
            else
            {
                Log::Warning("A local-match turn ended with no match controller to report to");
            }
        },
        delay);
}

RoutineHandle Dynamic::LineTimeDelayer(std::function<void()> actionDelayed, float delay)
{
    return RunAfter(delay, std::move(actionDelayed));
}

void Dynamic::Lose()
{
    StartRoutine(LoseRoutine());
}

Routine Dynamic::LoseRoutine()
{
    SetGameState(GAME_STATE::WaitingForPopup);
    // A lost attempt pays no colour points, so the total and its counter go back to 0 together.
    colorPoints = 0;
    StageManager* manager = managerStage.Get();
    if (manager != nullptr)
    {
        if (ColorPointsUI* counter = manager->colorPointsUI.Get())
        {
            counter->ResetBar();
        }
    }
    ResetBoosters();
    if (manager != nullptr)
    {
        manager->DisableFlagName();
    }
    GetDevice().Get<StageManagerServices>().SetLoser(true);
    co_await Seconds(1);
    if (StorageManager* store = StorageManager::Instance())
    {
        // The mark is raised before the save starts, because the loop below waits for it to be
        // cleared; raised afterwards, it could hide a save that had already finished. The store is
        // looked up again each frame, since it may go away during the wait.
        store->SetSavingGame(true);
        SaveAfterLose();
        while (StorageManager::Instance() != nullptr && StorageManager::Instance()->SavingGame())
        {
            co_await NextFrame();
        }
    }
    // The controller may have been destroyed while the routine was suspended, so the pointer from
    // before the waits is not reused.
    manager = managerStage.Get();
    if (manager != nullptr && GetDevice().Find("LosePopup(Clone)") == nullptr)
    {
        GetDevice().Instantiate(manager->losePopupTemplate, manager->canvasPopups.Get());
    }
}

// Saves 0 stars and an empty list of completed flags, but keeps the success count and the viewed
// flags. Wild flags are removed first, because they do not belong to the stage.
void Dynamic::SaveAfterLose()
{
    RemoveWildFlagOfCompleted();
    RemoveWildFlagOfViewed();
    if (StorageManager* store = StorageManager::Instance())
    {
        store->SaveWorldData(CurrentWorldId(), Stage().Id(), 0, succesFlagCount, {}, viewedFlags);
    }
}

void Dynamic::ShowWin(float hideFlagDelay)
{
    StartRoutine(SaveRoutine(hideFlagDelay));
}

Routine Dynamic::SaveRoutine(float hideFlagDelay)
{
    ResetBoosters();
    GetDevice().Get<StageManagerServices>().SetLoser(false);
    // The extra 0.2 s puts the save after the flag's hide delay: a delay of 1 s saves at 1.2 s.
    co_await Seconds(hideFlagDelay + 0.2);
    if (StorageManager* store = StorageManager::Instance())
    {
        store->SetSavingGame(true);
        // Points are paid only when the reward manager allows it for this stage number and kind of
        // stage.
        if (const RewardManager* rewards = RewardManager::Instance();
            rewards != nullptr && rewards->ColorPointsAvaiable(Stage().Number(), IsMission()))
        {
            RewardManager::Instance()->AddColorPoints(colorPoints);
        }
        // This call gets the completed list with the wild flags still in it, so it has to come
        // before they are removed for the stage's own record.
        store->PrepareAdquiredFlagsForSave(completedFlags);
        RemoveWildFlagOfCompleted();
        RemoveWildFlagOfViewed();
        // This challenge adds its flags to the collection but keeps no succeeded flags.
        const std::vector<FLAG_TYPE> completed = Stage().Id() == "EuropeanUnion28" ? std::vector<FLAG_TYPE>{} : completedFlags;
        store->SaveWorldData(CurrentWorldId(), Stage().Id(), stars, succesFlagCount, completed, viewedFlags);
        while (StorageManager::Instance() != nullptr && StorageManager::Instance()->SavingGame())
        {
            co_await NextFrame();
        }
    }
    co_await Seconds(0.5);
    StageManager* manager = managerStage.Get();
    if (manager == nullptr)
    {
        co_return;
    }
    // Only the popup depends on this test; the achievements, score, analytics and fireworks below
    // follow either way.
    if (GetDevice().Find("WinPopup(Clone)") == nullptr)
    {
        GetDevice().Instantiate(manager->winPopupTemplate, manager->canvasPopups.Get());
    }
    CheckAchievements();
    CheckLeaderboard();
    SendAnalyticsAfterWin();
    for (const Handle<Node>& fireworks : {manager->fireworks0, manager->fireworks1})
    {
        if (Node* node = fireworks.Get())
        {
            node->SetActive(true);
        }
    }
}

// A mission reports its stage id as the achievement, and a stage with three targets reports the
// all-stars one. Caribe1 and Caribe2 report nothing, while Caribe3 reports "Caribe", so that
// series counts once, at its third stage.
void Dynamic::CheckAchievements()
{
    const StageDO& stage = Stage();
    if (stage.Id() == "EuropeanUnion28")
    {
        return;
    }
    StageManagerServices& services = GetDevice().Get<StageManagerServices>();
    if (stage.Stars().size() == 1)
    {
        if (stage.Id() == "Caribe1" || stage.Id() == "Caribe2")
        {
            return;
        }
        services.AddMissionAchievement(stage.Id() == "Caribe3" ? std::string("Caribe") : stage.Id());
    }
    else if (stage.Stars().size() == 3)
    {
        services.AddAllStarsCompleteAchievement();
    }
}

void Dynamic::CheckLeaderboard()
{
    StageManagerServices& services = GetDevice().Get<StageManagerServices>();
    if (!services.HasLeaderboard() || !Stage().Ranked())
    {
        return;
    }
    // An empty score means there is nothing to rank, and nothing is sent.
    if (const std::optional<int> score = RankedScore())
    {
        services.SendScore(*score, Stage().Id());
    }
}

void Dynamic::SendAnalyticsAfterWin()
{
    GetDevice().Get<StageManagerServices>().UserLevelUp(Stage().Number(), IsMission());
}

// Stops at 0, so using a booster with none left cannot make the amount negative.
void Dynamic::Spend(int& amount)
{
    amount = std::max(amount - 1, 0);
}

void Dynamic::UpdateBoosterButton(INGAMEBOOSTERTYPE booster) const
{
    StageManager* manager = managerStage.Get();
    if (manager == nullptr)
    {
        return;
    }
    switch (booster)
    {
    case INGAMEBOOSTERTYPE::ColorHint:
        manager->UpdateBoosterUI(booster, hintBoosterAmount);
        break;
    case INGAMEBOOSTERTYPE::Rocket:
        manager->UpdateBoosterUI(booster, rocketBoosterAmount);
        break;
    case INGAMEBOOSTERTYPE::WildCard:
        manager->UpdateBoosterUI(booster, wildBoosterAmount);
        break;
    case INGAMEBOOSTERTYPE::Eraser:
        manager->UpdateBoosterUI(booster, eraserBoosterAmount);
        break;
    // These two kinds have no button amount here; listing them keeps the switch complete without a
    // default.
    case INGAMEBOOSTERTYPE::PirateFlag:
    case INGAMEBOOSTERTYPE::ExtraContinue:
        break;
    }
}

void Dynamic::WildCardBooster()
{
    Spend(wildBoosterAmount);
    UpdateBoosterButton(INGAMEBOOSTERTYPE::WildCard);
}

void Dynamic::HintBooster()
{
    Spend(hintBoosterAmount);
    UpdateBoosterButton(INGAMEBOOSTERTYPE::ColorHint);
}

void Dynamic::RocketBooster()
{
    Spend(rocketBoosterAmount);
    UpdateBoosterButton(INGAMEBOOSTERTYPE::Rocket);
}

// Refreshes the button without spending; the shared eraser amount goes down only in
// SuperEraserBooster.
void Dynamic::EraserBooster()
{
    UpdateBoosterButton(INGAMEBOOSTERTYPE::Eraser);
}

void Dynamic::SuperEraserBooster()
{
    Spend(eraserBoosterAmount);
    UpdateBoosterButton(INGAMEBOOSTERTYPE::Eraser);
}

void Dynamic::SetupStartBooster()
{
    for (INGAMEBOOSTERTYPE booster : Stage().InGameBoosters())
    {
        UpdateBoosterButton(booster);
    }
}

// Grants the stage's pack. The amounts replace what was held and are not added to it, and they are
// written before the buttons and effects, which read them.
void Dynamic::SetupBoosterAmount()
{
    GetDevice().Get<StageManagerServices>().PlayGetBoosterSound();
    const StageDO& stage = Stage();
    wildBoosterAmount = stage.WildBoosterStartPack();
    eraserBoosterAmount = stage.EraserBoosterStartPack();
    hintBoosterAmount = stage.HintBoosterStartPack();
    rocketBoosterAmount = stage.RocketBoosterStartPack();
    holdsBoosterPack = true;
    for (INGAMEBOOSTERTYPE booster : buttonKinds)
    {
        UpdateBoosterButton(booster);
    }
    if (StageManager* manager = managerStage.Get())
    {
        manager->StartBoosterEffect(INGAMEBOOSTERTYPE::ColorHint, hintBoosterAmount);
        manager->StartBoosterEffect(INGAMEBOOSTERTYPE::Rocket, rocketBoosterAmount);
        manager->StartBoosterEffect(INGAMEBOOSTERTYPE::WildCard, wildBoosterAmount);
        manager->StartBoosterEffect(INGAMEBOOSTERTYPE::Eraser, eraserBoosterAmount);
    }
}

int Dynamic::BoosterAmount(INGAMEBOOSTERTYPE booster) const
{
    switch (booster)
    {
    case INGAMEBOOSTERTYPE::Eraser:
        return eraserBoosterAmount;
    case INGAMEBOOSTERTYPE::Rocket:
        return rocketBoosterAmount;
    case INGAMEBOOSTERTYPE::ColorHint:
        return hintBoosterAmount;
    case INGAMEBOOSTERTYPE::WildCard:
        return wildBoosterAmount;
    case INGAMEBOOSTERTYPE::PirateFlag:
    case INGAMEBOOSTERTYPE::ExtraContinue:
        break;
    }
    return 0;
}

// Takes the pack away as well as the amounts, and clears all four buttons, including those the
// stage does not list.
void Dynamic::ResetBoosters()
{
    hintBoosterAmount = 0;
    rocketBoosterAmount = 0;
    wildBoosterAmount = 0;
    eraserBoosterAmount = 0;
    holdsBoosterPack = false;
    if (StageManager* manager = managerStage.Get())
    {
        for (INGAMEBOOSTERTYPE booster : buttonKinds)
        {
            manager->ClearBoosterUI(booster);
        }
    }
}

// Collects the flags a wild card may turn into: flags in the player's storage that are neither on
// this stage nor already used as wild. Of five stored flags with two on the stage and one in
// wildFlags, two remain. Without a store the list is empty.
std::vector<FLAG_TYPE> Dynamic::EligibleWildFlags() const
{
    const StorageManager* store = StorageManager::Instance();
    if (store == nullptr)
    {
        return {};
    }
    std::vector<FLAG_TYPE> stageFlags;
    // A local match takes its stage flags from its own rounds; other stages ask the catalogue, and
    // without one only the flags already used as wild are excluded.
    if (IsLocalMatch())
    {
        for (const RoundDO& round : Stage().FlagsRounds())
        {
            stageFlags.insert(stageFlags.end(), round.Flags().begin(), round.Flags().end());
        }
    }
    else if (const StageDataManager* catalogue = StageDataManager::Instance())
    {
        stageFlags = catalogue->GetFlagsAtStage(Stage().Id());
    }
    std::vector<FLAG_TYPE> eligible;
    for (const auto& entry : store->FlagsStorage())
    {
        const FLAG_TYPE flag = entry.second.Flag();
        if (std::find(stageFlags.begin(), stageFlags.end(), flag) == stageFlags.end() &&
            std::find(wildFlags.begin(), wildFlags.end(), flag) == wildFlags.end())
        {
            AddOnce(eligible, flag);
        }
    }
    return eligible;
}

bool Dynamic::IsWildCardAvaiable() const
{
    return !EligibleWildFlags().empty();
}

// Meant to be called after IsWildCardAvaiable has said yes. With nothing eligible it still has to
// return a flag, so it logs an error and gives the next flag left, or a fixed one when none is
// left.
FLAG_TYPE Dynamic::GetWildRandomFlag()
{
    const std::vector<FLAG_TYPE> eligible = EligibleWildFlags();
    if (eligible.empty())
    {
        Log::Error("A wild flag was asked for with none eligible on stage ", Stage().Id());
        return flagsLeft.empty() ? FLAG_TYPE::Abkhazia : flagsLeft.front();
    }
    // The size is passed as the upper bound and the result is used as an index, so this relies on
    // Range leaving that bound out: three flags give 0, 1 or 2.
    return eligible[static_cast<size_t>(GetDevice().GetRandom().Range(0, static_cast<int>(eligible.size())))];
}

void Dynamic::RemoveWildFlagOfViewed()
{
    for (FLAG_TYPE flag : wildFlags)
    {
        RemoveOne(viewedFlags, flag);
    }
}

void Dynamic::RemoveWildFlagOfCompleted()
{
    for (FLAG_TYPE flag : wildFlags)
    {
        RemoveOne(completedFlags, flag);
    }
}

// The viewed list is purged first because the purge reads wildFlags; once that is cleared, the
// wild flags could no longer be told from the stage's own.
void Dynamic::ResetWildFlags()
{
    RemoveWildFlagOfViewed();
    wildFlags.clear();
}
}
