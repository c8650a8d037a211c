#include "game/mechanics/DynamicLosedColor.h"

#include "engine/anim/Animator.h"
#include "engine/core/Device.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/ui/UiImage.h"
#include "game/data/ColorLibrary.h"
#include "game/data/StageDO.h"
#include "game/stage/BoosterButtonUI.h"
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
constexpr float gateSeconds = 1.0f;
constexpr float rocketHitDelay = 0.2f;
// Where the chosen-colour mark goes when the rocket takes the chosen colour: out of sight.
constexpr Vec2 hiddenMarkPosition{0, -100000};

bool Contains(const std::vector<Color>& colors, Color color)
{
    return std::find(colors.begin(), colors.end(), color) != colors.end();
}

Vec2 WorldPositionOf(const Handle<Node>& node)
{
    const Node* n = node.Get();
    return n != nullptr ? n->WorldPosition() : Vec2{};
}
}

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

void DynamicLosedColor::CreatePaletteTutorial()
{
    CreatePalette();
    if (StageManager* manager = GetStageManager())
    {
        manager->ShowFlagsLeftAlert(static_cast<int>(flagsLeft.size()), true);
    }
    SetupPaletteColors();
    ResetCurrentColor();
    SetGameState(GAME_STATE::Playing);
}

void DynamicLosedColor::CreateNextFlag()
{
    Dynamic::CreateNextFlag();
    Flag* flag = CurrentFlag();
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
    Palette* palette = CurrentPalette();
    Flag* flag = CurrentFlag();
    const ColorLibrary* library = ColorLibrary::Instance();
    if (palette == nullptr || flag == nullptr)
    {
        return;
    }
    paletteColors.clear();
    if (const std::optional<Color> lost = flag->GetLosedColor())
    {
        paletteColors.push_back(*lost);
    }
    std::vector<Color> excluded = flagColors;
    excluded.insert(excluded.end(), flag->ColorsExceptions().begin(), flag->ColorsExceptions().end());
    if (library != nullptr)
    {
        paletteColors = library->GenerateListOfColors(static_cast<int>(palette->colorButtons.size()), paletteColors, excluded);
    }
    else
    {
        Log::Error("No colour library; the palette offers the lost colour alone");
    }
    const Handle<DynamicLosedColor> self(this);
    palette->SetupButtonColors(paletteColors, [self](Color color, Node& button) {
        if (DynamicLosedColor* mechanic = self.Get())
        {
            mechanic->OnClickColorButton(color, button);
        }
    });
}

void DynamicLosedColor::OnClickColorButton(Color color, Node& colorButton)
{
    Palette* palette = CurrentPalette();
    Node* mark = palette != nullptr ? palette->currentColorMark.Get() : nullptr;
    if (mark != nullptr && !mark->ActiveSelf())
    {
        mark->SetActive(true);
    }
    currentColor = color;
    StageManagerServices& services = GetDevice().Get<StageManagerServices>();
    services.PlayEffect("paint", GetDevice().Get<Input>().PointerPosition(), color);
    if (mark != nullptr)
    {
        mark->rect.anchoredPosition = colorButton.rect.anchoredPosition;
    }
    services.PlayColorButtonSound();
}

void DynamicLosedColor::OnFrame()
{
    if (gameState != GAME_STATE::Playing)
    {
        return;
    }
    Device& device = GetDevice();
    const Input& input = device.Get<Input>();
    if (!input.PointerPressed())
    {
        return;
    }
    const Vec2 touch = input.PointerPosition();
    Collider2D* hit = Physics2D::Probe(device, touch);
    if (currentColor == Color::Clear() || hit == nullptr || !hit->GetNode().CompareTag("Coloreable"))
    {
        return;
    }
    Node& region = hit->GetNode();
    // A region takes one touch.
    for (Collider2D* collider : region.GetComponents<Collider2D>())
    {
        collider->SetEnabled(false);
    }
    UiImage* image = region.GetComponent<UiImage>();
    Flag* flag = CurrentFlag();
    if (image == nullptr || flag == nullptr)
    {
        return;
    }
    if (flag->IsCorrectTheColor(image, currentColor))
    {
        OnRightTouch(*image, touch);
    }
    else
    {
        OnWrongTouch(*image, touch);
    }
}

