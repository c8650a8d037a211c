/*
 * Runs a race in which the player restores the lost colour of one flag after another. A touch in
 * OnFrame is judged against the chosen colour; a right one, or a hint, goes through
 * CompleteCurrentFlag to CompletionTail, which publishes the score and either schedules the next
 * flag or finishes the race. The front of `flagsLeft` is the flag being played, `frontIsPirate`
 * tells its kind, and `flagInPlay` is false between flags. WatchRace sees the finished turns
 * arrive and calls EndRun, which leads to the closing routine and the result.
 */
#include "game/online/ODynamicLosedColor.h"

#include "engine/anim/Animator.h"
#include "engine/core/Device.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider2D.h"
#include "engine/ui/UiImage.h"
#include "game/mechanics/DynamicLosedColor.h"
#include "game/mechanics/MechanicKit.h"
#include "game/online/OnLineStageManager.h"
#include "game/stage/BoosterButtonUI.h"
#include "game/stage/ColorMapping.h"
#include "game/stage/Flag.h"
#include "game/stage/Palette.h"
#include "game/stage/StageManagerServices.h"

#include <algorithm>

namespace pq
{
// The base start-up must come first, as it finds the port and fills `flagsLeft`. The palette
// colours follow PrepareGame because they need both the flag and the palette made there.
void ODynamicLosedColor::OnStart()
{
    ODynamic::OnStart();
    if (port == nullptr)
    {
        return;
    }
    PrepareGame();
    SetupPaletteColors();
    ResetCurrentColor();
    StartRoutine([this] { return WatchRace(); });
}

void ODynamicLosedColor::PrepareGame()
{
    ODynamic::PrepareGame();
    CreateNextFlag();
    CreatePalette();
    port->ShowFlagsLeftAlert(static_cast<int>(flagsLeft.size()), true);
    gameState = GAME_STATE::Playing;
}

// `flagInPlay` becomes true only after the flag is fully set up, and false when none could be
// made, so a missing flag leaves play closed. The shake mark is cleared here, which gives each new
// flag its own shake.
void ODynamicLosedColor::CreateNextFlag()
{
    ODynamic::CreateNextFlag();
    Flag* flag = currentFlag.Get();
    if (flag == nullptr)
    {
        flagInPlay = false;
        return;
    }
    flagIsShaked = false;
    flag->SetupFlagForOLosedColorDynamic();
    flagColors = flag->GetFlagColors();
    ResetCurrentColor();
    port->EnableFlagName(*flag);
    flagInPlay = true;
}

// Asks for as many colours as the palette has buttons, taken from the flag in play. Without a flag
// or palette the earlier colours stay.
void ODynamicLosedColor::SetupPaletteColors()
{
    Palette* palette = PaletteInPlay();
    Flag* flag = PaintedFlag();
    if (palette == nullptr || flag == nullptr)
    {
        return;
    }
    paletteColors = DynamicLosedColor::LostColorPalette(*flag, flagColors, static_cast<int>(palette->colorButtons.size()));
    BindPaletteColors();
}

// The waiting state keeps PaintingPlays false while flag and palette are exchanged. The flag comes
// before the colours, which are derived from it.
void ODynamicLosedColor::PrepareNextFlag()
{
    gameState = GAME_STATE::WaitingForFlag;
    CreateNextFlag();
    CreatePalette();
    SetupPaletteColors();
    gameState = GAME_STATE::Playing;
}

void ODynamicLosedColor::PreparePirateFlag()
{
    gameState = GAME_STATE::WaitingForFlag;
    CreateNextFlag();
    // The frame is made a child of the flag's node, so it moves and hides with the flag. An empty
    // template name means no frame.
    if (Flag* flag = currentFlag.Get(); flag != nullptr && !pirateFlagFrame.empty())
    {
        GetDevice().Instantiate(pirateFlagFrame, &flag->GetNode());
    }
    CreatePalette();
    SetupPaletteColors();
    gameState = GAME_STATE::Playing;
}

// The state alone is not enough: between two flags it stays Playing while LeavePlay has cleared
// `flagInPlay`, and boosters must not act on a flag that is fading out.
bool ODynamicLosedColor::PaintingPlays() const
{
    return gameState == GAME_STATE::Playing && flagInPlay && !RunEnded();
}

// A palette being destroyed can still be reached through its handle, so it is treated as absent.
Palette* ODynamicLosedColor::PaletteInPlay() const
{
    Palette* palette = currentPalette.Get();
    return palette != nullptr && !palette->Destroying() ? palette : nullptr;
}

// Looked up on the component's own node at each call; null when no controller is there, which
// PaintingBoosterButton passes on as no button.
OnLineStageManager* ODynamicLosedColor::Controller() const
{
    return const_cast<ODynamicLosedColor&>(*this).GetNode().GetComponent<OnLineStageManager>();
}

BoosterButtonUI* ODynamicLosedColor::PaintingBoosterButton(INGAMEBOOSTERTYPE booster) const
{
    const OnLineStageManager* controller = Controller();
    if (controller == nullptr)
    {
        return nullptr;
    }
    switch (booster)
    {
    case INGAMEBOOSTERTYPE::ColorHint: return controller->hintBooster.Get();
    case INGAMEBOOSTERTYPE::Rocket: return controller->rocketBooster.Get();
    case INGAMEBOOSTERTYPE::WildCard: return controller->wildCardBooster.Get();
    default: return nullptr;
    }
}

// Acts only on a touch that began, with a flag to paint and a colour other than clear. Touches
// elsewhere are ignored and do not count as wrong.
void ODynamicLosedColor::OnFrame()
{
    const std::optional<Touch> touch = BeganTouch();
    Flag* flag = PaintedFlag();
    if (!touch || flag == nullptr || currentColor == Color::Clear())
    {
        return;
    }
    UiImage* region = ColoreableRegion(*touch);
    // Only a region of the flag in play is judged.
    if (region == nullptr || !flag->GetRealColor(region))
    {
        return;
    }
    if (flag->IsCorrectTheColor(region, currentColor))
    {
        OnRightTouch(*region, touch->point);
    }
    else
    {
        OnWrongTouch(*region, touch->point);
    }
}

void ODynamicLosedColor::OnRightTouch(UiImage& region, Vec2 point)
{
    GetDevice().Get<StageManagerServices>().PlayEffect("paint", point, currentColor);
    CompleteCurrentFlag(&region, currentColor, false);
}

// A wrong touch takes no life here and leaves `flagInPlay` set, so the same flag can be tried
// again.
void ODynamicLosedColor::OnWrongTouch(UiImage& region, Vec2 point)
{
    StageManagerServices& services = GetDevice().Get<StageManagerServices>();
    services.PlayEffect("paintBad", point, currentColor);
    services.PlayWrongSound();
    Flag* flag = currentFlag.Get();
    flag->SetupColorAfterFail(&region, currentColor, false);
    if (auto* animator = flag->GetNode().GetComponent<Animator>())
    {
        animator->SetTrigger("Shake");
    }
    // One shake a flag reaches the opponent, however many wrong taps follow.
    if (!flagIsShaked)
    {
        port->SendShake();
        flagIsShaked = true;
    }
}

void ODynamicLosedColor::LeavePlay()
{
    flagInPlay = false;
    // The flag is no longer current: a resume after a pause never shows it again.
    currentFlag = nullptr;
}

void ODynamicLosedColor::DropPalette()
{
    if (Palette* palette = currentPalette.Get())
    {
        palette->DestroyPalette();
    }
    currentPalette = nullptr;
}

// Shared by touches and hints; a hinted flag earns no colour point and leaves the gates of held
// boosters alone. The local pointer is needed because LeavePlay clears `currentFlag`. The counting
// is written out instead of calling CompleteFlag, which would publish the score at once, while
// CompletionTail may have to hold it back.
void ODynamicLosedColor::CompleteCurrentFlag(UiImage* region, Color color, bool hinted)
{
    Flag* flag = currentFlag.Get();
    flag->DisableAllColliders();
    GetDevice().Get<StageManagerServices>().PlaySuccesSound();
    flag->SetupColorAfterSucces(region, color);
    if (!hinted)
    {
        ShutHeldBoosterGates(wildBoosterAmount, rocketBoosterAmount, hintBoosterAmount);
    }
    // Removed before the alert, so the number shown is what remains: with three flags listed, it
    // shows 2.
    if (!flagsLeft.empty())
    {
        flagsLeft.erase(flagsLeft.begin());
    }
    port->ShowFlagsLeftAlert(static_cast<int>(flagsLeft.size()), false);
    port->DisableFlagName();
    flag->DisableFlagAfterSucces();
    if (!hinted)
    {
        ++colorPoints;
        port->EnableColorPointsUI();
    }
    // Read and cleared before the tail runs, because the tail may set the mark again for the flag
    // it puts in front.
    const bool pirate = frontIsPirate;
    frontIsPirate = false;
    ++succesFlagCount;
    if (std::find(completedFlags.begin(), completedFlags.end(), flag->flagType) == completedFlags.end())
    {
        completedFlags.push_back(flag->flagType);
    }
    runScore.Complete(pirate);
    LeavePlay();
    CompletionTail(pirate);
}

// Decides what follows a completed flag. A pirate flag never directly follows another, and
// `pirateFlagUsed` blocks further ones until the last is completed. With a maximum of 2 and a
// count of 0, the first completed pirate flag makes it 1 and opens the way for another; the second
// makes it 2 and the way stays shut.
void ODynamicLosedColor::CompletionTail(bool completedPirate)
{
    if (completedPirate && countPiratesFlags < maxPiratesFlags)
    {
        ++countPiratesFlags;
        if (countPiratesFlags < maxPiratesFlags)
        {
            pirateFlagUsed = false;
        }
    }
    // Must be read before a pirate flag is inserted, after which the list is no longer empty. If
    // the twelfth match flag is done and a pirate flag goes in, publishing waits until that one is
    // completed too.
    const bool lastMatchFlag = flagsLeft.empty();
    if (!completedPirate && pirateFlagWaiting && !pirateFlagUsed)
    {
        if (std::optional<FLAG_TYPE> pirate = GetPirateRandomFlag(GetCurrentDificulty()))
        {
            pirateFlagUsed = true;
            flagsLeft.insert(flagsLeft.begin(), *pirate);
            frontIsPirate = true;
            // After the last match flag the score waits for the pirate flag: 12 means the run is over.
            if (!lastMatchFlag)
            {
                port->PublishScore(runScore.Published());
            }
            DropPalette();
            ScheduleFlag(true);
            return;
        }
        // No pirate flag could be drawn: the opponent's pirate flag is spent on nothing.
        pirateFlagUsed = true;
        // At the maximum, the test at the top can no longer clear `pirateFlagUsed`, so later flags
        // try no further draw.
        countPiratesFlags = maxPiratesFlags;
    }
    port->PublishScore(runScore.Published());
    DropPalette();
    if (flagsLeft.empty())
    {
        FinishRun();
        return;
    }
    ScheduleFlag(false);
}

// EndRun is not called here: WatchRace does that once it reads the turns back, on this device as
// on the other.
void ODynamicLosedColor::FinishRun()
{
    // The race is won here: both runs end as the two values arrive.
    port->SetFinishedTurn(photonRound);
    port->SetOponentFinishedTurn(photonRound);
}

// Each order takes a new number. If step 4 is waiting and step 5 is ordered, step 4 finds the
// counter at 5 and does nothing, so two orders cannot create two flags. LineTimeDelayer adds the
// handling of pauses and of the run's end.
void ODynamicLosedColor::ScheduleFlag(bool pirate)
{
    const int step = ++flagSteps;
    LineTimeDelayer([this, pirate, step] {
        // A later step, or a flag already in play, makes this one stale.
        if (step != flagSteps || flagInPlay)
        {
            return;
        }
        pirate ? PreparePirateFlag() : PrepareNextFlag();
    }, port->NextFlagDelay());
}

const ColorMapping* ODynamicLosedColor::LostRegionToPaint() const
{
    return DynamicLosedColor::LostRegionToPaint(PaintedFlag());
}

// All conditions are tested before the gate shuts and the hint is charged, so a refused press
// costs nothing. The hint then completes the flag itself.
void ODynamicLosedColor::HintBooster()
{
    const ColorMapping* region = LostRegionToPaint();
    if (region == nullptr || !PaintingPlays() || !allowBoosterHint || hintBoosterAmount <= 0)
    {
        return;
    }
    ShutGate(allowBoosterHint);
    StartCoolDown(INGAMEBOOSTERTYPE::ColorHint);
    ODynamic::HintBooster();
    PlayHintEffect(*region);
    // The flag's own lost colour is preferred; the region's mapped colour stands in when the flag
    // reports none.
    const Color lost = currentFlag->GetLosedColor().value_or(region->color);
    CompleteCurrentFlag(region->image.Get(), lost, true);
}

void ODynamicLosedColor::RocketBooster()
{
    if (!PaintingPlays() || !IsRocketBoosterAllowed() || !allowBoosterRocket || rocketBoosterAmount <= 0)
    {
        return;
    }
    ShutGate(allowBoosterRocket);
    StartCoolDown(INGAMEBOOSTERTYPE::Rocket);
    ODynamic::RocketBooster();
    RocketBoosterEffect();
}

// Exchanges the flag without completing it: with A and B left and W drawn, the list becomes W and
// B, so the number still to complete is unchanged. The empty test also protects the access to the
// front below.
void ODynamicLosedColor::WildCardBooster()
{
    if (!PaintingPlays() || !allowBoosterWild || flagsLeft.empty() || wildBoosterAmount <= 0)
    {
        return;
    }
    // Drawn before the card is charged, as the draw can fail.
    const std::optional<FLAG_TYPE> wild = GetWildRandomFlag(GetCurrentDificulty());
    if (!wild)
    {
        // Nothing to exchange the flag for: the card is kept.
        return;
    }
    ODynamic::WildCardBooster();
    ShutGate(allowBoosterWild);
    StartCoolDown(INGAMEBOOSTERTYPE::WildCard);
    StageManagerServices& services = GetDevice().Get<StageManagerServices>();
    services.PlayEffect("wild", {}, Color::White());
    if (Flag* flag = currentFlag.Get())
    {
        // The replaced flag takes no touch from now on, while it fades out.
        flag->DisableAllColliders();
        flag->DisableFlagAndClearColors();
    }
    LeavePlay();
    // The wild flag takes the replaced flag's place, its pirate mark included.
    flagsLeft.front() = *wild;
    // Recorded so that later draws leave this flag out.
    wildFlags.push_back(*wild);
    DropPalette();
    port->DisableFlagName();
    ScheduleFlag(frontIsPirate);
    services.PlayWildSoundWithDelay();
}

// Waits for the opponent's turn and then the own one. FinishRun on either device is meant to
// supply both; an absent opponent or a lost connection ends the matching wait. When the result is
// already shown, EndRun is skipped, since the run was closed another way.
Routine ODynamicLosedColor::WatchRace()
{
    co_await Seconds(1);
    while (OpponentPresent() && port->OpponentFinishedTurn() < photonRound && !ResultShownOnce())
    {
        co_await NextFrame();
    }
    while (!port->ConnectionLost() && port->OwnFinishedTurn() < photonRound && !ResultShownOnce())
    {
        co_await NextFrame();
    }
    if (!ResultShownOnce())
    {
        EndRun();
    }
}

// Replaces the base wait: WatchRace has already waited for the turns, so this goes straight to
// closing play, and shows the result after the port's delay.
Routine ODynamicLosedColor::WaitForOtherPlayers()
{
    gameState = GAME_STATE::WaitingForPopup;
    if (Flag* flag = currentFlag.Get())
    {
        flag->DisableAllColliders();
    }
    flagInPlay = false;
    GreyLowerScore();
    ResetBoosters();
    port->ClearBoosterUI(INGAMEBOOSTERTYPE::PirateFlag, 0, true);
    DropPalette();
    port->CloseSettingsPopup();
    co_await Seconds(port->LoseDelay());
    ShowResult();
}

// Gives at most two moves, the right one first, and none when painting is closed or paused.
std::vector<AutoPlayMove> ODynamicLosedColor::AutoPlayMoves() const
{
    const Palette* palette = PaletteInPlay();
    const Flag* flag = PaintedFlag();
    const ColorMapping* region = LostRegionToPaint();
    const std::optional<Color> lost = flag != nullptr ? flag->GetLosedColor() : std::nullopt;
    if (!PaintingPlays() || Paused() || palette == nullptr || region == nullptr || !lost)
    {
        return {};
    }
    const Node* regionNode = region->image.Get() != nullptr ? &region->image->GetNode() : nullptr;
    // The region's separate target is used when it has one, otherwise the centre of its image.
    const Vec2 target = region->target3d.Get() != nullptr ? MechanicKit::WorldPositionOf(region->target3d)
        : regionNode != nullptr                             ? regionNode->WorldRect().Center()
                                                            : Vec2{};
    std::vector<AutoPlayMove> moves;
    std::optional<Vec2> decoy;
    for (size_t i = 0; i < palette->colorButtons.size(); ++i)
    {
        const Node* button = palette->colorButtons[i].Get();
        const UiImage* image = palette->ButtonImageAt(i);
        if (button == nullptr || image == nullptr || !button->ActiveInHierarchy())
        {
            continue;
        }
        const Vec2 at = button->WorldRect().Center();
        // The first visible button of each kind is taken. With red, blue, red and blue lost, the
        // right move taps the second button and the wrong one the first.
        if (image->color == *lost && moves.empty())
        {
            moves.push_back({{at, target}, true});
        }
        else if (image->color != *lost && !decoy)
        {
            decoy = at;
        }
    }
    if (decoy)
    {
        moves.push_back({{*decoy, target}, false});
    }
    return moves;
}
}
