/*
 * Runs a stage in which one tap settles each flag. CreateNextFlag puts up a flag with one region
 * miscoloured and remembers that region; OnFrame judges the tap and passes it to
 * ColorSuccesBehaviour or OnOtherRegion, and the hint reaches the same success path without a tap.
 * Both paths take the flag off flagsLeft before AfterFlag looks at what remains, then schedule the
 * next flag or end the stage. The exception is the last life: there the flag stays in play unless
 * the stage is already won, so that ContinuePlaying can restore it from incorrectMap.
 */
#include "game/mechanics/DynamicWichColorIncorrect.h"

#include "engine/core/Device.h"
#include "engine/ui/UiImage.h"
#include "game/data/StageDO.h"
#include "game/stage/Flag.h"
#include "game/stage/LifesUIController.h"
#include "game/stage/StageManager.h"
#include "game/stage/StageManagerServices.h"

#include <algorithm>

namespace pq
{
void DynamicWichColorIncorrect::OnStart()
{
    Dynamic::OnStart();
    if (HasStage())
    {
        PrepareGame();
    }
}

void DynamicWichColorIncorrect::PrepareGame()
{
    Dynamic::PrepareGame();
    CreateNextFlag();
    SetGameState(GAME_STATE::Playing);
}

void DynamicWichColorIncorrect::CreateNextFlag()
{
    Flag* flag = CreatePlayableFlag();
    // Without a flag, incorrectMap and flagColors keep their previous contents and the banner is
    // not shown.
    if (flag == nullptr)
    {
        return;
    }
    flag->EnableAllColliders();
    flag->SetupFlagIncorrectColorDynamic();
    // Emptied first, so a flag that reports no wrong region does not inherit the last flag's
    // image; the hint then finds nothing to correct.
    incorrectMap = ColorFakeMap{};
    if (const ColorMapping* wrong = flag->GetIncorrectMap())
    {
        incorrectMap.image = wrong->image;
        // This is the colour the image shows after the setup above, not the region's true colour.
        // It has to be read now, because the correction later paints over it.
        incorrectMap.color = wrong->image->color;
    }
    flagColors = flag->GetFlagColors();
    ShowBanner(flag->FlagData().Name());
}

void DynamicWichColorIncorrect::OnFrame()
{
    const std::optional<Touch> touch = BeganTouch();
    Flag* flag = FlagInPlay();
    UiImage* image = touch ? ColoreableRegion(*touch) : nullptr;
    // A tap beside the flag, or on a region belonging to another flag, has no real colour here and
    // returns before the colliders go off, so it does not use up the flag's one tap.
    if (flag == nullptr || image == nullptr || !flag->GetRealColor(image))
    {
        return;
    }
    // One tap per flag.
    flag->DisableAllColliders();
    HideBanner();
    // The region's own shown colour is judged, not a chosen one, so a mismatch is the success. A
    // region that should be red but shows blue fails the test and counts as found; one that shows
    // its red is a miss.
    if (!flag->IsCorrectTheColor(image, image->color))
    {
        const Color trueColor = *flag->GetRealColor(image);
        StageManagerServices& services = GetDevice().Get<StageManagerServices>();
        services.PlaySuccesSound();
        services.PlayEffect("paint", touch->point, trueColor);
        ColorSuccesBehaviour(image, trueColor);
    }
    else
    {
        OnOtherRegion(*flag);
    }
}

// Finishes the flag for both the tap and the hint. Callers must have checked that a flag is in
// play, since it is used here without a null check, and it is fetched before LeavePlay ends its
// turn.
void DynamicWichColorIncorrect::ColorSuccesBehaviour(UiImage* image, Color color)
{
    Flag* flag = FlagInPlay();
    StageManager* manager = GetStageManager();
    // Has to precede AfterFlag, which takes an empty flagsLeft to mean that this was the last
    // flag.
    RemoveFirstFlagLeft();
    if (wildBoosterAmount > 0)
    {
        ShutGate(allowBoosterWild);
    }
    if (hintBoosterAmount > 0)
    {
        ShutGate(allowBoosterHint);
    }
    AddCompleted(flag->flagType);
    AddToMemory(flag);
    AddColorPoints(1);
    succesFlagCount += 1;
    if (!Stage().Stars().empty())
    {
        stars = CheckStars(succesFlagCount);
        manager->UpdateStarsGUI(succesFlagCount);
    }
    flag->SetupColorAfterCorrection(image, color);
    flag->DisableFlagAfterSucces();
    LeavePlay();
    AfterFlag(false);
}

// With flags left, loseAtOnce makes no difference. On the last flag it matters: true with the win
// target missed loses immediately, true with the target met takes the delayed ending, and false
// reports the turn in a local match or takes the delayed ending elsewhere.
void DynamicWichColorIncorrect::AfterFlag(bool loseAtOnce)
{
    if (!flagsLeft.empty())
    {
        ScheduleNextFlag();
        return;
    }
    // The local turn's report; a flag given up under None or Time ends as in a single stage.
    if (IsLocalMatch() && !loseAtOnce)
    {
        FinishMultiplayerRound();
    }
    else if (loseAtOnce && !CheckWin(succesFlagCount))
    {
        SetGameState(GAME_STATE::WaitingForPopup);
        Lose();
    }
    else
    {
        WinOrLoseAfterDelay();
    }
}

void DynamicWichColorIncorrect::ScheduleNextFlag()
{
    PlayStep([this] { CreateNextFlag(); }, GetStageManager()->GetNextFlagDelay());
}

// Reveals the flag's failure, then splits by lose condition: without Errors the flag is simply
// given up, while under Errors a life goes and the last one decides between turn report, win,
// continue offer and loss.
void DynamicWichColorIncorrect::OnOtherRegion(Flag& flag)
{
    StageManager* manager = GetStageManager();
    GetDevice().Get<StageManagerServices>().PlayWrongSound();
    TriggerFlag(flag, "Shake");
    AddToMemory(&flag);
    flag.SetupAllColorsAfterFail();
    flag.DisableFlag();
    if (Stage().LoseCondiditon().Condition() != LOSECONDITION::Errors)
    {
        RemoveFirstFlagLeft();
        LeavePlay();
        // No clock runs here: the last flag given up below the target loses without the delay.
        AfterFlag(true);
        return;
    }
    // Lowered before the row is told, so RemoveLife receives the lives that remain: going from
    // three lives to two passes 2.
    lifes -= 1;
    if (LifesUIController* row = manager->lifesUIController.Get())
    {
        row->RemoveLife(lifes);
    }
    if (lifes > 0)
    {
        RemoveFirstFlagLeft();
        LeavePlay();
        AfterFlag(false);
        return;
    }
    // The flag stays in play for a continue, which brings it back with its wrong region.
    if (IsLocalMatch())
    {
        FinishMultiplayerRound();
    }
    else if (CheckWin(succesFlagCount))
    {
        // A win leaves nothing to continue, so here the flag is taken off the list as on the other
        // finished paths.
        RemoveFirstFlagLeft();
        LeavePlay();
        Win();
    }
    else if (PreLoseAvaiable() && !preLoseUsed)
    {
        SetGameState(GAME_STATE::WaitingForPopup);
        // Set when the offer is scheduled, not when it appears. While it stays set, losing the
        // last life again goes straight to Lose.
        preLoseUsed = true;
        PlayStep([this] { ShowPreLose(); }, manager->GetLoseDelay());
    }
    else
    {
        SetGameState(GAME_STATE::WaitingForPopup);
        PlayStep([this] { Lose(); }, manager->GetLoseDelay());
    }
}

// Finds the remembered image among the regions of the flag in play, and gives null once the region
// is corrected or the flag is complete. The pointer leads into the flag's own colour map, so it
// must not be kept beyond the flag.
const ColorMapping* DynamicWichColorIncorrect::WrongRegionToCorrect() const
{
    const Flag* flag = FlagInPlay();
    const UiImage* wrong = incorrectMap.image.Get();
    if (flag == nullptr || wrong == nullptr || flag->IsFlagComplete())
    {
        return nullptr;
    }
    for (const ColorMapping& region : flag->ColorMap())
    {
        if (region.image.Get() == wrong)
        {
            return region.targetedColor == region.color ? nullptr : &region;
        }
    }
    return nullptr;
}

void DynamicWichColorIncorrect::HintBooster()
{
    // Looked up before anything is spent, so a press with no wrong region on show, or with the
    // gate shut, costs no booster.
    const ColorMapping* region = WrongRegionToCorrect();
    if (region == nullptr || !allowBoosterHint || hintBoosterAmount <= 0)
    {
        return;
    }
    allowBoosterHint = false;
    Dynamic::HintBooster();
    // Done while the flag is still in play: ColorSuccesBehaviour below ends its turn, and a tap
    // must not settle the same flag a second time.
    FlagInPlay()->DisableAllColliders();
    PlayHintEffect(*region);
    ColorSuccesBehaviour(region->image.Get(), region->color);
    HideBanner();
    LineTimeDelayer([this] { HintBoosterSwitchToOn(); }, gateSeconds);
    StartCoolDown(INGAMEBOOSTERTYPE::ColorHint);
}

void DynamicWichColorIncorrect::RocketBooster()
{
    // Nothing here for the rocket to take: a press only spends one.
    Dynamic::RocketBooster();
}

void DynamicWichColorIncorrect::WildCardBooster()
{
    if (!IsWildCardAvaiable() || !allowBoosterWild || flagsLeft.empty() || FlagInPlay() == nullptr)
    {
        return;
    }
    allowBoosterWild = false;
    Dynamic::WildCardBooster();
    if (hintBoosterAmount > 0)
    {
        ShutGate(allowBoosterHint);
    }
    LineTimeDelayer([this] { WildBoosterSwitchToOn(); }, gateSeconds);
    StartCoolDown(INGAMEBOOSTERTYPE::WildCard);
    ExchangeFlagForWild();
    ScheduleNextFlag();
}

void DynamicWichColorIncorrect::ContinuePlaying()
{
    Dynamic::ContinuePlaying();
    if (Flag* flag = FlagInPlay())
    {
        flag->SetupFlagForContinueIncorrect(incorrectMap);
    }
}

void DynamicWichColorIncorrect::Reset()
{
    Dynamic::Reset();
    // The retry dropped the gates' pending re-openings with the rest of the old attempt.
    OpenGates();
}

bool DynamicWichColorIncorrect::PreLoseAvaiable() const
{
    const std::vector<StarDO>& targets = Stage().Stars();
    if (targets.empty() || !ListsExtraContinue())
    {
        return false;
    }
    // The division is in whole numbers and the comparison strict: for a first target of 10 the
    // bound is 3, so three finished flags do not earn the offer and four do.
    return StarsStillReachable() > 0 && succesFlagCount > targets[0].TargetStar() / 3;
}
}
