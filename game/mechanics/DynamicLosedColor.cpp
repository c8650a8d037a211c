/*
 * Takes one flag at a time from build to verdict. CreateNextFlag fills flagColors,
 * SetupPaletteColors turns them into a palette, and OnFrame sends a touch to OnRightTouch or
 * OnWrongTouch. A right touch and the hint meet in FinishFlag and AfterFinishedFlag, while a wrong
 * touch goes to the handler of the stage's lose condition. These paths share flagsLeft, headed by
 * the flag being played, so whether that flag has been removed yet decides how the list's size
 * must be read.
 */
#include "game/mechanics/DynamicLosedColor.h"

#include "engine/core/Device.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider2D.h"
#include "engine/ui/UiImage.h"
#include "game/data/ColorLibrary.h"
#include "game/data/StageDO.h"
#include "game/stage/Flag.h"
#include "game/stage/LifesUIController.h"
#include "game/stage/Palette.h"
#include "game/stage/StageManager.h"
#include "game/stage/StageManagerServices.h"

#include <algorithm>

namespace pq
{
// PrepareGame leaves the palette without colours, so the two calls after it bind them and reset
// the selection. On "w1s1" the base PrepareGame is called by name, because the override would
// build a palette before the tutorial asks for one.
void DynamicLosedColor::OnStart()
{
    Dynamic::OnStart();
    if (!HasStage())
    {
        return;
    }
    if (Stage().Id() == "w1s1")
    {
        // The first stage's tutorial builds the palette, and play starts then.
        Dynamic::PrepareGame();
        CreateNextFlag();
        return;
    }
    PrepareGame();
    SetupPaletteColors();
    ResetCurrentColor();
}

void DynamicLosedColor::PrepareGame()
{
    Dynamic::PrepareGame();
    CreateNextFlag();
    CreatePalette();
    if (StageManager* manager = GetStageManager())
    {
        manager->ShowFlagsLeftAlert(static_cast<int>(flagsLeft.size()), true);
    }
    SetGameState(GAME_STATE::Playing);
}

bool DynamicLosedColor::CreatePaletteTutorial()
{
    if (PaletteInPlay() != nullptr)
    {
        // A retry before the tutorial's palette step already built one.
        return true;
    }
    CreatePalette();
    if (StageManager* manager = GetStageManager())
    {
        manager->ShowFlagsLeftAlert(static_cast<int>(flagsLeft.size()), true);
    }
    SetupPaletteColors();
    ResetCurrentColor();
    SetGameState(GAME_STATE::Playing);
    return true;
}

// Must run before SetupPaletteColors, which bars the colours in flagColors from being decoys. When
// no flag can be made, flagColors keeps its former value.
void DynamicLosedColor::CreateNextFlag()
{
    Flag* flag = CreatePlayableFlag();
    if (flag == nullptr)
    {
        return;
    }
    flag->SetupFlagForLosedColorDynamic();
    flagColors = flag->GetFlagColors();
    ResetCurrentColor();
    if (StageManager* manager = GetStageManager())
    {
        manager->EnableFlagName(flag->FlagData().Name());
    }
}

void DynamicLosedColor::SetupPaletteColors()
{
    Palette* palette = PaletteInPlay();
    Flag* flag = FlagInPlay();
    if (palette == nullptr || flag == nullptr)
    {
        return;
    }
    paletteColors = LostColorPalette(*flag, flagColors, static_cast<int>(palette->colorButtons.size()));
    BindPaletteColors();
}

std::vector<Color> DynamicLosedColor::LostColorPalette(const Flag& flag, const std::vector<Color>& flagColors, int buttons)
{
    std::vector<Color> colors;
    if (const std::optional<Color> lost = flag.GetLosedColor())
    {
        colors.push_back(*lost);
    }
    // The lost colour can be among the barred colours too, but it is already in the list handed to
    // the library. With 4 buttons that leaves 3 decoys to find.
    std::vector<Color> excluded = flagColors;
    excluded.insert(excluded.end(), flag.ColorsExceptions().begin(), flag.ColorsExceptions().end());
    const ColorLibrary* library = ColorLibrary::Instance();
    if (library == nullptr)
    {
        Log::Error("No colour library; the palette offers the lost colour alone");
        return colors;
    }
    return library->GenerateListOfColors(buttons, colors, excluded);
}

// Color::Clear() stands for no colour selected. Images the flag has no real colour for are dropped
// before the colliders are switched off, so such a touch does not use up the flag's one attempt.
void DynamicLosedColor::OnFrame()
{
    const std::optional<Touch> touch = BeganTouch();
    Flag* flag = FlagInPlay();
    if (!touch || flag == nullptr || currentColor == Color::Clear())
    {
        return;
    }
    UiImage* image = ColoreableRegion(*touch);
    if (image == nullptr || !flag->GetRealColor(image))
    {
        return;
    }
    // A region takes one touch.
    for (Collider2D* collider : touch->hit->GetNode().GetComponents<Collider2D>())
    {
        collider->SetEnabled(false);
    }
    if (flag->IsCorrectTheColor(image, currentColor))
    {
        OnRightTouch(*image, touch->point);
    }
    else
    {
        OnWrongTouch(*image, touch->point);
    }
}

// The flag leaves flagsLeft before FinishFlag, so the alert there shows what remains: with 3 in
// the list, finishing one shows 2.
void DynamicLosedColor::OnRightTouch(UiImage& region, Vec2 touch)
{
    StageManagerServices& services = GetDevice().Get<StageManagerServices>();
    services.PlayEffect("paint", touch, currentColor);
    services.PlaySuccesSound();
    CurrentFlag()->SetupColorAfterSucces(&region, currentColor);
    RemoveFirstFlagLeft();
    ShutHeldBoosterGates(wildBoosterAmount, rocketBoosterAmount);
    FinishFlag(false);
    AfterFinishedFlag();
}

void DynamicLosedColor::FinishFlag(bool hinted)
{
    Flag* flag = CurrentFlag();
    StageManager* manager = GetStageManager();
    AddCompleted(flag->flagType);
    AddToMemory(flag);
    LeavePlay();
    if (!hinted)
    {
        manager->ShowFlagsLeftAlert(static_cast<int>(flagsLeft.size()), false);
    }
    manager->DisableFlagName();
    flag->DisableFlagAfterSucces();
    if (!hinted)
    {
        AddColorPoint();
    }
    succesFlagCount += 1;
    // The count already includes this flag. A hint updates the stars outside a local match, a
    // right touch wherever the stage has star targets.
    if (hinted ? !IsLocalMatch() : !Stage().Stars().empty())
    {
        stars = CheckStars(succesFlagCount);
        manager->UpdateStarsGUI(succesFlagCount);
    }
    if (hinted)
    {
        manager->ShowFlagsLeftAlert(static_cast<int>(flagsLeft.size()), false);
    }
}

void DynamicLosedColor::AfterFinishedFlag()
{
    if (!flagsLeft.empty())
    {
        DestroyCurrentPalette();
        ScheduleNextFlag();
        return;
    }
    if (IsLocalMatch())
    {
        FinishMultiplayerRound();
    }
    else
    {
        WinOrLoseAfterDelay();
    }
}

void DynamicLosedColor::ScheduleNextFlag()
{
    PlayStep([this] { PrepareNextFlag(); }, GetStageManager()->GetNextFlagDelay());
}

void DynamicLosedColor::ScheduleLose()
{
    PlayStep([this] { Lose(); }, GetStageManager()->GetLoseDelay());
}

// Shows the failure but leaves the flag in play and in flagsLeft; the handler chosen by the lose
// condition settles both.
void DynamicLosedColor::OnWrongTouch(UiImage& region, Vec2 touch)
{
    StageManagerServices& services = GetDevice().Get<StageManagerServices>();
    services.PlayEffect("paintBad", touch, currentColor);
    services.PlayWrongSound();
    Flag* flag = CurrentFlag();
    flag->SetupColorAfterFail(&region, currentColor, false);
    TriggerFlag(*flag, "Shake");
    switch (Stage().LoseCondiditon().Condition())
    {
    case LOSECONDITION::Errors:
        ErrorsConditionBehavior();
        break;
    case LOSECONDITION::None:
        NoneConditionBehavior();
        break;
    case LOSECONDITION::Time:
        TimeConditionBehavior();
        break;
    }
}

void DynamicLosedColor::GiveUpCurrentFlag()
{
    RemoveFirstFlagLeft();
    CurrentFlag()->DisableFlagAndClearColors();
    LeavePlay();
}

// Without a life left the run ends even if flags are waiting; otherwise the flag is given up and
// the next one scheduled. The flag must still head flagsLeft on entry, as the size test and
// PreLoseAvaiable count it.
void DynamicLosedColor::ErrorsConditionBehavior()
{
    StageManager* manager = GetStageManager();
    Flag* flag = CurrentFlag();
    lifes -= 1;
    if (LifesUIController* row = manager->lifesUIController.Get())
    {
        row->RemoveLife(lifes);
    }
    manager->DisableFlagName();
    if (lifes <= 0)
    {
        flag->DisableFlagAndClearColors();
        AddToMemory(flag);
        if (IsLocalMatch())
        {
            RemoveFirstFlagLeft();
            FinishMultiplayerRound();
        }
        else if (CheckWin(succesFlagCount))
        {
            RemoveFirstFlagLeft();
            Win();
        }
        else if (!PreLoseAvaiable() || preLoseUsed)
        {
            SetGameState(GAME_STATE::WaitingForPopup);
            ScheduleLose();
            DestroyCurrentPalette();
        }
        else
        {
            // The flag keeps its place in the list and LeavePlay is not called, so ContinuePlaying
            // can set the same flag up again. The palette is hidden instead of destroyed for the
            // same reason. With preLoseUsed set, running out of lives again leads to Lose.
            SetGameState(GAME_STATE::WaitingForPopup);
            preLoseUsed = true;
            PlayStep([this] { ShowPreLose(); }, manager->GetLoseDelay());
            HideCurrentPalette();
        }
        // The stage ends here: no next flag follows, whatever is left in the list.
        return;
    }
    AddToMemory(flag);
    // The current flag is still listed: 2 entries mean one more to play, 1 entry means this was
    // the last.
    if (flagsLeft.size() > 1)
    {
        GiveUpCurrentFlag();
    }
    else if (IsLocalMatch())
    {
        GiveUpCurrentFlag();
        FinishMultiplayerRound();
        return;
    }
    else if (CheckWin(succesFlagCount))
    {
        GiveUpCurrentFlag();
        Win();
        return;
    }
    else
    {
        // No continue offer on this path: the flag and the palette stay as they are.
        SetGameState(GAME_STATE::WaitingForPopup);
        ScheduleLose();
        return;
    }
    DestroyCurrentPalette();
    ScheduleNextFlag();
}

// Removes the flag first, so a plain non-empty test finds further flags where the other two
// handlers compare with 1. No life is spent and no continue is offered.
void DynamicLosedColor::NoneConditionBehavior()
{
    StageManager* manager = GetStageManager();
    Flag* flag = CurrentFlag();
    RemoveFirstFlagLeft();
    AddToMemory(flag);
    flag->DisableFlagAndClearColors();
    LeavePlay();
    manager->DisableFlagName();
    DestroyCurrentPalette();
    if (!flagsLeft.empty())
    {
        ScheduleNextFlag();
    }
    else if (CheckWin(succesFlagCount))
    {
        Win();
    }
    else
    {
        SetGameState(GAME_STATE::WaitingForPopup);
        ScheduleLose();
    }
}

// A mistake costs the flag but no life. On the last flag, without enough successes to win, flag
// and palette are left standing while the delayed Lose is pending.
void DynamicLosedColor::TimeConditionBehavior()
{
    StageManager* manager = GetStageManager();
    AddToMemory(CurrentFlag());
    manager->DisableFlagName();
    if (flagsLeft.size() > 1)
    {
        GiveUpCurrentFlag();
        DestroyCurrentPalette();
        ScheduleNextFlag();
    }
    else if (CheckWin(succesFlagCount))
    {
        GiveUpCurrentFlag();
        Win();
    }
    else
    {
        SetGameState(GAME_STATE::WaitingForPopup);
        ScheduleLose();
    }
}

// The palette's colours depend on the flag's colours and on the number of buttons, so flag and
// palette must both exist before SetupPaletteColors.
void DynamicLosedColor::PrepareNextFlag()
{
    SetGameState(GAME_STATE::WaitingForFlag);
    CreateNextFlag();
    ResetCurrentColor();
    CreatePalette();
    SetupPaletteColors();
    SetGameState(GAME_STATE::Playing);
}

// A region counts as unpainted while its targetedColor differs from its color. The result points
// into the flag's own map, so it must not be kept beyond the flag.
const ColorMapping* DynamicLosedColor::LostRegionToPaint(const Flag* flag)
{
    if (flag == nullptr || flag->IsFlagComplete())
    {
        return nullptr;
    }
    const UiImage* lost = flag->losedColorImage.Get();
    const auto& regions = flag->ColorMap();
    const auto region = std::find_if(regions.begin(), regions.end(), [lost](const ColorMapping& m) { return m.image.Get() == lost; });
    return region != regions.end() && region->targetedColor != region->color ? &*region : nullptr;
}

void DynamicLosedColor::HintBooster()
{
    // Nothing to hint on a flag that left play or whose lost region is painted: nothing is spent.
    if (LostRegionToPaint(FlagInPlay()) == nullptr)
    {
        return;
    }
    // The gate shuts before the hint is spent, so another tap finds it closed; BoosterHintEffect
    // schedules its re-opening.
    if (allowBoosterHint && hintBoosterAmount > 0)
    {
        allowBoosterHint = false;
        Dynamic::HintBooster();
        BoosterHintEffect();
    }
}

void DynamicLosedColor::BoosterHintEffect()
{
    const ColorMapping* region = LostRegionToPaint(FlagInPlay());
    if (region == nullptr)
    {
        return;
    }
    Flag* flag = FlagInPlay();
    PlayHintEffect(*region);
    ColorSuccesBehaviour(region->image.Get(), flag->GetLosedColor().value_or(region->color));
    // The hint is already spent, so this tests what is left. The delayed HintBoosterSwitchToOn is
    // scheduled even at zero, where the amount check in HintBooster still refuses.
    if (hintBoosterAmount > 0)
    {
        ShutGate(allowBoosterHint);
    }
    if (rocketBoosterAmount > 0)
    {
        ShutGate(allowBoosterRocket);
    }
    LineTimeDelayer([this] { HintBoosterSwitchToOn(); }, gateSeconds);
    StartCoolDown(INGAMEBOOSTERTYPE::ColorHint);
}

void DynamicLosedColor::ColorSuccesBehaviour(UiImage* image, Color color)
{
    GetDevice().Get<StageManagerServices>().PlaySuccesSound();
    CurrentFlag()->SetupColorAfterSucces(image, color);
    RemoveFirstFlagLeft();
    ShutHeldBoosterGates(wildBoosterAmount, rocketBoosterAmount);
    // A hinted flag earns no colour point.
    FinishFlag(true);
    AfterFinishedFlag();
}

void DynamicLosedColor::WildCardBooster()
{
    if (!IsWildCardAvaiable() || !allowBoosterWild || flagsLeft.empty() || FlagInPlay() == nullptr)
    {
        return;
    }
    Dynamic::WildCardBooster();
    ShutGate(allowBoosterWild);
    StartCoolDown(INGAMEBOOSTERTYPE::WildCard);
    ExchangeFlagForWild();
    ScheduleNextFlag();
}

// Applies the lost-colour setup again to a flag still in play and enables the palette that
// ErrorsConditionBehavior hid.
void DynamicLosedColor::ContinuePlaying()
{
    Dynamic::ContinuePlaying();
    if (Flag* flag = FlagInPlay())
    {
        flag->SetupFlagForLosedColorDynamic();
    }
    if (Palette* palette = PaletteInPlay())
    {
        palette->EnablePalette();
    }
}

void DynamicLosedColor::Reset()
{
    Dynamic::Reset();
    // The retry dropped the gates' pending re-openings with the rest of the old attempt.
    OpenGates();
    // The palette that PrepareGame builds during the base Reset has no colours yet, so they are
    // bound here, as in OnStart.
    SetupPaletteColors();
    ResetCurrentColor();
}

// The flag being played still counts in flagsLeft, so 8 successes with 2 flags left test the stars
// for 10. The player must also be past roughly three quarters of the first star's target. The
// division drops the remainder: a target of 10 gives 2 * 3 = 6, so 7 successes are needed.
bool DynamicLosedColor::PreLoseAvaiable() const
{
    const std::vector<INGAMEBOOSTERTYPE>& boosters = Stage().InGameBoosters();
    const bool extraContinue = std::find(boosters.begin(), boosters.end(), INGAMEBOOSTERTYPE::ExtraContinue) != boosters.end();
    const bool starReachable = CheckStars(succesFlagCount + static_cast<int>(flagsLeft.size())) > 0;
    if (Stage().Stars().empty())
    {
        return extraContinue && starReachable;
    }
    return extraContinue && starReachable && succesFlagCount > (Stage().Stars()[0].TargetStar() / 4) * 3;
}
}
