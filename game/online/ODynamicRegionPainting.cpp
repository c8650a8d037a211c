/*
 * Plays an online painting match flag by flag. The head of flagsLeft is built into flagInPlay and
 * stays at the head until it is finished, lost or swapped by the wild card. Right touches and the
 * hint meet in ColorSuccesBehaviour, which schedules either a fresh palette for the same flag or
 * the next flag. currentPalette is empty during both waits and flagInPlay during the second, and
 * the guards of the hint and of the auto-play moves rely on that. A flag and a palette must exist
 * before SetupPaletteColors has anything to colour.
 */
#include "game/online/ODynamicRegionPainting.h"

#include "engine/anim/Animator.h"
#include "engine/core/Device.h"
#include "engine/core/Log.h"
#include "game/data/EnumNames.h"
#include "engine/ui/UiImage.h"
#include "game/mechanics/MechanicKit.h"
#include "game/online/OnlineMatchPort.h"
#include "game/stage/BoosterButtonUI.h"
#include "game/stage/ColorMapping.h"
#include "game/stage/ColorPointsUI.h"
#include "game/stage/Flag.h"
#include "game/stage/Palette.h"
#include "game/stage/StageManagerServices.h"

#include <algorithm>

namespace pq
{
namespace
{
// A flag whose node carries no Animator is left as it is, so callers can trigger without checking.
void TriggerFlag(Flag& flag, const char* trigger)
{
    if (auto* animator = flag.GetNode().GetComponent<Animator>())
    {
        animator->SetTrigger(trigger);
    }
}
}

void ODynamicRegionPainting::OnStart()
{
    ODynamic::OnStart();
    // The port is tested once the base start has run; without one no flag or palette is made, and
    // OnFrame returns early as well.
    if (port == nullptr)
    {
        return;
    }
    PrepareGame();
    // PrepareGame creates the first palette but leaves it uncoloured. Later palettes get their
    // colours inside PrepareNextFlag or GenerateNewPalette.
    SetupPaletteColors();
    ResetCurrentColor();
}

void ODynamicRegionPainting::PrepareGame()
{
    ODynamic::PrepareGame();
    CreateNextFlag();
    SelectZone();
    CreatePalette();
    port->ShowFlagsLeftAlert(static_cast<int>(flagsLeft.size()), true);
    // Set last, because painting and the boosters test for Playing and must not act on a
    // half-built stage.
    gameState = GAME_STATE::Playing;
}

void ODynamicRegionPainting::CreateNextFlag()
{
    CreateFlag(false);
}

// Builds from the head of the queue until a flag with regions comes out. With A (no regions) and B
// queued, A is logged, destroyed and removed, then B is built and stays at the head while it is
// played. If the queue runs dry, flagInPlay stays null, which PrepareNextFlag takes as the end of
// the run.
void ODynamicRegionPainting::CreateFlag(bool pirate)
{
    flagInPlay = nullptr;
    Flag* flag = nullptr;
    while (!flagsLeft.empty() && flag == nullptr)
    {
        // The base version is named outright because this class's override leads back to
        // CreateFlag and would recurse.
        ODynamic::CreateNextFlag();
        flag = currentFlag.Get();
        if (flag != nullptr && !flag->ColorMap().empty())
        {
            break;
        }
        // The message reads the head of the queue, so it has to come before the removal below.
        Log::Error("Online flag ", EnumName(flagsLeft.front()), " was built without regions; it is skipped");
        if (flag != nullptr)
        {
            GetDevice().Destroy(&flag->GetNode());
        }
        flag = nullptr;
        currentFlag = nullptr;
        RemoveFirstFlagLeft();
    }
    if (flag == nullptr)
    {
        return;
    }
    flagInPlay = flag;
    if (pirate)
    {
        AttachPirateFrame(*flag);
    }
    if (StartsBlack())
    {
        // Only the highlighted region will take touches.
        flag->DisableAllColliders();
    }
    flag->SetupStartColor(StartsBlack());
    flagColors = flag->GetAllFlagColors();
    ResetCurrentColor();
    port->EnableFlagName(*flag);
}

void ODynamicRegionPainting::AttachPirateFrame(Flag& flag)
{
    const std::string name = port->PirateFlagFrame();
    Node* frame = name.empty() ? nullptr : GetDevice().Instantiate(name, &flag.GetNode());
    if (frame == nullptr)
    {
        // The pirate flag is still played when there is no frame to put on it.
        return;
    }
    // The frame goes as deep among the flag's parts as it has parts of its own, less two.
    const int parts = static_cast<int>(frame->ChildCount());
    // The frame already counts among the flag's children here. With four children in all, last is
    // 3: a frame of five parts goes to index 3, one of eight parts is held at 3, and one of a
    // single part goes to 0. The inner max keeps clamp's upper bound from falling below its lower
    // one, which would be undefined.
    const int last = static_cast<int>(flag.GetNode().ChildCount()) - 1;
    frame->SetSiblingIndex(static_cast<size_t>(std::clamp(parts - 2, 0, std::max(0, last))));
}

void ODynamicRegionPainting::PrepareNextFlag(bool pirate)
{
    CreateFlag(pirate);
    if (flagInPlay.Get() == nullptr)
    {
        // Nothing playable was left in the queue.
        StopInactivity();
        EndRun();
        return;
    }
    if (NewPaletteForgetsRocket())
    {
        colorsDestroyed.clear();
    }
    // The colours come last, as they are written to the palette created here.
    CreatePalette();
    SelectZone();
    SetupPaletteColors();
    port->ShowFlagsLeftAlert(static_cast<int>(flagsLeft.size()), false);
}

// Takes the same steps as for a new flag, but builds none and shows no flags-left alert, so the
// regions painted so far stay.
void ODynamicRegionPainting::GenerateNewPalette()
{
    if (NewPaletteForgetsRocket())
    {
        colorsDestroyed.clear();
    }
    CreatePalette();
    SelectZone();
    SetupPaletteColors();
}

// A palette that is being destroyed counts as none even while its object still exists, so the hint
// and the auto-play moves cannot use it.
Palette* ODynamicRegionPainting::PaletteInPlay() const
{
    Palette* palette = currentPalette.Get();
    return palette != nullptr && !palette->Destroying() ? palette : nullptr;
}

BoosterButtonUI* ODynamicRegionPainting::PaintingBoosterButton(INGAMEBOOSTERTYPE booster) const
{
    return port != nullptr ? port->BoosterButton(booster) : nullptr;
}

void ODynamicRegionPainting::Pause()
{
    // Noted before the base pause and only when not yet paused, so a repeated call cannot
    // overwrite the answer. InPlay reads it only while Paused() holds, so an old value has no
    // effect after resuming.
    if (!Paused())
    {
        pausedWhilePlaying = gameState == GAME_STATE::Playing;
    }
    ODynamic::Pause();
}

bool ODynamicRegionPainting::InPlay() const
{
    return gameState == GAME_STATE::Playing || (Paused() && pausedWhilePlaying);
}

void ODynamicRegionPainting::OnFrame()
{
    if (port == nullptr)
    {
        return;
    }
    if (RunEnded())
    {
        // However the run ended (the opponent leaving too), its count-down goes with it.
        StopInactivity();
        return;
    }
    if (!InPlay())
    {
        return;
    }
    // Time and the inactivity rule run on through a pause that began in play, while touches are
    // read only when the state is really Playing.
    starTurnCDTime += GetDevice().DeltaTime();
    WatchInactivity();
    if (gameState == GAME_STATE::Playing)
    {
        PaintTouchedRegion(FailsToHighlight());
    }
}

void ODynamicRegionPainting::OnRightRegion(UiImage& image, Color color)
{
    ColorSuccesBehaviour(&image, color);
}

void ODynamicRegionPainting::OnWrongRegion(Flag& flag, UiImage& /*image*/)
{
    TriggerFlag(flag, "Shake");
    // The flag shakes under every lose condition, but only Errors goes on to the lives. With one
    // life left the count drops to 0, is shown and sent, and only then is the run lost.
    if (port->StageData().loseCondition.Condition() != LOSECONDITION::Errors)
    {
        return;
    }
    lifes = std::max(0, lifes - 1);
    port->RemoveLife(lifes);
    port->SendLifes(lifes);
    if (lifes <= 0)
    {
        LoseByLives();
    }
}

// Takes one right region, worth one point whether or not it finishes the flag. An unfinished flag
// swaps its palette after newPaletteDelay. A finished one leaves the queue, and the run goes on
// with a waiting pirate flag, else with the next queued flag, else it ends.
void ODynamicRegionPainting::ColorSuccesBehaviour(UiImage* image, Color color)
{
    Flag* flag = PaintedFlag();
    if (flag == nullptr || image == nullptr || RunEnded())
    {
        return;
    }
    flag->SetupColorAfterSucces(image, color);
    ++colorPoints;
    if (ColorPointsUI* bar = port->ColorPointsWidget())
    {
        bar->IncreaseBar(1);
    }
    port->EnableColorPointsUI();
    if (!flag->IsFlagComplete(image, color))
    {
        TriggerFlag(*flag, "Touch");
        ResetCurrentColor();
        DestroyCurrentPalette();
        // The palette comes for this flag only: a wild card in between takes it away.
        LineTimeDelayer(
            [this, painted = Handle<Flag>(flag)] {
                // Both tests are needed: with the painted flag gone and none in play, the two
                // sides would be null and compare equal.
                if (painted.Get() != nullptr && painted.Get() == PaintedFlag())
                {
                    GenerateNewPalette();
                }
            },
            newPaletteDelay);
        return;
    }
    // Only a finished flag restarts this clock; a single right region does not.
    starTurnCDTime = 0;
    // Read before the removal, which puts the next flag at the head.
    const FLAG_TYPE done = flagsLeft.empty() ? flag->flagType : flagsLeft.front();
    RemoveFirstFlagLeft();
    ShutHeldBoosterGates(wildBoosterAmount, rocketBoosterAmount, hintBoosterAmount);
    LeavePlay(*flag);
    flag->DisableFlagAfterSucces();
    // The pirate mark goes out with the finished flag and is cleared in the same step, before a
    // newly drawn pirate can set it again.
    CompleteFlag(done, std::exchange(frontIsPirate, false));
    port->DisableFlagName();
    DestroyCurrentPalette();

    // Taken before a pirate is inserted, as the queue is not empty after that. Finishing A as the
    // last flag gives false; a drawn P becomes the whole queue, and once P is done pirateFlagUsed
    // bars another, so the run ends.
    const bool flagsWereLeft = !flagsLeft.empty();
    if (pirateFlagWaiting && !pirateFlagUsed)
    {
        // The run takes one pirate flag; with none to draw it is skipped (the draw logs it).
        pirateFlagUsed = true;
        if (const std::optional<FLAG_TYPE> pirate = GetPirateRandomFlag(GetCurrentDificulty()))
        {
            flagsLeft.insert(flagsLeft.begin(), *pirate);
            frontIsPirate = true;
            AnnouncePirate(flagsWereLeft);
            LineTimeDelayer([this] { PrepareNextFlag(true); }, port->NextFlagDelay());
            return;
        }
    }
    if (flagsWereLeft)
    {
        LineTimeDelayer([this] { PrepareNextFlag(); }, port->NextFlagDelay());
        return;
    }
    StopInactivity();
    EndRun();
}

// Flags are compared by object, so one that is already remembered is not added twice. PaintedFlag
// returns null afterwards, so callers fetch their pointer first.
void ODynamicRegionPainting::LeavePlay(Flag& flag)
{
    if (std::none_of(flagMemory.begin(), flagMemory.end(), [&](const Handle<Flag>& kept) { return kept.Get() == &flag; }))
    {
        flagMemory.push_back(&flag);
    }
    flagInPlay = nullptr;
}

void ODynamicRegionPainting::RemoveFirstFlagLeft()
{
    if (!flagsLeft.empty())
    {
        flagsLeft.erase(flagsLeft.begin());
    }
}

void ODynamicRegionPainting::DestroyCurrentPalette()
{
    if (Palette* palette = currentPalette.Get())
    {
        palette->DestroyPalette();
    }
    // Dropped at once, however long the old palette takes to go, so later steps cannot reach it
    // from here.
    currentPalette = nullptr;
}

void ODynamicRegionPainting::LoseByLives()
{
    // Leaving Playing first stops painting and boosters before the stage is taken apart.
    gameState = GAME_STATE::WaitingForPopup;
    Flag* flag = PaintedFlag();
    if (flag != nullptr)
    {
        flag->DisableAllColliders();
    }
    port->PaintInGrayMainFlag();
    StopInactivity();
    RemoveFirstFlagLeft();
    DestroyCurrentPalette();
    if (flag != nullptr)
    {
        LeavePlay(*flag);
        flag->DisableFlagAndClearColors();
    }
    port->DisableFlagName();
    EndRun();
}

// The count-down takes all the lives left, whatever the lose condition. When no flag is in play,
// as in the next-flag delay, the flag steps are skipped and the queue still loses its head.
void ODynamicRegionPainting::LoseForInactivity()
{
    lifes = 0;
    port->UpdateLifes(0);
    Flag* flag = PaintedFlag();
    if (flag != nullptr)
    {
        TriggerFlag(*flag, "Shake");
    }
    port->SendLifes(0);
    port->PaintInGrayMainFlag();
    RemoveFirstFlagLeft();
    if (flag != nullptr)
    {
        flag->DisableAllColliders();
        LeavePlay(*flag);
        flag->DisableFlagAndClearColors();
    }
    port->DisableFlagName();
    DestroyCurrentPalette();
    EndRun();
}

void ODynamicRegionPainting::HintBooster()
{
    const Flag* flag = PaintedFlag();
    const ColorMapping* region = HintRegion();
    // Between a right region and the next palette the hint's target is stale: nothing is spent.
    if (gameState != GAME_STATE::Playing || RunEnded() || flag == nullptr || flag->IsFlagComplete() || !allowBoosterHint ||
        PaletteInPlay() == nullptr || region == nullptr || region->targetedColor == region->color || hintBoosterAmount <= 0)
    {
        return;
    }
    ShutGate(allowBoosterHint);
    ODynamic::HintBooster();
    PlayHintEffect(*region);
    // Both are taken out of the flag's map first, because the next call paints the region and may
    // take the flag out of play.
    UiImage* image = region->image.Get();
    const Color color = region->color;
    ColorSuccesBehaviour(image, color);
    StartCoolDown(INGAMEBOOSTERTYPE::ColorHint);
}

void ODynamicRegionPainting::RocketBooster()
{
    if (gameState != GAME_STATE::Playing || RunEnded() || !allowBoosterRocket || rocketBoosterAmount <= 0 ||
        !IsRocketBoosterAllowed())
    {
        return;
    }
    // Every refusal stands above this line, so a press that is turned down neither shuts the gate
    // nor reaches the base call.
    ShutGate(allowBoosterRocket);
    ODynamic::RocketBooster();
    RocketBoosterEffect();
    StartCoolDown(INGAMEBOOSTERTYPE::Rocket);
}

void ODynamicRegionPainting::WildCardBooster()
{
    Flag* flag = PaintedFlag();
    // Only while a flag is in play: in the next-flag delay the queue's head is not on screen.
    if (gameState != GAME_STATE::Playing || RunEnded() || !IsWildCardAvaiable() || !allowBoosterWild || flagsLeft.empty() ||
        flag == nullptr || wildBoosterAmount <= 0)
    {
        return;
    }
    // Drawn before anything is spent: with no wild flag to be had, the booster and the flag in
    // play stay as they were.
    const std::optional<FLAG_TYPE> wild = GetWildRandomFlag(GetCurrentDificulty());
    if (!wild)
    {
        return;
    }
    ODynamic::WildCardBooster();
    ShutGate(allowBoosterWild);
    StageManagerServices& services = GetDevice().Get<StageManagerServices>();
    services.PlayEffect("wildMatch", {}, Color::White());
    // The replaced flag leaves for good: none of its regions may take a touch while it fades.
    flag->DisableAllColliders();
    flag->DisableFlagAndClearColors();
    LeavePlay(*flag);
    // The wild flag takes the replaced flag's place, pirate mark included.
    flagsLeft.front() = *wild;
    wildFlags.push_back(*wild);
    DestroyCurrentPalette();
    port->DisableFlagName();
    // The queue keeps its length: A, B has become W, B, and PrepareNextFlag builds W from its
    // head. frontIsPirate is read when the delay ends, not now.
    LineTimeDelayer([this] { PrepareNextFlag(frontIsPirate); }, port->NextFlagDelay());
    StartCoolDown(INGAMEBOOSTERTYPE::WildCard);
    services.PlayWildSoundWithDelay();
}

std::vector<AutoPlayMove> ODynamicRegionPainting::AutoPlayMoves() const
{
    const Palette* palette = PaletteInPlay();
    const ColorMapping* region = HintRegion();
    if (gameState != GAME_STATE::Playing || RunEnded() || palette == nullptr || PaintedFlag() == nullptr || region == nullptr ||
        region->targetedColor == region->color)
    {
        return {};
    }
    const Vec2 target = MechanicKit::WorldPositionOf(region->target3d);
    std::vector<AutoPlayMove> moves;
    std::optional<Vec2> decoy;
    for (size_t i = 0; i < palette->colorButtons.size(); ++i)
    {
        const UiImage* image = palette->ButtonImageAt(i);
        if (image == nullptr)
        {
            continue;
        }
        const Vec2 button = MechanicKit::WorldPositionOf(palette->colorButtons[i]);
        // An empty moves list means the right button has not been found yet. For a red region and
        // the buttons blue, red, green, blue becomes the decoy, red the right move, and green is
        // passed over.
        if (image->color == region->color && moves.empty())
        {
            moves.push_back({{button, target}, true});
        }
        else if (image->color != region->color && !decoy)
        {
            decoy = button;
        }
    }
    // Added after the loop so that the right move comes first; a decoy pushed inside the loop
    // would also make the moves.empty() test fail before the right button was reached.
    if (decoy)
    {
        moves.push_back({{*decoy, target}, false});
    }
    return moves;
}
}
