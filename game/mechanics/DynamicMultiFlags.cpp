/*
 * Plays a stage in rounds of several flags painted together on one panel. CreateNextFlag builds
 * the panel from flagsLeft and gathers flagColors, from which CreatePalette and SetupPaletteColors
 * then make the palette, so that order must hold. OnFrame runs the clock and turns touches into
 * paint, and hints join the same path in FlagSuccesBehaviour, which calls FinishRound once the
 * whole panel is right. FinishRound books the flags, then schedules the next round, a win or a
 * loss. TimeOut cancels those pending steps, and ContinuePlaying has to rebuild from flagsLeft and
 * currentsFlags whatever was cut short.
 */
#include "game/mechanics/DynamicMultiFlags.h"

#include "engine/anim/Animator.h"
#include "engine/core/Device.h"
#include "engine/core/Log.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"
#include "game/data/ColorLibrary.h"
#include "game/data/StageDO.h"
#include "game/data/StageDataManager.h"
#include "game/stage/BoosterButtonUI.h"
#include "game/stage/ColorPointsUI.h"
#include "game/stage/Flag.h"
#include "game/stage/FlagFactory.h"
#include "game/stage/HelpController.h"
#include "game/stage/Palette.h"
#include "game/stage/StageManager.h"
#include "game/stage/StageManagerServices.h"
#include "game/stage/TimerUIController.h"

#include <algorithm>

