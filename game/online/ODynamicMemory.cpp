/*
 * Runs the match as rounds held in the queue flagsLeft, whose front is the flag being played.
 * PrepareGameDelayed shows a round's preview, waits it out and hands over to PrepareNextFlag,
 * which builds a flag with its palette. OnFrame sends a touch to OnWrongTouch or
 * ColorSuccesBehaviour, and the hint joins the latter path. A completed flag leads to the next
 * one, to a pirate flag or to RoundEnd, which opens another preview or ends the run. flagInPlay is
 * the gate for touches: it is set last when a flag is built and cleared by LeaveFlag.
 */
#include "game/online/ODynamicMemory.h"

#include "engine/anim/Animator.h"
#include "engine/core/Device.h"
#include "engine/core/Log.h"
#include "engine/ui/UiImage.h"
#include "game/data/ColorLibrary.h"
#include "game/data/EnumNames.h"
#include "game/mechanics/MechanicKit.h"
#include "game/online/OnlineMatchPort.h"
#include "game/stage/ColorMapping.h"
#include "game/stage/Flag.h"
#include "game/stage/Palette.h"
#include "game/stage/StageManagerServices.h"

#include <algorithm>
#include <charconv>

namespace pq
{
namespace
{
// A flag without an Animator skips the animation and play goes on.
void Trigger(Flag& flag, const char* trigger)
{
    if (Animator* animator = flag.GetNode().GetComponent<Animator>())
    {
        animator->SetTrigger(trigger);
    }
}

// Compares the flags themselves, not their types, so two flags of one type are both kept.
void KeepOnce(std::vector<Handle<Flag>>& memory, Flag& flag)
{
    if (std::none_of(memory.begin(), memory.end(), [&](const Handle<Flag>& kept) { return kept.Get() == &flag; }))
    {
        memory.push_back(&flag);
    }
}
}

// The whole rest of the name must be a number: "Palette4" gives 4, while "Palette" or "Palette4b"
// gives 0. PrepareNextFlag reads 0 as too small for any flag that has colours.
int ODynamicMemory::ButtonsOf(PALETTE_TYPE palette)
{
    const std::string_view name = EnumName(palette);
    constexpr std::string_view prefix = "Palette";
    if (!name.starts_with(prefix))
    {
        return 0;
    }
    int buttons = 0;
    const char* first = name.data() + prefix.size();
    const char* last = name.data() + name.size();
    const auto [end, error] = std::from_chars(first, last, buttons);
    return error == std::errc() && end == last ? buttons : 0;
}

void ODynamicMemory::OnStart()
{
    ODynamic::OnStart();
    if (port == nullptr)
    {
        return;
    }
    // The base version is named on purpose: the override here would build the first flag at once,
    // before its preview.
    ODynamic::PrepareGame();
    StartRoutine([this] { return PrepareGameDelayed(); });
}

// The run can end during any of the waits, so RunEnded is asked again after each one before
// anything new is shown or built.
Routine ODynamicMemory::PrepareGameDelayed()
{
    if (RunEnded())
    {
        co_return;
    }
    // While this state lasts PaintingPlays and InPlay are false, which keeps touches, boosters and
    // the idle clock out of the preview.
    gameState = GAME_STATE::WaitingForPopup;
    // Later rounds follow a flag that was just completed, so they wait before the popup opens; the
    // first has none before it.
    if (currentRound >= 2)
    {
        co_await Seconds(port->HideFlagDelay());
    }
    if (RunEnded())
    {
        co_return;
    }
    // The round's size sets all the times: 4 flags give a count-down from 7, an idle clock at -8
    // and a wait of 8 seconds.
    const int n = static_cast<int>(flagsLeft.size());
    roundMemoryPopup = GetDevice().Instantiate(port->RoundMemoryPopupTemplate(), port->CanvasPopups());
    port->CreateCountDown(static_cast<float>(2 * n - 1));
    // The preview's time does not count as idle play.
    starTurnCDTime = -2.0 * n;
    StopInactivity();
    co_await Seconds(static_cast<double>(n * flagMemoryTime));
    // The popup is asked for again through its handle, because it may have gone during the wait.
    if (Node* popup = roundMemoryPopup.Get())
    {
        if (auto* round = popup->GetComponent<RoundMemoryPopup>())
        {
            round->Close();
        }
    }
    co_await Seconds(port->CloseMemoryPopupDelay());
    // A pause keeps the round waiting: its flag comes once the pause is over.
    while (Paused() && !RunEnded())
    {
        co_await NextFrame();
    }
    if (RunEnded())
    {
        co_return;
    }
    PrepareGame();
    ResetCurrentColor();
    port->ShowFlagsLeftAlert(GetFlagsLeftInRounds(), true);
    // A type already seen in an earlier round is not listed twice.
    for (FLAG_TYPE flag : flagsLeft)
    {
        if (std::find(viewedFlags.begin(), viewedFlags.end(), flag) == viewedFlags.end())
        {
            viewedFlags.push_back(flag);
        }
    }
    gameState = GAME_STATE::Playing;
}

void ODynamicMemory::PrepareGame()
{
    PrepareNextFlag(NextKind::Match);
    gameState = GAME_STATE::Playing;
}

// The kind is captured by value, since the step runs after this call has returned. Callers have
// already used LeaveFlag, so no flag takes touches during the delay.
void ODynamicMemory::PrepareNextFlagAfter(NextKind kind)
{
    LineTimeDelayer([this, kind] { PrepareNextFlag(kind); }, port->NextFlagDelay());
}

// The order matters: the flag gives the colours, their number picks the palette, and the palette's
// button count decides how many colours are drawn.
void ODynamicMemory::PrepareNextFlag(NextKind kind)
{
    CreateNextFlag();
    Flag* flag = CurrentFlag();
    // flagInPlay stays null here, so touches and the hint do nothing.
    if (flag == nullptr)
    {
        Log::Error("ODynamicMemory: the next flag could not be made; the run waits");
        return;
    }
    if (kind == NextKind::Pirate)
    {
        if (const std::string frame = port->PirateFlagFrame(); !frame.empty())
        {
            // Over the flag's regions, taking no touch.
            if (Node* node = GetDevice().Instantiate(frame, &flag->GetNode()))
            {
                node->SetAsLastSibling();
            }
        }
    }
    flag->SetupStartColor(false);
    flagColors = flag->GetFlagColors();
    ResetCurrentColor();
    port->EnableFlagName(*flag);
    const int colours = static_cast<int>(flagColors.size());
    // A flag of 5 colours on a record of "Palette4" gets a palette of 5 buttons; on "Palette6" it
    // keeps the record's palette.
    if (kind == NextKind::Wild)
    {
        CreatePaletteWild();
    }
    else if (colours > ButtonsOf(port->StageData().palette))
    {
        // The record's palette cannot offer every colour of this flag.
        Log::Warning("ODynamicMemory: ", EnumName(flag->flagType), " has ", colours, " colours, more than \"",
            EnumName(port->StageData().palette), "\" offers; it takes a palette of its own");
        CreateCountedPalette(colours);
    }
    else
    {
        CreatePalette();
    }
    SetupPaletteColors();
    // Set last, so that no touch is taken before the palette has its colours.
    flagInPlay = flag;
}

void ODynamicMemory::CreatePaletteWild()
{
    CreateCountedPalette(static_cast<int>(flagColors.size()));
}

// The count is held between 2 and 10: a flag of one colour gets "Palette2", one of twelve gets
// "Palette10", and both are logged.
void ODynamicMemory::CreateCountedPalette(int colours)
{
    const int buttons = std::clamp(colours, smallestPalette, largestPalette);
    if (buttons != colours)
    {
        Log::Warning("ODynamicMemory: no palette of ", colours, " buttons; \"Palette", buttons, "\" is used");
    }
    CreatePaletteNamed("Palettes/Palette" + std::to_string(buttons));
}

// Reads currentFlag rather than flagInPlay, which is still null while a flag is being prepared.
// The old colours are cleared first, so an early return leaves none behind.
void ODynamicMemory::SetupPaletteColors()
{
    paletteColors.clear();
    Palette* palette = currentPalette.Get();
    Flag* flag = currentFlag.Get();
    if (palette == nullptr || flag == nullptr)
    {
        return;
    }
    std::vector<Color> wanted = flagColors;
    if (const ColorLibrary* library = ColorLibrary::Instance())
    {
        // As many colours are asked for as the palette has buttons.
        paletteColors = library->GenerateListOfColors(static_cast<int>(palette->colorButtons.size()), wanted, flag->ColorsExceptions());
    }
    else
    {
        Log::Error("ODynamicMemory: no colour library; the palette offers the flag's colours alone");
        paletteColors = wanted;
    }
    BindPaletteColors();
}

// Stricter than InPlay: a pause closes painting and boosters, though the idle clock runs on.
bool ODynamicMemory::PaintingPlays() const
{
    return gameState == GAME_STATE::Playing && !RunEnded() && !Paused();
}

// A palette that is being destroyed counts as none, even while its handle still finds it.
Palette* ODynamicMemory::PaletteInPlay() const
{
    Palette* palette = currentPalette.Get();
    return palette != nullptr && !palette->Destroying() ? palette : nullptr;
}

BoosterButtonUI* ODynamicMemory::PaintingBoosterButton(INGAMEBOOSTERTYPE booster) const
{
    return port != nullptr ? port->BoosterButton(booster) : nullptr;
}

// During a pause the answer comes from pausedInPlay, so a pause begun in a preview does not count
// as play.
bool ODynamicMemory::InPlay() const
{
    return !RunEnded() && (Paused() ? pausedInPlay : gameState == GAME_STATE::Playing);
}

// Having no lives is enough by itself; the full score counts only while the opponent is present.
bool ODynamicMemory::OpponentDone() const
{
    return OponentLifes() <= 0 || (OpponentPresent() && std::clamp(port->OpponentScore(), 0, OnlineRunScore::maxScore) >= OnlineRunScore::maxScore);
}

void ODynamicMemory::OnFrame()
{
    if (port == nullptr || !InPlay())
    {
        return;
    }
    // The clock and its check come before the touch, so they also run on frames without one. The
    // flag is read after the check, because a run lost to inactivity clears it.
    starTurnCDTime += GetDevice().DeltaTime();
    WatchInactivity();

    const std::optional<Touch> touch = BeganTouch();
    Flag* flag = FlagInPlay();
    // Color::Clear() stands for no colour chosen yet, so a touch before the first palette tap is
    // ignored.
    if (!touch || flag == nullptr || currentColor == Color::Clear() || touch->hit == nullptr)
    {
        return;
    }
    UiImage* image = ColoreableRegion(*touch);
    // Only the flag in play takes touches, not one on its way out nor the preview's.
    if (image == nullptr || image->GetNode().GetComponentInParent<Flag>() != flag || !flag->GetRealColor(image))
    {
        return;
    }
    StageManagerServices& services = GetDevice().Get<StageManagerServices>();
    services.PlayEffect("paint", touch->point, currentColor);
    if (flag->IsCorrectTheColor(image, currentColor))
    {
        services.PlaySuccesSound();
        ColorSuccesBehaviour(image, currentColor);
    }
    else
    {
        services.PlayWrongSound();
        OnWrongTouch(*image);
    }
}

// Needs a flag in play, which OnFrame has checked. The wrong colour and the shake come under every
// lose rule; lives are touched under Errors alone.
void ODynamicMemory::OnWrongTouch(UiImage& image)
{
    Flag& flag = *FlagInPlay();
    flag.SetupColorAfterFail(&image, currentColor, false);
    Trigger(flag, "Shake");
    if (port->StageData().loseCondition.Condition() != LOSECONDITION::Errors)
    {
        return;
    }
    // The new count is what gets shown and sent: from 2 lives it passes 1 and play goes on, from 1
    // it passes 0 and the run is lost.
    lifes = std::max(0, lifes - 1);
    port->RemoveLife(lifes);
    port->SendLifes(lifes);
    if (lifes > 0)
    {
        return;
    }
    port->PaintInGrayMainFlag();
    LoseRun();
}

// Only takes the flag out of play and remembers it; callers start its exit first.
void ODynamicMemory::LeaveFlag(Flag& flag)
{
    KeepOnce(flagMemory, flag);
    flagInPlay = nullptr;
    port->DisableFlagName();
}

void ODynamicMemory::DestroyPalette()
{
    if (Palette* palette = currentPalette.Get())
    {
        palette->DestroyPalette();
    }
    // Cleared at once, so PaletteInPlay finds none until the next flag brings its own.
    currentPalette = nullptr;
}

// Also works between flags, when flagInPlay is null: then the queue, the palette and the run are
// all that is left to close. The lost flag leaves the queue without CompleteFlag, so it is not
// reported as completed.
void ODynamicMemory::LoseRun()
{
    Flag* flag = FlagInPlay();
    if (!flagsLeft.empty())
    {
        flagsLeft.erase(flagsLeft.begin());
    }
    if (flag != nullptr)
    {
        flag->DisableAllColliders();
        flag->DisableFlagAndClearColors();
        LeaveFlag(*flag);
    }
    DestroyPalette();
    EndOwnRun();
}

// The inactivity count-down is stopped first, so that it does not run on into an ended run.
void ODynamicMemory::EndOwnRun()
{
    StopInactivity();
    EndRun();
}

// Shared by a right touch and the hint, so a hinted region also earns a colour point and can
// complete the flag.
void ODynamicMemory::ColorSuccesBehaviour(UiImage* image, Color color)
{
    Flag* flag = FlagInPlay();
    if (flag == nullptr || image == nullptr)
    {
        return;
    }
    flag->SetupColorAfterSucces(image, color);
    ++colorPoints;
    port->EnableColorPointsUI();
    if (!flag->IsFlagComplete(image, color))
    {
        Trigger(*flag, "Touch");
        return;
    }
    // Only the completed flag resets the idle clock; painting a single region does not.
    starTurnCDTime = 0;
    StopInactivity();
    // The type is read before the queue is popped; with an empty queue the flag's own type stands
    // in.
    const FLAG_TYPE done = flagsLeft.empty() ? flag->flagType : flagsLeft.front();
    if (!flagsLeft.empty())
    {
        flagsLeft.erase(flagsLeft.begin());
    }
    ShutHeldBoosterGates(wildBoosterAmount, rocketBoosterAmount, hintBoosterAmount);
    flag->DisableFlagAfterSucces();
    LeaveFlag(*flag);
    // The published score leaves the pirate flag out by its mark.
    CompleteFlag(done, frontIsPirate);
    frontIsPirate = false;

    // The pirate goes to the front: with B left, the queue becomes pirate, B. This is tested
    // before the queue is checked for being empty, so a pirate can also follow a round's last flag
    // and hold back RoundEnd.
    if (pirateFlagWaiting && !pirateFlagUsed)
    {
        if (std::optional<FLAG_TYPE> pirate = GetPirateRandomFlag(GetCurrentDificulty()))
        {
            pirateFlagUsed = true;
            flagsLeft.insert(flagsLeft.begin(), *pirate);
            frontIsPirate = true;
            DestroyPalette();
            PrepareNextFlagAfter(NextKind::Pirate);
            return;
        }
        // None to draw (logged by the draw): the run goes on without it.
        pirateFlagUsed = true;
    }
    if (!flagsLeft.empty())
    {
        DestroyPalette();
        PrepareNextFlagAfter(NextKind::Match);
        return;
    }
    RoundEnd();
}

// currentRound counts from one. With four rounds, leaving round 1 makes it 2 and loads index 1; at
// 4 the test fails and the run ends.
void ODynamicMemory::RoundEnd()
{
    const std::vector<RoundDO>& rounds = port->StageData().flagsRounds;
    if (currentRound < static_cast<int>(rounds.size()))
    {
        ++currentRound;
        flagsLeft = rounds[static_cast<size_t>(currentRound - 1)].Flags();
        DestroyPalette();
        // Started beside the next preview, which does not wait for it.
        StartRoutine(MechanicKit::WarmFlagImages(GetDevice(), flagsLeft));
        StartRoutine([this] { return PrepareGameDelayed(); });
        return;
    }
    // The last round is done; the palette stays while the run waits for the opponent.
    EndOwnRun();
}

// As rounds count from one, index currentRound is already the next round. In rounds of 2, 2, 4 and
// 4, one flag left in round 2 gives 1 + 4 + 4 = 9. A pirate flag in the queue is counted too.
int ODynamicMemory::GetFlagsLeftInRounds() const
{
    int count = static_cast<int>(flagsLeft.size());
    const std::vector<RoundDO>& rounds = port->StageData().flagsRounds;
    for (size_t i = static_cast<size_t>(std::max(currentRound, 0)); i < rounds.size(); ++i)
    {
        count += static_cast<int>(rounds[i].Flags().size());
    }
    return count;
}

// Takes all lives at once, whatever the lose rule, and sends the zero to the opponent. The shake
// comes before LoseRun, which clears the flag in play.
void ODynamicMemory::LoseForInactivity()
{
    lifes = 0;
    port->UpdateLifes(0);
    if (Flag* flag = FlagInPlay())
    {
        Trigger(*flag, "Shake");
    }
    port->SendLifes(0);
    port->PaintInGrayMainFlag();
    LoseRun();
}

void ODynamicMemory::HintBooster()
{
    Flag* flag = FlagInPlay();
    if (!PaintingPlays() || flag == nullptr || flag->IsFlagComplete() || !allowBoosterHint || hintBoosterAmount <= 0)
    {
        return;
    }
    // The region is drawn before the gate shuts, so a hint that finds none costs nothing.
    const ColorMapping* region = DrawUnpaintedRegion();
    if (region == nullptr)
    {
        return;
    }
    ShutGate(allowBoosterHint);
    ODynamic::HintBooster();
    PlayHintEffect(*region);
    StartCoolDown(INGAMEBOOSTERTYPE::ColorHint);
    // Comes last because it may complete the flag, which removes the palette and moves the queue
    // on.
    ColorSuccesBehaviour(region->image.Get(), region->color);
}

void ODynamicMemory::RocketBooster()
{
    if (!PaintingPlays() || !IsRocketBoosterAllowed() || !allowBoosterRocket || rocketBoosterAmount <= 0)
    {
        return;
    }
    ShutGate(allowBoosterRocket);
    ODynamic::RocketBooster();
    // No cool-down ring on the rocket here.
    RocketBoosterEffect();
}

void ODynamicMemory::WildCardBooster()
{
    Flag* flag = FlagInPlay();
    if (!PaintingPlays() || flag == nullptr || !allowBoosterWild || flagsLeft.empty() || wildBoosterAmount <= 0)
    {
        return;
    }
    // Drawn before anything is spent or removed; without a wild flag the current one simply stays.
    const std::optional<FLAG_TYPE> wild = GetWildRandomFlag(GetCurrentDificulty());
    if (!wild)
    {
        return;
    }
    ODynamic::WildCardBooster();
    ShutGate(allowBoosterWild);
    StartCoolDown(INGAMEBOOSTERTYPE::WildCard);
    StageManagerServices& services = GetDevice().Get<StageManagerServices>();
    services.PlayEffect("wild", {}, Color::White());
    // The replaced flag takes no touch while it leaves.
    flag->DisableAllColliders();
    flag->DisableFlagAndClearColors();
    LeaveFlag(*flag);
    // The wild flag takes the replaced flag's place, pirate mark included; it was never previewed.
    flagsLeft.front() = *wild;
    wildFlags.push_back(*wild);
    DestroyPalette();
    PrepareNextFlagAfter(NextKind::Wild);
    services.PlayWildSoundWithDelay();
}

void ODynamicMemory::Pause()
{
    // Only the first pause records the state, before the base call; a second one on top must not
    // overwrite it.
    if (!Paused())
    {
        pausedInPlay = gameState == GAME_STATE::Playing;
    }
    ODynamic::Pause();
}

void ODynamicMemory::Resume()
{
    ODynamic::Resume();
    // The game may still be paused after the base call; region colours are settled only when play
    // really goes on.
    if (Flag* flag = FlagInPlay(); flag != nullptr && !Paused())
    {
        MechanicKit::SettleRegionColors(*flag);
    }
}

// Offers up to two moves for each unpainted region, a right and a wrong one, each a button tap
// followed by a tap on the region.
std::vector<AutoPlayMove> ODynamicMemory::AutoPlayMoves() const
{
    std::vector<AutoPlayMove> moves;
    const Flag* flag = FlagInPlay();
    const Palette* palette = PaletteInPlay();
    if (!PaintingPlays() || flag == nullptr || palette == nullptr)
    {
        return moves;
    }
    // With same set it finds the button of that colour, otherwise the first of another colour. For
    // a blue region and buttons red, blue, the right tap is blue and the wrong one red.
    auto buttonPoint = [&](Color color, bool same) -> std::optional<Vec2> {
        for (size_t i = 0; i < palette->colorButtons.size(); ++i)
        {
            const UiImage* image = palette->ButtonImageAt(i);
            if (image != nullptr && (image->color == color) == same)
            {
                return palette->colorButtons[i]->WorldRect().Center();
            }
        }
        return std::nullopt;
    };
    for (const ColorMapping& region : flag->ColorMap())
    {
        // Equal colours mean the region is already painted.
        if (region.targetedColor == region.color || region.image.Get() == nullptr)
        {
            continue;
        }
        const Vec2 centre = region.target3d.Get() != nullptr ? region.target3d->WorldPosition() : region.image->GetNode().WorldRect().Center();
        if (const std::optional<Vec2> right = buttonPoint(region.color, true))
        {
            moves.push_back({{*right, centre}, true});
        }
        if (const std::optional<Vec2> wrong = buttonPoint(region.color, false))
        {
            moves.push_back({{*wrong, centre}, false});
        }
    }
    return moves;
}
}