void DynamicLosedColor::OnRightTouch(UiImage& region, Vec2 touch)
{
    StageManagerServices& services = GetDevice().Get<StageManagerServices>();
    services.PlayEffect("paint", touch, currentColor);
    services.PlaySuccesSound();
    CurrentFlag()->SetupColorAfterSucces(&region, currentColor);
    RemoveFirstFlagLeft();
    ShutGatesAfterFlag();
    FinishFlag(false);
    AfterFinishedFlag();
}

void DynamicLosedColor::FinishFlag(bool hinted)
{
    Flag* flag = CurrentFlag();
    StageManager* manager = GetStageManager();
    AddCompleted(flag->flagType);
    AddToMemory(flag);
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

void DynamicLosedColor::ShutGatesAfterFlag()
{
    if (wildBoosterAmount > 0)
    {
        allowBoosterWild = false;
        LineTimeDelayer([this] { WildBoosterSwitchToOn(); }, gateSeconds);
    }
    if (rocketBoosterAmount > 0)
    {
        allowBoosterRocket = false;
        LineTimeDelayer([this] { RocketBoosterSwitchToOn(); }, gateSeconds);
    }
}

void DynamicLosedColor::ScheduleNextFlag()
{
    LineTimeDelayer([this] { PrepareNextFlag(); }, GetStageManager()->GetNextFlagDelay());
}

void DynamicLosedColor::ScheduleLose()
{
    LineTimeDelayer([this] { Lose(); }, GetStageManager()->GetLoseDelay());
}

void DynamicLosedColor::OnWrongTouch(UiImage& region, Vec2 touch)
{
    StageManagerServices& services = GetDevice().Get<StageManagerServices>();
    services.PlayEffect("paintBad", touch, currentColor);
    services.PlayWrongSound();
    Flag* flag = CurrentFlag();
    flag->SetupColorAfterFail(&region, currentColor, false);
    if (auto* animator = flag->GetNode().GetComponent<Animator>())
    {
        animator->SetTrigger("Shake");
    }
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
}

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
            SetGameState(GAME_STATE::WaitingForPopup);
            preLoseUsed = true;
            LineTimeDelayer([this] { ShowPreLose(); }, manager->GetLoseDelay());
            HideCurrentPalette();
        }
        // The stage ends here: no next flag follows, whatever is left in the list.
        return;
    }
    AddToMemory(flag);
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