namespace pq
{
namespace
{
constexpr float hintGateAfterRound = 1.5f;
constexpr float slideSoundDelay = 0.6f;
constexpr float winExtraDelay = 0.1f;
// A flag in a panel: half its size, its centre this far from the holder's centre.
constexpr float panelFlagScale = 0.48f;
// With two flags in one holder the centres sit at +150 and -150, so 300 apart.
constexpr float panelRowOffset = 150;
}

// The colour points counter is shown under the same condition under which FinishRound adds points:
// outside a local match.
void DynamicMultiFlags::OnStart()
{
    DynamicPainting::OnStart();
    if (HasStage() && !IsLocalMatch())
    {
        GetStageManager()->EnableColorPointsUI();
    }
}

void DynamicMultiFlags::PrepareGame()
{
    Dynamic::PrepareGame();
    CreateNextFlag();
    ResetCurrentColor();
    CreatePalette();
    UpdateFlagName();
    SetGameState(GAME_STATE::Playing);
}

// The steps depend on each other: the new flags fill flagColors, the palette is sized by its
// count, and SetupPaletteColors returns at once when no palette is in play.
void DynamicMultiFlags::PrepareNextFlag()
{
    CreateNextFlag();
    ResetCurrentColor();
    CreatePalette();
    SetupPaletteColors();
    UpdateFlagName();
}

SCREENRATIO DynamicMultiFlags::GetCurrentAspectRatio() const
{
    const Vec2 size = GetDevice().CanvasSize();
    const SCREENRATIO band = HelpController::GetCurrentAspectRatio(size.x, size.y);
    // The panels know the four bands of the tutorial; any other screen keeps the layout.
    switch (band)
    {
    case SCREENRATIO::ratio169:
    case SCREENRATIO::ratio34:
    case SCREENRATIO::ratio1610:
    case SCREENRATIO::iphoneX:
        return band;
    default:
        return SCREENRATIO::none;
    }
}

// Keeps the first four flags of an oversized round. A round of six loses its last two from
// flagsLeft, so they are neither built nor counted as still to play in this round.
void DynamicMultiFlags::FitRound()
{
    if (flagsLeft.size() > maxPanelFlags)
    {
        Log::Warning("Stage ", Stage().Id(), " round ", currentRound, " has ", flagsLeft.size(), " flags; a panel holds ",
            maxPanelFlags, ", the rest are left out");
        flagsLeft.resize(maxPanelFlags);
    }
}

// Builds the round's panel from flagsLeft and leaves currentsFlags, flagColors and flagsLeft
// agreeing on the flags really placed. The lists cleared here may still be wanted by the delayed
// removal of the previous panel, which is why FinishRound hands that step its own copies.
void DynamicMultiFlags::CreateNextFlag()
{
    StageManager* manager = GetStageManager();
    Device& device = GetDevice();
    device.Get<StageManagerServices>().PlaySlideSound();
    flagColors.clear();
    currentsFlags.clear();
    hintFlagsPainted.clear();
    FitRound();

    Node* parent = manager->flagParent.Get();
    const SCREENRATIO ratio = GetCurrentAspectRatio();
    // Three flags also take the four-flag panel. The choice is made before any flag is built, so
    // one left out later does not change the template.
    const bool four = flagsLeft.size() >= 3;
    if (parent != nullptr)
    {
        // Three combinations of panel and screen adjust the shared parent; the others leave its
        // transform as it stands.
        if (four && ratio == SCREENRATIO::ratio1610)
        {
            parent->rect.localScale = {0.95f, 0.95f};
            parent->rect.anchoredPosition = {0, 10};
        }
        else if (!four && ratio == SCREENRATIO::iphoneX)
        {
            parent->rect.localScale = {1.2f, 1.2f};
        }
        else if (!four && ratio == SCREENRATIO::ratio1610)
        {
            parent->rect.localScale = {0.9f, 0.9f};
        }
    }
    Node* panelNode = device.Instantiate(four ? manager->multiFlags4Template : manager->multiFlags2Template, parent);
    MultiFlagUI* panel = panelNode != nullptr ? panelNode->GetComponent<MultiFlagUI>() : nullptr;
    multiFlagUI = panel;
    if (panel == nullptr)
    {
        Log::Error("Several-flags panel template of stage ", Stage().Id(), " has no panel; the round shows no flags");
        return;
    }

    // Collects the flags that survive the checks below; it replaces flagsLeft at the end, so a
    // rejected flag cannot keep the round from finishing.
    std::vector<FLAG_TYPE> placed;
    for (size_t i = 0; i < flagsLeft.size(); ++i)
    {
        // Even indexes go to the first holder, odd ones to the second. The index runs over
        // flagsLeft, not over the placed flags, so a rejected flag leaves its place empty: if the
        // second of four fails, the third still goes to the lower place of the first holder.
        Node* holder = (i % 2 == 0 ? panel->group1 : panel->group2).Get();
        Flag* flag = FlagFactory::Create(device, flagsLeft[i], holder);
        // A flag without regions must not get in, because HintBooster draws a random index into
        // the ColorMap of an unfinished flag.
        if (flag == nullptr || flag->ColorMap().empty())
        {
            Log::Error("Flag ", EnumName(flagsLeft[i]), " of stage ", Stage().Id(), " was built without regions; it is left out");
            if (flag != nullptr)
            {
                device.Destroy(&flag->GetNode());
            }
            continue;
        }
        // The union of colours is tried on a copy. With 8 colours so far, a flag bringing 3 new
        // ones would make 11, so it is dropped and flagColors stays at 8 for the next flag to be
        // tested against.
        std::vector<Color> withThis = flagColors;
        for (Color color : flag->GetFlagColors())
        {
            if (!Contains(withThis, color))
            {
                withThis.push_back(color);
            }
        }
        if (withThis.size() > maxPanelColors)
        {
            Log::Warning("Stage ", Stage().Id(), " round ", currentRound, ": flag ", EnumName(flagsLeft[i]),
                " would bring the palette past ", maxPanelColors, " colours; it is left out");
            device.Destroy(&flag->GetNode());
            continue;
        }
        flagColors = withThis;
        flag->SetupStartColor(false);
        // Two to a holder, one above the other when the holder takes two.
        const bool pairInHolder = four;
        // On the larger panel indexes 0 and 1 form the upper row and 2 and 3 the lower; on the
        // smaller one each holder has a single centred flag.
        const float y = pairInHolder ? (i < 2 ? panelRowOffset : -panelRowOffset) : 0;
        flag->GetNode().rect.anchoredPosition = {0, y};
        flag->GetNode().rect.localScale = {panelFlagScale, panelFlagScale};
        currentsFlags.emplace_back(flag);
        placed.push_back(flagsLeft[i]);
        // A flag type is listed once, even when it comes up again in a later round or attempt.
        if (std::find(viewedFlags.begin(), viewedFlags.end(), flag->flagType) == viewedFlags.end())
        {
            viewedFlags.push_back(flag->flagType);
        }
    }
    // Flags that could not be placed are not part of the round.
    flagsLeft = placed;
    // The base knows a single flag in play, so the first placed one stands for the panel; it is
    // null when none could be placed.
    SetFlagInPlay(currentsFlags.empty() ? nullptr : currentsFlags.front().Get());
}

// Makes one palette place per distinct colour of the panel. No palette is created when the
// catalogue has no entry for the current level.
void DynamicMultiFlags::CreatePalette()
{
    const StageDataManager* catalogue = StageDataManager::Instance();
    if (catalogue == nullptr || catalogue->StagesData().find(catalogue->CurrentLevelId()) == catalogue->StagesData().end())
    {
        return;
    }
    CreateCountedPalette(static_cast<int>(flagColors.size()), GetStageManager()->paletteParent.Get());
}

void DynamicMultiFlags::SetupPaletteColors()
{
    if (PaletteInPlay() == nullptr)
    {
        return;
    }
    paletteColors = flagColors;
    // Without a library the colours are bound in the order in which the flags brought them.
    if (const ColorLibrary* library = ColorLibrary::Instance())
    {
        paletteColors = library->GenerateListOfColors(0, paletteColors, {});
    }
    BindPaletteColors();
}

void DynamicMultiFlags::UpdateFlagName() const
{
    std::string names;
    for (const Handle<Flag>& handle : currentsFlags)
    {
        if (const Flag* flag = handle.Get())
        {
            names += (names.empty() ? "" : " / ") + flag->FlagData().Name();
        }
    }
    ShowBanner(names);
}

// A flag whose handle has expired counts as complete, and so does an empty panel. Callers that
// need a real flag must therefore check for one separately, as HintBooster does.
bool DynamicMultiFlags::AreAllFlagsCompletes() const
{
    return std::all_of(currentsFlags.begin(), currentsFlags.end(), [](const Handle<Flag>& handle) {
        const Flag* flag = handle.Get();
        return flag == nullptr || flag->IsFlagComplete();
    });
}

void DynamicMultiFlags::OnFrame()
{
    if (gameState != GAME_STATE::Playing)
    {
        return;
    }
    // Both conditions are needed: TimeOut clears timeMode so that it does not fire again on the
    // next frame, and ContinuePlaying sets it once more.
    if (Stage().LoseCondiditon().Condition() == LOSECONDITION::Time && timeMode)
    {
        // The frame that uses up the time does not end the stage itself. With 0.01 s left and a
        // step of 0.016 s, timeLeft becomes -0.006; touches are refused below, and TimeOut runs on
        // the next playing frame.
        if (timeLeft > 0)
        {
            timeLeft -= GetDevice().DeltaTime();
            if (TimerUIController* timer = GetStageManager()->timeUIController.Get())
            {
                timer->SetupTime(timeLeft);
            }
        }
        else
        {
            TimeOut();
        }
    }
    const std::optional<Touch> touch = BeganTouch();
    // Clear marks an unpainted region for the erasers, so it must not be used as paint.
    if (!touch || timeLeft < 0 || currentColor == Color::Clear())
    {
        return;
    }
    UiImage* region = ColoreableRegion(*touch);
    if (region == nullptr)
    {
        return;
    }
    for (const Handle<Flag>& handle : currentsFlags)
    {
        Flag* flag = handle.Get();
        // The colour lookup serves as the ownership test: the first flag that knows the touched
        // region takes the paint.
        if (flag != nullptr && flag->GetRealColor(region))
        {
            GetDevice().Get<StageManagerServices>().PlayEffect("paint", touch->point, currentColor);
            FlagSuccesBehaviour(*flag, region, currentColor);
            return;
        }
    }
}

// Common end of touches and hints. The colour is recorded first, because the completeness check
// must see this very stroke.
void DynamicMultiFlags::FlagSuccesBehaviour(Flag& flag, UiImage* region, Color color)
{
    flag.SetupColor(region, color);
    if (!AreAllFlagsCompletes())
    {
        // A wrong colour on a protected region costs it a protection entry, so that the single
        // eraser may clear it. When the panel is complete this is skipped, since the last stroke
        // was then right.
        if (IsProtected(region) && !flag.IsCorrectTheColor(region, color))
        {
            Unprotect(region);
        }
        return;
    }
    FinishRound();
}

// Books the finished panel and decides what follows. Flags, stars and points are settled at once,
// while the panel's removal and the next round or popup wait for their delays.
void DynamicMultiFlags::FinishRound()
{
    StageManager* manager = GetStageManager();
    int regions = 0;
    for (const Handle<Flag>& handle : currentsFlags)
    {
        Flag* flag = handle.Get();
        if (flag == nullptr)
        {
            continue;
        }
        // The finished round takes no more touches.
        flag->DisableAllColliders();
        regions += static_cast<int>(flag->ColorMap().size());
        AddCompleted(flag->flagType);
        AddToMemory(flag);
        // Removal goes by type, so repeated entries of the same type leave flagsLeft together.
        flagsLeft.erase(std::remove(flagsLeft.begin(), flagsLeft.end(), flag->flagType), flagsLeft.end());
    }
    ResetCurrentColor();
    LeavePlay();
    if (hintBoosterAmount >= 1)
    {
        ShutGate(allowBoosterHint, hintGateAfterRound);
    }
    succesFlagCount += static_cast<int>(currentsFlags.size());
    stars = CheckStars(succesFlagCount);
    if (!IsLocalMatch())
    {
        // One point per region: a panel of two flags with 3 and 4 regions adds 7.
        colorPoints += regions;
        if (ColorPointsUI* counter = manager->colorPointsUI.Get())
        {
            counter->IncreaseBar(regions);
        }
    }
    manager->UpdateStarsGUI(succesFlagCount);
    manager->DisableFlagName();
    TriggerPanel("Succes");
    // The panel and flags are captured by value because CreateNextFlag replaces both members,
    // perhaps before this step runs.
    PlayStep([this, panel = multiFlagUI, flags = currentsFlags] { DestroyLastMultiFlagPanel(panel, flags); },
        manager->GetHideMultiFlagsDelay());
    LineTimeDelayer([this] { GetDevice().Get<StageManagerServices>().PlaySlideSound(); }, slideSoundDelay);
    // currentRound counts from 1. With three rounds, finishing the first makes it 2 and loads
    // index 1; at 3 there is nothing more to load.
    if (currentRound < static_cast<int>(Stage().FlagsRounds().size()))
    {
        currentRound += 1;
        // The next flags are loaded now, not when their panel is built. A complete panel with
        // flags left is how ContinuePlaying recognises that time ran out between two rounds.
        flagsLeft = Stage().FlagsRounds()[static_cast<size_t>(currentRound - 1)].Flags();
        DestroyCurrentPalette();
        PlayStep([this] { PrepareNextFlag(); }, manager->GetNextMultiFlagsDelay());
        return;
    }
    // After the last round the stars decide. Leaving the Playing state below stops OnFrame, and
    // with it the clock and touches, while the lose step waits.
    if (CheckWin(succesFlagCount))
    {
        Win();
        return;
    }
    TriggerPanel("Fail");
    SetGameState(GAME_STATE::WaitingForPopup);
    PlayStep([this] { Lose(); }, manager->GetLoseDelay());
}

// The flags sit in the panel's holders, so they are moved to the memory group before the panel is
// destroyed and would take them along.
void DynamicMultiFlags::DestroyLastMultiFlagPanel(Handle<MultiFlagUI> panel, std::vector<Handle<Flag>> flags)
{
    Node* memory = GetStageManager()->flagMemoryGroup.Get();
    for (const Handle<Flag>& handle : flags)
    {
        if (Flag* flag = handle.Get())
        {
            flag->GetNode().SetActive(false);
            flag->GetNode().SetParent(memory);
        }
    }
    if (MultiFlagUI* ui = panel.Get())
    {
        GetDevice().Destroy(&ui->GetNode());
    }
}

// Ends play when the clock is used up: a win if the flags finished so far suffice, otherwise the
// one-time continue or the loss. New steps must be scheduled after StopAllRoutines, which would
// cancel them too.
void DynamicMultiFlags::TimeOut()
{
    StageManager* manager = GetStageManager();
    StageManagerServices& services = GetDevice().Get<StageManagerServices>();
    timeMode = false;
    manager->DisableFlagName();
    services.PlaySlideSound();
    // Read before the flags are parked. It is true when the panel was already finished and the
    // stage was waiting for the next one; the flags then keep their colours.
    const bool complete = AreAllFlagsCompletes();
    // Pending steps go, the next round among them: a continue brings that round itself.
    StopAllRoutines();
    if (CheckWin(succesFlagCount))
    {
        if (!complete)
        {
            TriggerPanel("Fail");
        }
        Win();
        ParkPanelFlags(!complete);
        for (const Handle<Flag>& handle : currentsFlags)
        {
            if (const Flag* flag = handle.Get())
            {
                flagsLeft.erase(std::remove(flagsLeft.begin(), flagsLeft.end(), flag->flagType), flagsLeft.end());
            }
        }
        return;
    }
    TriggerPanel("Fail");
    LineTimeDelayer([this] { GetDevice().Get<StageManagerServices>().PlaySlideSound(); }, slideSoundDelay);
    SetGameState(GAME_STATE::WaitingForPopup);
    // The continue is offered once, and then only if a star can still be reached.
    if (!PreLoseAvaiable() || preLoseUsed)
    {
        DestroyCurrentPalette();
        PlayStep([this] { Lose(); }, manager->GetLoseDelay());
    }
    else
    {
        preLoseUsed = true;
        PlayStep([this] { ShowPreLose(); }, manager->GetLoseDelay());
        // Hidden instead of destroyed, because ContinuePlaying enables this same palette again.
        HideCurrentPalette();
    }
    ParkPanelFlags(!complete);
}

void DynamicMultiFlags::ParkPanelFlags(bool grey)
{
    for (const Handle<Flag>& handle : currentsFlags)
    {
        if (Flag* flag = handle.Get())
        {
            AddToMemory(flag);
            flag->DisableAllColliders();
            if (grey)
            {
                // Running fades are stopped first, since they could otherwise go on changing the
                // colours after the flag has been set grey.
                flag->StopAllRoutines();
                flag->SetupStartColor(false);
            }
        }
    }
}

void DynamicMultiFlags::Win()
{
    SetGameState(GAME_STATE::WaitingForPopup);
    DestroyCurrentPalette();
    ShowWin(GetStageManager()->GetNextFlagDelay() + winExtraDelay);
}

// currentRound counts from 1, so used as an index it already points at the round after this one.
// With rounds of 2, 3 and 4 flags and the first untouched, the result is 2 + 3 + 4 = 9. The lower
// bound of 0 keeps a negative number from turning into a huge index.
int DynamicMultiFlags::GetFlagsLeftInRounds() const
{
    int left = static_cast<int>(flagsLeft.size());
    const std::vector<RoundDO>& rounds = Stage().FlagsRounds();
    for (size_t i = static_cast<size_t>(std::max(currentRound, 0)); i < rounds.size(); ++i)
    {
        left += static_cast<int>(rounds[i].Flags().size());
    }
    return left;
}

// Assumes the best case, that all remaining flags get finished. With 3 done and 4 left, the
// continue is worth offering if 7 flags earn at least one star.
bool DynamicMultiFlags::PreLoseAvaiable() const
{
    return CheckStars(succesFlagCount + GetFlagsLeftInRounds()) > 0;
}

void DynamicMultiFlags::ProtectRegion(const ColorMapping& region)
{
    hintFlagsPainted.push_back(region.image);
}

bool DynamicMultiFlags::IsProtected(const UiImage* image) const
{
    return std::any_of(hintFlagsPainted.begin(), hintFlagsPainted.end(), [image](const Handle<UiImage>& h) { return h.Get() == image; });
}

// Removes the first matching entry only, so a region protected twice stays protected until a
// second call.
void DynamicMultiFlags::Unprotect(const UiImage* image)
{
    const auto it = std::find_if(hintFlagsPainted.begin(), hintFlagsPainted.end(), [image](const Handle<UiImage>& h) { return h.Get() == image; });
    if (it != hintFlagsPainted.end())
    {
        hintFlagsPainted.erase(it);
    }
}

void DynamicMultiFlags::HintBooster()
{
    // The completeness check also protects the draw below, which needs at least one unfinished
    // flag to choose from.
    if (currentsFlags.empty() || AreAllFlagsCompletes() || !allowBoosterHint || hintBoosterAmount <= 0)
    {
        return;
    }
    allowBoosterHint = false;
    Dynamic::HintBooster();
    // A region not painted right, of a flag drawn among the unfinished ones.
    std::vector<Flag*> unfinished;
    for (const Handle<Flag>& handle : currentsFlags)
    {
        if (Flag* flag = handle.Get(); flag != nullptr && !flag->IsFlagComplete())
        {
            unfinished.push_back(flag);
        }
    }
    Random& random = GetDevice().GetRandom();
    Flag* flag = nullptr;
    const ColorMapping* region = nullptr;
    // Flag and region are both drawn anew until a region not yet right comes up, so the loop
    // relies on an unfinished flag having one. With one of four regions open on one flag and three
    // of four on another, a draw hits them with chances 1/8 and 3/8.
    while (region == nullptr)
    {
        flag = unfinished[static_cast<size_t>(random.Range(0, static_cast<int>(unfinished.size())))];
        const ColorMapping& drawn = flag->ColorMap()[static_cast<size_t>(random.Range(0, static_cast<int>(flag->ColorMap().size())))];
        if (drawn.targetedColor != drawn.color)
        {
            region = &drawn;
        }
    }
    ProtectRegion(*region);
    PlayHintEffect(*region);
    LineTimeDelayer([this] { HintBoosterSwitchToOn(); }, gateSeconds);
    StartCoolDown(INGAMEBOOSTERTYPE::ColorHint);
    // Comes last because it may complete the panel and finish the round. The colour passed is the
    // true one, so the protection just given is kept.
    FlagSuccesBehaviour(*flag, region->image.Get(), region->color);
}

// Clears rightly painted regions as well as wrong ones; only protection saves them.
void DynamicMultiFlags::EraserBooster()
{
    Dynamic::EraserBooster();
    StageManagerServices& services = GetDevice().Get<StageManagerServices>();
    services.PlaySound("eraserDelayed");
    for (const Handle<Flag>& handle : currentsFlags)
    {
        Flag* flag = handle.Get();
        if (flag == nullptr)
        {
            continue;
        }
        flag->StopAllRoutines();
        for (size_t i = 0; i < flag->ColorMap().size(); ++i)
        {
            ColorMapping& region = flag->ColorMap()[i];
            // Judged by what is painted, not by what a fade shows at this moment.
            if (region.targetedColor == Color::Clear() || IsProtected(region.image.Get()))
            {
                continue;
            }
            // The effect needs the old colour, so it is played before the record is cleared. A
            // region without a target3d gets it at the origin.
            services.PlayEffect("paint", region.target3d ? region.target3d->WorldPosition() : Vec2{}, region.targetedColor);
            region.targetedColor = Color::Clear();
            flag->SetupStartColorForSingle(region.image.Get());
        }
    }
}

// True when at least one region is painted wrong; unpainted and right regions give the super
// eraser nothing to do.
bool DynamicMultiFlags::IsSuperEraserAvaiable() const
{
    return std::any_of(currentsFlags.begin(), currentsFlags.end(), [](const Handle<Flag>& handle) {
        const Flag* flag = handle.Get();
        return flag != nullptr && std::any_of(flag->ColorMap().begin(), flag->ColorMap().end(), [](const ColorMapping& region) {
            return region.targetedColor != Color::Clear() && region.targetedColor != region.color;
        });
    });
}

// With none in stock the press falls back to the free single eraser. With stock but nothing wrong
// on the panel it returns before the base call and leaves the gate open.
void DynamicMultiFlags::SuperEraserBooster()
{
    if (!allowEraser)
    {
        return;
    }
    StageManager* manager = GetStageManager();
    // Both erasers share one button and one gate, so either use starts the same cool-down.
    auto coolDown = [manager] {
        if (BoosterButtonUI* button = manager->eraserBooster.Get())
        {
            button->StartCd(gateSeconds);
        }
    };
    if (eraserBoosterAmount <= 0)
    {
        allowEraser = false;
        EraserBooster();
        LineTimeDelayer([this] { SuperEraserBoosterSwitchToOn(); }, gateSeconds);
        coolDown();
        return;
    }
    if (!IsSuperEraserAvaiable())
    {
        return;
    }
    allowEraser = false;
    Dynamic::SuperEraserBooster();
    LineTimeDelayer([this] { SuperEraserBoosterSwitchToOn(); }, gateSeconds);
    coolDown();
    SuperEraserBoosterEffect();
}

// Of three regions, one right, one blank and one wrong, the first two become protected and the
// third is cleared without protection. A blank one loses its entry again once it is painted wrong.
void DynamicMultiFlags::SuperEraserBoosterEffect()
{
    StageManagerServices& services = GetDevice().Get<StageManagerServices>();
    services.PlaySound("superEraserDelayed");
    for (const Handle<Flag>& handle : currentsFlags)
    {
        Flag* flag = handle.Get();
        if (flag == nullptr)
        {
            continue;
        }
        for (size_t i = 0; i < flag->ColorMap().size(); ++i)
        {
            ColorMapping& region = flag->ColorMap()[i];
            if (region.targetedColor == region.color || region.targetedColor == Color::Clear())
            {
                ProtectRegion(region);
                continue;
            }
            flag->StopAllRoutines();
            services.PlayEffect("paint", region.target3d ? region.target3d->WorldPosition() : Vec2{}, region.targetedColor);
            region.targetedColor = Color::Clear();
            flag->SetupStartColorForSingle(region.image.Get());
        }
    }
}

void DynamicMultiFlags::RocketBooster()
{
    // Nothing on a panel for the rocket to take: a press only spends one.
    Dynamic::RocketBooster();
}

// Does nothing when the panel is gone or has no animator, so callers need not check.
void DynamicMultiFlags::TriggerPanel(const char* trigger) const
{
    if (const MultiFlagUI* panel = multiFlagUI.Get())
    {
        if (Animator* animator = panel->animator.Get())
        {
            animator->SetTrigger(trigger);
        }
    }
}

void DynamicMultiFlags::ContinuePlaying()
{
    StageManager* manager = GetStageManager();
    if (Stage().LoseCondiditon().Condition() == LOSECONDITION::Time)
    {
        // 41 s added while 40 are announced, as everywhere else.
        timeLeft += 41;
        manager->AddExtrasTextEffect("40");
        if (Text* text = manager->timeLeftText.Get())
        {
            text->text = TimerUIController::FormatMinutesSeconds(timeLeft);
        }
    }
    // TimeOut switched the clock off; it comes back only for stages played against time.
    timeMode = Stage().LoseCondiditon().Condition() == LOSECONDITION::Time;
    // The time-out cancelled the gates' re-openings.
    OpenGates();
    allowEraser = true;
    // FinishRound had already loaded flagsLeft, but its delayed steps were cancelled by TimeOut,
    // so the old panel's removal and the next round's set-up are done here directly.
    if (AreAllFlagsCompletes() && !flagsLeft.empty())
    {
        // The time ran out between two rounds: the finished panel goes and the next comes now.
        DestroyLastMultiFlagPanel(multiFlagUI, currentsFlags);
        PrepareNextFlag();
        SetGameState(GAME_STATE::Playing);
        return;
    }
    TriggerPanel("Show");
    if (Palette* palette = PaletteInPlay())
    {
        palette->EnablePalette();
    }
    // Takes back what ParkPanelFlags did: routines are stopped before the flag is set up again,
    // and its colliders accept touches once more.
    for (const Handle<Flag>& handle : currentsFlags)
    {
        if (Flag* flag = handle.Get())
        {
            flag->StopAllRoutines();
            flag->EnableAllColliders();
            flag->SetupFlagForContinueMultiFlags();
        }
    }
    SetGameState(GAME_STATE::Playing);
}

// Leaving the Playing state makes OnFrame return at once, which holds both the clock and the
// touches.
void DynamicMultiFlags::Pause()
{
    EnterPause();
    gameState = GAME_STATE::WaitingForPopup;
    HideBanner();
    if (Palette* palette = PaletteInPlay())
    {
        palette->DisablePalette();
    }
}

void DynamicMultiFlags::ContinueAfterPause()
{
    // A finished panel had its name taken down by FinishRound, and the next round shows its own,
    // so the banner returns only for an unfinished one.
    if (!AreAllFlagsCompletes())
    {
        UpdateFlagName();
    }
    if (Palette* palette = PaletteInPlay())
    {
        palette->EnablePalette();
    }
    gameState = GAME_STATE::Playing;
    LeavePause();
}

// Removes the old panel and forgets its flags before the base resets. The palette colours are
// bound afterwards, since that needs flagColors and the palette in play.
void DynamicMultiFlags::Reset()
{
    if (MultiFlagUI* panel = multiFlagUI.Get())
    {
        GetDevice().Destroy(&panel->GetNode());
    }
    currentsFlags.clear();
    Dynamic::Reset();
    SetupPaletteColors();
    ResetCurrentColor();
    hintFlagsPainted.clear();
    OpenGates();
    // The eraser gate belongs to this class and is opened separately from OpenGates, as in
    // ContinuePlaying.
    allowEraser = true;
}
}
