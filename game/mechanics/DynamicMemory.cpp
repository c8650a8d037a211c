/*
 * Plays a stage in rounds: a popup stands for a time that grows with the number of flags, then the
 * flags are painted one by one. PrepareGameDelayed is the timeline of a round and builds its first
 * flag through PrepareGame; the others come from PrepareNextFlag as a delayed step. Right touches
 * and hints both end in ColorSuccesBehaviour, which moves on to the next flag, the next round or
 * the end of the stage. flagsLeft holds the current round alone, and currentRound counts from 1.
 */
#include "game/mechanics/DynamicMemory.h"

#include "game/mechanics/MechanicKit.h"

#include "engine/anim/Animator.h"
#include "engine/core/Device.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/ui/UiImage.h"
#include "game/data/ColorLibrary.h"
#include "game/data/StageDO.h"
#include "game/data/StorageManager.h"
#include "game/stage/BoosterButtonUI.h"
#include "game/stage/LifesUIController.h"
#include "game/stage/StageManager.h"
#include "game/stage/StageManagerServices.h"

#include <algorithm>
#include <set>

namespace pq
{
namespace
{
// The largest colour palette the templates offer ("Palettes/Palette10").
constexpr int largestPalette = 10;
}

// The base PrepareGame is called by name, because the override would build a flag before the popup
// has been shown. The routine calls the override later.
void DynamicMemory::OnStart()
{
    Dynamic::OnStart();
    if (!HasStage())
    {
        return;
    }
    Dynamic::PrepareGame();
    StartRoutine(PrepareGameDelayed());
    if (const StorageManager* store = StorageManager::Instance(); store != nullptr && store->WorldBoosters())
    {
        StartRoutine(AddBoosterWhenStart());
    }
}

bool DynamicMemory::TakeFirstPlay()
{
    const bool first = isFirstPlay;
    isFirstPlay = false;
    return first;
}

// flagsLeft and currentRound must already describe the round. The state stays at WaitingForPopup
// through the memorise phase. From round 2 on, the first wait leaves time for the previous round's
// last flag to hide.
Routine DynamicMemory::PrepareGameDelayed()
{
    SetGameState(GAME_STATE::WaitingForPopup);
    StageManager* manager = GetStageManager();
    if (currentRound >= 2)
    {
        co_await Seconds(manager->GetHideFlagDelay());
    }
    CloseRoundPopup();
    roundMemoryPopup = GetDevice().Instantiate(manager->roundMemoryPopupTemplate, manager->canvasPopups.Get());
    const int n = static_cast<int>(flagsLeft.size());
    // With 4 flags the countdown gets 7 and the wait below lasts 4 * flagMemoryTime seconds.
    manager->CreateCountDown(static_cast<float>(2 * n - 1));
    co_await Seconds(static_cast<double>(n * flagMemoryTime));
    if (Node* popup = roundMemoryPopup.Get())
    {
        if (auto* round = popup->GetComponent<RoundMemoryPopup>())
        {
            round->Close();
        }
    }
    co_await Seconds(manager->GetCloseMemoryPopupDelay());
    manager->EnableBoosters();
    PrepareGame();
    ResetCurrentColor();
    manager->ShowFlagsLeftAlert(GetFlagsLeftInRounds(), true);
    for (FLAG_TYPE flag : flagsLeft)
    {
        // Flags are recorded once the memorise phase has run to its end, and one met in an earlier
        // round is not added twice.
        if (std::find(viewedFlags.begin(), viewedFlags.end(), flag) == viewedFlags.end())
        {
            viewedFlags.push_back(flag);
        }
    }
    SetGameState(GAME_STATE::Playing);
}

void DynamicMemory::CloseRoundPopup()
{
    if (Node* popup = roundMemoryPopup.Get())
    {
        GetDevice().Destroy(popup);
    }
    roundMemoryPopup = Handle<Node>();
}

// Waits for Playing so that the boosters and their sound do not fall into the memorise phase. The
// manager is fetched after the wait and may be gone by then.
Routine DynamicMemory::AddBoosterWhenStart()
{
    co_await Until([this] { return gameState == GAME_STATE::Playing; });
    StageManager* manager = GetStageManager();
    if (manager == nullptr)
    {
        co_return;
    }
    manager->SetHasBoosterPack(StorageManager::Instance() != nullptr && StorageManager::Instance()->WorldBoosters());
    SetupBoosterAmount();
    GetDevice().Get<StageManagerServices>().PlayGetBoosterSound();
    manager->EnableBoosters();
}

// During Reset this does the base part alone; otherwise it builds the round's first flag with its
// palette.
void DynamicMemory::PrepareGame()
{
    if (resetting)
    {
        Dynamic::PrepareGame();
        return;
    }
    PrepareNextFlag();
    SetGameState(GAME_STATE::Playing);
}

// The flag comes first because CreatePalette takes its size from flagColors. Without a flag no
// palette is built.
void DynamicMemory::PrepareNextFlag()
{
    CreateNextFlag();
    if (CurrentFlag() == nullptr)
    {
        return;
    }
    CreatePalette();
    SetupPaletteColors();
}

void DynamicMemory::CreateNextFlag()
{
    Dynamic::CreateNextFlag();
    Flag* flag = CurrentFlag();
    if (flag == nullptr)
    {
        return;
    }
    flag->SetupStartColor(false);
    flagColors = flag->GetFlagColors();
    ResetCurrentColor();
    GetStageManager()->EnableFlagName(flag->FlagData().Name());
}

// Picks a template by the number of colours, held between 2 and largestPalette: 1 colour loads
// "Palettes/Palette2", 5 load "Palettes/Palette5", and 12 log an error and load
// "Palettes/Palette10".
void DynamicMemory::CreatePalette()
{
    StageManager* manager = GetStageManager();
    const int colours = static_cast<int>(flagColors.size());
    int buttons = std::max(colours, 2);
    if (buttons > largestPalette)
    {
        Log::Error("Flag ", CurrentFlag() != nullptr ? EnumName(CurrentFlag()->flagType) : std::string_view("none"), " has ", colours,
            " colours; the largest palette has ", largestPalette, " buttons");
        buttons = largestPalette;
    }
    const std::string name = "Palettes/Palette" + std::to_string(buttons);
    Node* node = GetDevice().Instantiate(name, manager->paletteParent.Get());
    currentPalette = node != nullptr ? node->GetComponent<Palette>() : nullptr;
    if (currentPalette.Get() == nullptr)
    {
        Log::Error("Palette template \"", name, "\" has no palette; the flag gets none");
    }
}

void DynamicMemory::SetupPaletteColors()
{
    Palette* palette = CurrentPalette();
    Flag* flag = CurrentFlag();
    const ColorLibrary* library = ColorLibrary::Instance();
    if (palette == nullptr || flag == nullptr)
    {
        return;
    }
    // Without the library the palette offers the flag's own colours and no decoys.
    std::vector<Color> wanted = flagColors;
    paletteColors = library != nullptr
        ? library->GenerateListOfColors(static_cast<int>(palette->colorButtons.size()), wanted, flag->ColorsExceptions())
        : wanted;
    BindPaletteColors();
}

void DynamicMemory::OnFrame()
{
    const std::optional<Touch> touch = BeganTouch();
    Flag* flag = FlagInPlay();
    if (!touch || flag == nullptr || currentColor == Color::Clear())
    {
        return;
    }
    UiImage* image = ColoreableRegion(*touch);
    // Only the flag in play takes touches, not one on its way out nor the popup's.
    if (image == nullptr || touch->hit->GetNode().GetComponentInParent<Flag>() != flag)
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

// The lose condition sets the price: None stops at the failed colour, Time adds the shake, and
// Errors also takes a life. The flag stays in play until the lives run out.
void DynamicMemory::OnWrongTouch(UiImage& image)
{
    Flag* flag = CurrentFlag();
    flag->SetupColorAfterFail(&image, currentColor, false);
    const LOSECONDITION rule = Stage().LoseCondiditon().Condition();
    if (rule == LOSECONDITION::None)
    {
        return;
    }
    if (Animator* animator = flag->GetNode().GetComponent<Animator>())
    {
        animator->SetTrigger("Shake");
    }
    if (rule != LOSECONDITION::Errors)
    {
        return;
    }
    lifes -= 1;
    if (LifesUIController* row = GetStageManager()->lifesUIController.Get())
    {
        row->RemoveLife(lifes);
    }
    if (lifes <= 0)
    {
        LivesOut();
    }
}

// Takes the flag out of play, but out of flagsLeft just on a win. Otherwise it stays listed, so
// PreLoseAvaiable counts it and a continue can bring it back.
void DynamicMemory::LivesOut()
{
    StageManager* manager = GetStageManager();
    Flag* flag = CurrentFlag();
    AddToMemory(flag);
    flag->DisableAllColliders();
    flag->DisableFlagAndClearColors();
    manager->DisableFlagName();
    LeavePlay();
    if (CheckWin(succesFlagCount))
    {
        RemoveFirstFlagLeft();
        Win();
    }
    else if (!PreLoseAvaiable() || preLoseUsed)
    {
        SetGameState(GAME_STATE::WaitingForPopup);
        DestroyCurrentPalette();
        LineTimeDelayer([this] { Lose(); }, manager->GetLoseDelay());
    }
    else
    {
        SetGameState(GAME_STATE::WaitingForPopup);
        // The palette is hidden, not destroyed, so that ContinuePlaying can enable it. With
        // preLoseUsed set, the next time the lives run out leads to Lose.
        preLoseUsed = true;
        LineTimeDelayer([this] { ShowPreLose(); }, manager->GetLoseDelay());
        HideCurrentPalette();
    }
}

// Serves a right touch and the hint alike, so a hinted region earns a colour point here. An
// incomplete flag stops at the "Touch" trigger; the rest runs once, for the touch that completes
// it.
void DynamicMemory::ColorSuccesBehaviour(UiImage* image, Color color)
{
    StageManager* manager = GetStageManager();
    Flag* flag = CurrentFlag();
    flag->SetupColorAfterSucces(image, color);
    AddColorPoint();
    if (!flag->IsFlagComplete(image, color))
    {
        if (Animator* animator = flag->GetNode().GetComponent<Animator>())
        {
            animator->SetTrigger("Touch");
        }
        return;
    }
    RemoveFirstFlagLeft();
    ShutHeldBoosterGates(wildBoosterAmount, rocketBoosterAmount);
    AddCompleted(flag->flagType);
    AddToMemory(flag);
    flag->DisableFlagAfterSucces();
    succesFlagCount += 1;
    stars = CheckStars(succesFlagCount);
    manager->UpdateStarsGUI(succesFlagCount);
    manager->DisableFlagName();
    LeavePlay();
    if (!flagsLeft.empty())
    {
        DestroyCurrentPalette();
        PlayStep([this] { PrepareNextFlag(); }, manager->GetNextFlagDelay());
        return;
    }
    const std::vector<RoundDO>& rounds = Stage().FlagsRounds();
    // After round 1 of 3 the test 1 < 3 holds, currentRound becomes 2 and the flags come from
    // rounds[1]; at 3 no round is left. flagsLeft must be refilled before PrepareGameDelayed
    // starts, as its times come from that list.
    if (currentRound < static_cast<int>(rounds.size()))
    {
        currentRound += 1;
        flagsLeft = rounds[static_cast<size_t>(currentRound - 1)].Flags();
        DestroyCurrentPalette();
        StartRoutine(MechanicKit::WarmFlagImages(GetDevice(), flagsLeft));
        StartRoutine(PrepareGameDelayed());
        return;
    }
    if (CheckWin(succesFlagCount))
    {
        Win();
        return;
    }
    SetGameState(GAME_STATE::WaitingForPopup);
    DestroyCurrentPalette();
    LineTimeDelayer([this] { Lose(); }, manager->GetLoseDelay());
}

// As currentRound counts from 1, it is also the index of the following round. With rounds of 3, 4
// and 5 flags, and 2 left in round 2, the result is 2 + 5 = 7. The lower bound of 0 keeps a
// negative round from becoming a huge index.
int DynamicMemory::GetFlagsLeftInRounds() const
{
    int count = static_cast<int>(flagsLeft.size());
    const std::vector<RoundDO>& rounds = Stage().FlagsRounds();
    for (size_t i = static_cast<size_t>(std::max(currentRound, 0)); i < rounds.size(); ++i)
    {
        count += static_cast<int>(rounds[i].Flags().size());
    }
    return count;
}

bool DynamicMemory::PreLoseAvaiable() const
{
    return MechanicKit::ContinueOfferOpen(*this, Stage(), succesFlagCount, GetFlagsLeftInRounds());
}

// LivesOut has taken the flag out of play, so it is fetched with CurrentFlag and put back through
// SetFlagInPlay.
void DynamicMemory::ContinuePlaying()
{
    Dynamic::ContinuePlaying();
    Flag* flag = CurrentFlag();
    if (flag != nullptr)
    {
        flag->SetupFlagForContinue();
    }
    SetFlagInPlay(flag);
    if (Palette* palette = CurrentPalette())
    {
        palette->EnablePalette();
    }
}

void DynamicMemory::ContinueAfterPause()
{
    Dynamic::ContinueAfterPause();
    if (Flag* flag = FlagInPlay())
    {
        MechanicKit::SettleRegionColors(*flag);
    }
}

void DynamicMemory::HintBooster()
{
    Flag* flag = FlagInPlay();
    if (flag == nullptr || flag->IsFlagComplete() || !allowBoosterHint || hintBoosterAmount <= 0)
    {
        return;
    }
    // The region is drawn before the hint is spent, so finding none costs nothing.
    const ColorMapping* region = DrawUnpaintedRegion();
    if (region == nullptr)
    {
        return;
    }
    ShutGate(allowBoosterHint);
    Dynamic::HintBooster();
    PlayHintEffect(*region);
    StartCoolDown(INGAMEBOOSTERTYPE::ColorHint);
    // Comes last because it may finish the flag, and with it the round or the stage.
    ColorSuccesBehaviour(region->image.Get(), region->color);
}

// A colour may be taken if the flag lacks it or has no more use for it. On a red, white and blue
// flag with red done, green and red are targets while white and blue are not.
bool DynamicMemory::IsRocketTarget(Color color) const
{
    const Flag* flag = PaintedFlag();
    if (flag == nullptr)
    {
        return false;
    }
    const std::vector<Color>& colors = flag->GetFlagColors();
    return std::find(colors.begin(), colors.end(), color) == colors.end() || IsColorDone(*flag, color);
}

// Hint and rocket gates shut as well while any are held, since the flag they would act on is being
// exchanged.
void DynamicMemory::WildCardBooster()
{
    StageManager* manager = GetStageManager();
    Flag* flag = FlagInPlay();
    if (manager == nullptr || flag == nullptr || !allowBoosterWild || flagsLeft.empty() || !IsWildCardAvaiable())
    {
        return;
    }
    Dynamic::WildCardBooster();
    ShutGate(allowBoosterWild);
    if (hintBoosterAmount > 0)
    {
        ShutGate(allowBoosterHint);
    }
    if (rocketBoosterAmount > 0)
    {
        ShutGate(allowBoosterRocket);
    }
    StartCoolDown(INGAMEBOOSTERTYPE::WildCard);
    ExchangeFlagForWild();
    PlayStep([this] { PrepareNextFlag(); }, manager->GetNextFlagDelay());
}

void DynamicMemory::Reset()
{
    // Dynamic::Reset stops the old attempt's routines (its memorise phase included) and calls
    // PrepareGame, which here would build a flag at once: the round routine builds it instead.
    CloseRoundPopup();
    OpenGates();
    resetting = true;
    Dynamic::Reset();
    // Cleared before the routine starts; otherwise its PrepareGame would take the base path and
    // build no flag.
    resetting = false;
    // Round 1 in the record's order.
    const std::vector<RoundDO>& rounds = Stage().FlagsRounds();
    flagsLeft = rounds.empty() ? std::vector<FLAG_TYPE>{} : rounds.front().Flags();
    ResetCurrentColor();
    StartRoutine(PrepareGameDelayed());
}
}
