/*
 * Runs the painting of flags region by region, with a fresh palette after each right region. Right
 * regions, whether touched or painted by a hint, meet in ColorSuccesBehaviour, which schedules
 * GenerateNewPalette for an unfinished flag, PrepareNextFlag for a finished one, or the end of the
 * run after the last. Wrong regions cost a life only under the errors rule, and the last life
 * leads to OutOfLives. The boosters share gate flags that are shut on use and reopened by timers,
 * so a change to one path has to keep the others' gates in step.
 */
#include "game/mechanics/DynamicRegionPainting.h"

#include "engine/core/Device.h"
#include "engine/ui/UiImage.h"
#include "game/data/StageDO.h"
#include "game/stage/Flag.h"
#include "game/stage/LifesUIController.h"
#include "game/stage/Palette.h"
#include "game/stage/StageManager.h"
#include "game/stage/StageManagerServices.h"

#include <algorithm>

namespace pq
{
namespace
{
// A right region of an unfinished flag brings its next palette this much later.
constexpr float newPaletteDelay = 0.5f;
}

void DynamicRegionPainting::PrepareGame()
{
    Dynamic::PrepareGame();
    CreateNextFlag();
    SelectZone();
    CreatePalette();
    if (StageManager* manager = GetStageManager())
    {
        manager->ShowFlagsLeftAlert(static_cast<int>(flagsLeft.size()), true);
    }
    // Set last, once the flag, its region and the palette have been set up.
    SetGameState(GAME_STATE::Playing);
}

void DynamicRegionPainting::CreateNextFlag()
{
    Flag* flag = CreatePlayableFlag();
    if (flag == nullptr)
    {
        return;
    }
    if (StartsBlack())
    {
        // Only the highlighted region will take touches.
        flag->DisableAllColliders();
    }
    flag->SetupStartColor(StartsBlack());
    flagColors = flag->GetAllFlagColors();
    ResetCurrentColor();
    ShowBanner(flag->FlagData().Name());
}

// Runs as a delayed step after a finished flag or a wild card. It does what GenerateNewPalette
// does, but for a new flag and with the count of flags left shown again.
void DynamicRegionPainting::PrepareNextFlag()
{
    CreateNextFlag();
    if (NewPaletteForgetsRocket())
    {
        // Emptied before the palette is made and coloured, so the new one starts with no destroyed
        // colours; when the hook says no, the list carries over from the palette before.
        colorsDestroyed.clear();
    }
    CreatePalette();
    SelectZone();
    SetupPaletteColors();
    if (StageManager* manager = GetStageManager())
    {
        manager->ShowFlagsLeftAlert(static_cast<int>(flagsLeft.size()), false);
    }
}

void DynamicRegionPainting::GenerateNewPalette()
{
    if (NewPaletteForgetsRocket())
    {
        colorsDestroyed.clear();
    }
    CreatePalette();
    SelectZone();
    SetupPaletteColors();
}

void DynamicRegionPainting::OnFrame()
{
    PaintTouchedRegion(FailsToHighlight());
}

void DynamicRegionPainting::OnRightRegion(UiImage& image, Color color)
{
    ColorSuccesBehaviour(&image, color);
}

void DynamicRegionPainting::OnWrongRegion(Flag& flag, UiImage& /*image*/)
{
    // Under the other lose rules a wrong region only shakes the flag and no life is touched.
    if (Stage().LoseCondiditon().Condition() != LOSECONDITION::Errors)
    {
        TriggerFlag(flag, "Shake");
        return;
    }
    lifes -= 1;
    if (StageManager* manager = GetStageManager())
    {
        if (LifesUIController* row = manager->lifesUIController.Get())
        {
            row->RemoveLife(lifes);
        }
    }
    TriggerFlag(flag, "Shake");
    if (lifes <= 0)
    {
        OutOfLives();
    }
}

// Needs a flag in play, which it uses without a check. A region that leaves the flag unfinished
// brings a new palette; one that finishes it moves the run on.
void DynamicRegionPainting::ColorSuccesBehaviour(UiImage* image, Color color)
{
    Flag* flag = FlagInPlay();
    StageManager* manager = GetStageManager();
    // HintBooster shuts the hint gate and leaves its timed reopening to this line, so it has to
    // run before the early return for an unfinished flag.
    LineTimeDelayer([this] { HintBoosterSwitchToOn(); }, gateSeconds);
    flag->SetupColorAfterSucces(image, color);
    AddColorPoints(1);
    if (!flag->IsFlagComplete(image, color))
    {
        TriggerFlag(*flag, "Touch");
        ResetCurrentColor();
        DestroyCurrentPalette();
        // The palette comes for this flag only: a wild card in between takes it away.
        const Handle<Flag> paintedFlag(flag);
        PlayStep(
            [this, paintedFlag] {
                if (paintedFlag.Get() != nullptr && FlagInPlay() == paintedFlag.Get())
                {
                    GenerateNewPalette();
                }
            },
            newPaletteDelay);
        return;
    }
    // Must precede the test of flagsLeft below: with one flag left the list becomes empty here,
    // and the run ends instead of preparing another flag.
    RemoveFirstFlagLeft();
    ShutHeldBoosterGates(wildBoosterAmount, rocketBoosterAmount);
    AddCompleted(flag->flagType);
    AddToMemory(flag);
    flag->DisableFlagAfterSucces();
    LeavePlay();
    succesFlagCount += 1;
    manager->DisableFlagName();
    if (!Stage().Stars().empty())
    {
        stars = CheckStars(succesFlagCount);
        manager->UpdateStarsGUI(succesFlagCount);
    }
    if (!flagsLeft.empty())
    {
        DestroyCurrentPalette();
        PlayStep([this] { PrepareNextFlag(); }, manager->GetNextFlagDelay());
    }
    else if (IsLocalMatch())
    {
        FinishMultiplayerRound();
    }
    else
    {
        // A loss leaves the palette where it is until the lose popup.
        WinOrLoseAfterDelay();
    }
}

// Settles the run when no life is left, in a fixed order: a local match closes its round, enough
// finished flags still win, a continue already used or not on offer loses, and otherwise the
// continue is offered.
void DynamicRegionPainting::OutOfLives()
{
    Flag* flag = FlagInPlay();
    StageManager* manager = GetStageManager();
    SetGameState(GAME_STATE::WaitingForPopup);
    // The popup comes only after a delay, and until then the regions must not take touches.
    flag->DisableAllColliders();
    AddToMemory(flag);
    flag->DisableFlagAndClearColors();
    manager->DisableFlagName();
    if (IsLocalMatch())
    {
        FinishMultiplayerRound();
        return;
    }
    if (CheckWin(succesFlagCount))
    {
        RemoveFirstFlagLeft();
        LeavePlay();
        DestroyCurrentPalette();
        Win();
        return;
    }
    if (!PreLoseAvaiable() || preLoseUsed)
    {
        PlayStep([this] { Lose(); }, manager->GetLoseDelay());
        DestroyCurrentPalette();
        return;
    }
    // Set when the offer is scheduled, so running out of lives again goes to Lose while the mark
    // stands.
    preLoseUsed = true;
    PlayStep([this] { ShowPreLose(); }, manager->GetLoseDelay());
    // Hidden and not destroyed, unlike in the branches above, because ContinuePlaying enables this
    // same palette again.
    HideCurrentPalette();
}

void DynamicRegionPainting::HintBooster()
{
    const Flag* flag = FlagInPlay();
    const ColorMapping* region = HintRegion();
    // Between a right region and the next palette the hint's target is stale: nothing is spent.
    if (flag == nullptr || flag->IsFlagComplete() || !allowBoosterHint || PaletteInPlay() == nullptr || region == nullptr ||
        region->targetedColor == region->color || hintBoosterAmount <= 0)
    {
        return;
    }
    // Shut before the effect, since ColorSuccesBehaviour starts the timer that opens it again.
    allowBoosterHint = false;
    Dynamic::HintBooster();
    BoosterHintEffect();
}

void DynamicRegionPainting::BoosterHintEffect()
{
    const ColorMapping* region = HintRegion();
    if (region == nullptr)
    {
        return;
    }
    PlayHintEffect(*region);
    UiImage* image = region->image.Get();
    const Color color = region->color;
    // The hinted region counts as a right pick: it earns the colour point and can finish the flag,
    // or even the run.
    ColorSuccesBehaviour(image, color);
    StartCoolDown(INGAMEBOOSTERTYPE::ColorHint);
}

void DynamicRegionPainting::WildCardBooster()
{
    if (!IsWildCardAvaiable() || !allowBoosterWild || flagsLeft.empty() || FlagInPlay() == nullptr)
    {
        return;
    }
    Dynamic::WildCardBooster();
    allowBoosterWild = false;
    // Only the gates of boosters the player still holds are shut; with 0 hints and 2 rockets, just
    // the rocket gate closes.
    if (hintBoosterAmount > 0)
    {
        ShutGate(allowBoosterHint);
    }
    if (rocketBoosterAmount > 0)
    {
        ShutGate(allowBoosterRocket);
    }
    LineTimeDelayer([this] { WildBoosterSwitchToOn(); }, gateSeconds);
    StartCoolDown(INGAMEBOOSTERTYPE::WildCard);
    ExchangeFlagForWild();
    // The exchange leaves the new flag to this delayed step, which also brings its palette and
    // region.
    PlayStep([this] { PrepareNextFlag(); }, GetStageManager()->GetNextFlagDelay());
}

void DynamicRegionPainting::ContinuePlaying()
{
    Dynamic::ContinuePlaying();
    // Brings back what OutOfLives put away, the cleared flag and the hidden palette; either one is
    // skipped if it is no longer in play.
    if (Flag* flag = FlagInPlay())
    {
        ShowFlagForContinue(*flag);
    }
    if (Palette* palette = PaletteInPlay())
    {
        palette->EnablePalette();
    }
}

void DynamicRegionPainting::Reset()
{
    Dynamic::Reset();
    if (NewPaletteForgetsRocket())
    {
        colorsDestroyed.clear();
    }
    // The retry dropped the gates' pending re-openings with the rest of the old attempt.
    OpenGates();
    // Follows the clearing of colorsDestroyed, so where the hook forgets the rocket, the retry's
    // palette is coloured with no colour marked as destroyed.
    SetupPaletteColors();
    ResetCurrentColor();
}
}