void DynamicLosedColor::NoneConditionBehavior()
{
    StageManager* manager = GetStageManager();
    Flag* flag = CurrentFlag();
    RemoveFirstFlagLeft();
    AddToMemory(flag);
    flag->DisableFlagAndClearColors();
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

void DynamicLosedColor::PrepareNextFlag()
{
    SetGameState(GAME_STATE::WaitingForFlag);
    CreateNextFlag();
    ResetCurrentColor();
    CreatePalette();
    SetupPaletteColors();
    SetGameState(GAME_STATE::Playing);
}

void DynamicLosedColor::HintBooster()
{
    Flag* flag = CurrentFlag();
    if (flag == nullptr || flag->IsFlagComplete())
    {
        return;
    }
    const UiImage* lost = flag->losedColorImage.Get();
    const auto& regions = flag->ColorMap();
    const auto region = std::find_if(regions.begin(), regions.end(), [lost](const ColorMapping& m) { return m.image.Get() == lost; });
    if (region != regions.end() && region->targetedColor == region->color)
    {
        return;
    }
    if (allowBoosterHint && hintBoosterAmount > 0)
    {
        allowBoosterHint = false;
        Dynamic::HintBooster();
        BoosterHintEffect();
    }
}

void DynamicLosedColor::BoosterHintEffect()
{
    Flag* flag = CurrentFlag();
    StageManager* manager = GetStageManager();
    if (flag == nullptr || flag->IsFlagComplete())
    {
        return;
    }
    UiImage* lost = flag->losedColorImage.Get();
    const auto& regions = flag->ColorMap();
    const auto region = std::find_if(regions.begin(), regions.end(), [lost](const ColorMapping& m) { return m.image.Get() == lost; });
    if (region == regions.end() || region->targetedColor == region->color)
    {
        return;
    }
    const BoosterButtonUI* hint = manager->hintBooster.Get();
    // The trail starts where the hint button's anchor is on the canvas.
    const Vec2 trailStart = hint != nullptr ? WorldPositionOf(hint->target3d) : Vec2{};
    GetDevice().Get<StageManagerServices>().PlayHintEffect(WorldPositionOf(region->target3d), region->color, trailStart);
    ColorSuccesBehaviour(lost, flag->GetLosedColor().value_or(region->color));
    if (hintBoosterAmount > 0)
    {
        allowBoosterHint = false;
        LineTimeDelayer([this] { HintBoosterSwitchToOn(); }, gateSeconds);
    }
    if (rocketBoosterAmount > 0)
    {
        allowBoosterRocket = false;
        LineTimeDelayer([this] { RocketBoosterSwitchToOn(); }, gateSeconds);
    }
    LineTimeDelayer([this] { HintBoosterSwitchToOn(); }, gateSeconds);
    StartCoolDown(INGAMEBOOSTERTYPE::ColorHint);
}

void DynamicLosedColor::ColorSuccesBehaviour(UiImage* image, Color color)
{
    GetDevice().Get<StageManagerServices>().PlaySuccesSound();
    CurrentFlag()->SetupColorAfterSucces(image, color);
    RemoveFirstFlagLeft();
    ShutGatesAfterFlag();
    // A hinted flag earns no colour point.
    FinishFlag(true);
    AfterFinishedFlag();
}

std::vector<Node*> DynamicLosedColor::RocketCandidates(const std::vector<Color>& flagColorsNow) const
{
    std::vector<Node*> candidates;
    const Palette* palette = CurrentPalette();
    if (palette == nullptr)
    {
        return candidates;
    }
    for (size_t i = 0; i < palette->colorButtons.size(); ++i)
    {
        Node* button = palette->colorButtons[i].Get();
        const UiImage* image = palette->ButtonImageAt(i);
        if (button != nullptr && image != nullptr && !Contains(colorsDestroyed, image->color) &&
            !Contains(flagColorsNow, image->color))
        {
            candidates.push_back(button);
        }
    }
    return candidates;
}

bool DynamicLosedColor::IsRocketBoosterAllowed() const
{
    return !RocketCandidates(flagColors).empty();
}

void DynamicLosedColor::RocketBooster()
{
    if (CurrentPalette() == nullptr || !IsRocketBoosterAllowed() || !allowBoosterRocket || rocketBoosterAmount <= 0)
    {
        return;
    }
    allowBoosterRocket = false;
    LineTimeDelayer([this] { RocketBoosterSwitchToOn(); }, gateSeconds);
    StartCoolDown(INGAMEBOOSTERTYPE::Rocket);
    Dynamic::RocketBooster();
    RocketBoosterEffect();
}

void DynamicLosedColor::RocketBoosterEffect()
{
    Palette* palette = CurrentPalette();
    Flag* flag = CurrentFlag();
    if (palette == nullptr || flag == nullptr)
    {
        return;
    }
    std::vector<Node*> candidates = RocketCandidates(flag->GetFlagColors());
    if (candidates.empty())
    {
        return;
    }
    const size_t drawnIndex = static_cast<size_t>(GetDevice().GetRandom().Range(0, static_cast<int>(candidates.size())));
    const Color drawn = candidates[drawnIndex]->GetComponent<UiImage>()->color;
    colorsDestroyed.push_back(drawn);
    // The first button showing the drawn colour is the one hit.
    size_t target = 0;
    for (; target < palette->colorButtons.size(); ++target)
    {
        const UiImage* image = palette->ButtonImageAt(target);
        if (image != nullptr && image->color == drawn)
        {
            break;
        }
    }
    Node* button = palette->colorButtons[target].Get();
    if (drawn == currentColor)
    {
        if (Node* mark = palette->currentColorMark.Get())
        {
            mark->rect.anchoredPosition = hiddenMarkPosition;
        }
        ResetCurrentColor();
    }
    const Vec2 hitPoint = target < palette->target3d.size() ? WorldPositionOf(palette->target3d[target]) : button->WorldPosition();
    GetDevice().Get<StageManagerServices>().PlayEffect("rocket", hitPoint, drawn);
    const Handle<Palette> hitPalette(palette);
    const Handle<Node> hitButton(button);
    LineTimeDelayer(
        [this, hitPalette, hitButton, hitPoint] {
            Node* node = hitButton.Get();
            if (node == nullptr)
            {
                return;
            }
            const UiImage* image = node->GetComponent<UiImage>();
            GetDevice().Get<StageManagerServices>().PlayEffect("destroyColorButton", hitPoint, image != nullptr ? image->color : Color::White());
            if (Palette* p = hitPalette.Get())
            {
                p->DisableColorButton(node);
            }
        },
        rocketHitDelay);
    candidates.erase(candidates.begin() + static_cast<std::ptrdiff_t>(drawnIndex));
    if (candidates.empty())
    {
        colorsDestroyed.clear();
    }
}

void DynamicLosedColor::WildCardBooster()
{
    if (!IsWildCardAvaiable() || !allowBoosterWild || flagsLeft.empty())
    {
        return;
    }
    Dynamic::WildCardBooster();
    allowBoosterWild = false;
    LineTimeDelayer([this] { WildBoosterSwitchToOn(); }, gateSeconds);
    StartCoolDown(INGAMEBOOSTERTYPE::WildCard);
    StageManagerServices& services = GetDevice().Get<StageManagerServices>();
    services.PlayEffect("wild", {}, Color::White());
    if (Flag* flag = CurrentFlag())
    {
        // The flag leaves for good: its grey region must not take a touch while it fades out.
        flag->DisableAllColliders();
        flag->DisableFlagAndClearColors();
        AddToMemory(flag);
    }
    RemoveFirstFlagLeft();
    const FLAG_TYPE wild = GetWildRandomFlag();
    flagsLeft.insert(flagsLeft.begin(), wild);
    wildFlags.push_back(wild);
    DestroyCurrentPalette();
    GetStageManager()->DisableFlagName();
    ScheduleNextFlag();
    services.PlayWildSoundWithDelay();
}

void DynamicLosedColor::StartCoolDown(INGAMEBOOSTERTYPE booster) const
{
    if (StageManager* manager = GetStageManager())
    {
        if (BoosterButtonUI* button = manager->BoosterButton(booster))
        {
            button->StartCd(gateSeconds);
        }
    }
}

void DynamicLosedColor::ContinuePlaying()
{
    Dynamic::ContinuePlaying();
    if (Flag* flag = CurrentFlag())
    {
        flag->SetupFlagForLosedColorDynamic();
    }
    if (Palette* palette = CurrentPalette())
    {
        palette->EnablePalette();
    }
}

void DynamicLosedColor::Reset()
{
    Dynamic::Reset();
    // The retry dropped the gates' pending re-openings with the rest of the old attempt.
    allowBoosterHint = true;
    allowBoosterRocket = true;
    allowBoosterWild = true;
    SetupPaletteColors();
    ResetCurrentColor();
}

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
