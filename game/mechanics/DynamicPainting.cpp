#include "game/mechanics/DynamicPainting.h"

#include "engine/anim/Animator.h"
#include "engine/core/Device.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/ui/UiImage.h"
#include "game/data/StageDO.h"
#include "game/stage/BoosterButtonUI.h"
#include "game/stage/ColorPointsUI.h"
#include "game/stage/Flag.h"
#include "game/stage/Palette.h"
#include "game/stage/StageManager.h"
#include "game/stage/StageManagerServices.h"

#include <algorithm>

namespace pq
{
namespace
{
constexpr float rocketHitDelay = 0.2f;
// Where the chosen-colour mark goes when the rocket takes the chosen colour: out of sight.
constexpr Vec2 hiddenMarkPosition{0, -100000};
constexpr int smallestPalette = 2;
constexpr int largestPalette = 10;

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

void DynamicPainting::OnStart()
{
    Dynamic::OnStart();
    if (!HasStage())
    {
        return;
    }
    PrepareGame();
    SetupPaletteColors();
    ResetCurrentColor();
}

void DynamicPainting::WinOrLoseAfterDelay()
{
    if (CheckWin(succesFlagCount))
    {
        Win();
        return;
    }
    SetGameState(GAME_STATE::WaitingForPopup);
    PlayStep([this] { Lose(); }, GetStageManager()->GetLoseDelay());
}

bool DynamicPainting::ListsExtraContinue() const
{
    const std::vector<INGAMEBOOSTERTYPE>& boosters = Stage().InGameBoosters();
    return std::find(boosters.begin(), boosters.end(), INGAMEBOOSTERTYPE::ExtraContinue) != boosters.end();
}

int DynamicPainting::StarsStillReachable() const
{
    return CheckStars(succesFlagCount + static_cast<int>(flagsLeft.size()));
}

void DynamicPainting::OnClickColorButton(Color color, Node& colorButton)
{
    Palette* palette = PaletteInPlay();
    if (palette == nullptr || palette->IndexOfButton(&colorButton) < 0)
    {
        return;
    }
    Node* mark = palette->currentColorMark.Get();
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

std::optional<DynamicPainting::Touch> DynamicPainting::BeganTouch() const
{
    if (gameState != GAME_STATE::Playing)
    {
        return std::nullopt;
    }
    Device& device = GetDevice();
    const Input& input = device.Get<Input>();
    if (!input.PointerPressed())
    {
        return std::nullopt;
    }
    const Vec2 point = input.PointerPosition();
    return Touch{point, Physics2D::Probe(device, point)};
}

UiImage* DynamicPainting::ColoreableRegion(const Touch& touch)
{
    if (touch.hit == nullptr || !touch.hit->GetNode().CompareTag("Coloreable"))
    {
        return nullptr;
    }
    return touch.hit->GetNode().GetComponent<UiImage>();
}

Palette* DynamicPainting::PaletteInPlay() const
{
    Palette* palette = CurrentPalette();
    return palette != nullptr && !palette->Destroying() ? palette : nullptr;
}

void DynamicPainting::BindPaletteColors()
{
    Palette* palette = PaletteInPlay();
    if (palette == nullptr)
    {
        return;
    }
    const Handle<DynamicPainting> self(this);
    palette->SetupButtonColors(paletteColors, [self](Color color, Node& button) {
        if (DynamicPainting* mechanic = self.Get())
        {
            mechanic->OnClickColorButton(color, button);
        }
    });
}

void DynamicPainting::ShutGate(bool& gate, float seconds)
{
    gate = false;
    LineTimeDelayer([&gate] { gate = true; }, seconds);
}

void DynamicPainting::OpenGates()
{
    allowBoosterHint = true;
    allowBoosterRocket = true;
    allowBoosterWild = true;
}

void DynamicPainting::StartCoolDown(INGAMEBOOSTERTYPE booster) const
{
    if (StageManager* manager = GetStageManager())
    {
        if (BoosterButtonUI* button = manager->BoosterButton(booster))
        {
            button->StartCd(gateSeconds);
        }
    }
}

void DynamicPainting::PlayHintEffect(const ColorMapping& region) const
{
    const StageManager* manager = GetStageManager();
    const BoosterButtonUI* hint = manager != nullptr ? manager->hintBooster.Get() : nullptr;
    // The trail starts where the hint button's anchor is on the canvas.
    const Vec2 trailStart = hint != nullptr ? WorldPositionOf(hint->target3d) : Vec2{};
    GetDevice().Get<StageManagerServices>().PlayHintEffect(WorldPositionOf(region.target3d), region.color, trailStart);
}

bool DynamicPainting::IsColorDone(const Flag& flag, Color color)
{
    return std::all_of(flag.ColorMap().begin(), flag.ColorMap().end(),
        [color](const ColorMapping& region) { return region.color != color || region.targetedColor == color; });
}

bool DynamicPainting::IsRocketTarget(Color color) const
{
    const Flag* flag = FlagInPlay();
    return flag != nullptr && !Contains(flag->GetFlagColors(), color);
}

bool DynamicPainting::IsRocketBoosterAllowed() const
{
    const Palette* palette = PaletteInPlay();
    if (palette == nullptr || FlagInPlay() == nullptr)
    {
        return false;
    }
    for (size_t i = 0; i < palette->colorButtons.size(); ++i)
    {
        const UiImage* image = palette->ButtonImageAt(i);
        if (image != nullptr && !Contains(colorsDestroyed, image->color) && IsRocketTarget(image->color))
        {
            return true;
        }
    }
    return false;
}

void DynamicPainting::RocketBooster()
{
    if (!IsRocketBoosterAllowed() || !allowBoosterRocket || rocketBoosterAmount <= 0)
    {
        return;
    }
    ShutGate(allowBoosterRocket);
    StartCoolDown(INGAMEBOOSTERTYPE::Rocket);
    Dynamic::RocketBooster();
    RocketBoosterEffect();
}

void DynamicPainting::RocketBoosterEffect()
{
    Palette* palette = PaletteInPlay();
    if (palette == nullptr)
    {
        return;
    }
    // The removable colours in button order, each once.
    std::vector<Color> removable;
    for (size_t i = 0; i < palette->colorButtons.size(); ++i)
    {
        const UiImage* image = palette->ButtonImageAt(i);
        if (image != nullptr && !Contains(colorsDestroyed, image->color) && !Contains(removable, image->color) &&
            IsRocketTarget(image->color))
        {
            removable.push_back(image->color);
        }
    }
    if (removable.empty())
    {
        return;
    }
    const size_t drawnIndex = static_cast<size_t>(GetDevice().GetRandom().Range(0, static_cast<int>(removable.size())));
    const Color drawn = removable[drawnIndex];
    colorsDestroyed.push_back(drawn);
    // The first button showing the drawn colour is the one hit.
    size_t target = 0;
    while (target < palette->colorButtons.size() && !(palette->ButtonImageAt(target) != nullptr && palette->ButtonImageAt(target)->color == drawn))
    {
        ++target;
    }
    Node* button = palette->colorButtons[target].Get();
    auto clearChosen = [](DynamicPainting& mechanic, Palette& hit) {
        if (Node* mark = hit.currentColorMark.Get())
        {
            mark->rect.anchoredPosition = hiddenMarkPosition;
        }
        mechanic.ResetCurrentColor();
    };
    if (drawn == currentColor)
    {
        clearChosen(*this, *palette);
    }
    const Vec2 hitPoint = target < palette->target3d.size() ? WorldPositionOf(palette->target3d[target]) : button->WorldPosition();
    GetDevice().Get<StageManagerServices>().PlayEffect("rocket", hitPoint, drawn);
    const Handle<Palette> hitPalette(palette);
    const Handle<Node> hitButton(button);
    LineTimeDelayer(
        [this, hitPalette, hitButton, hitPoint, drawn, clearChosen] {
            Node* node = hitButton.Get();
            Palette* p = hitPalette.Get();
            if (node == nullptr || p == nullptr)
            {
                return;
            }
            const UiImage* image = node->GetComponent<UiImage>();
            GetDevice().Get<StageManagerServices>().PlayEffect("destroyColorButton", hitPoint, image != nullptr ? image->color : Color::White());
            p->DisableColorButton(node);
            if (recheckChosenColorOnRocketHit && currentColor == drawn)
            {
                clearChosen(*this, *p);
            }
        },
        rocketHitDelay);
    removable.erase(removable.begin() + static_cast<std::ptrdiff_t>(drawnIndex));
    if (removable.empty())
    {
        colorsDestroyed.clear();
    }
}

void DynamicPainting::ExchangeFlagForWild()
{
    StageManagerServices& services = GetDevice().Get<StageManagerServices>();
    services.PlayEffect("wild", {}, Color::White());
    if (Flag* flag = FlagInPlay())
    {
        // The flag leaves for good: none of its regions may take a touch while it fades out.
        flag->DisableAllColliders();
        flag->DisableFlagAndClearColors();
        AddToMemory(flag);
    }
    LeavePlay();
    RemoveFirstFlagLeft();
    const FLAG_TYPE wild = GetWildRandomFlag();
    flagsLeft.insert(flagsLeft.begin(), wild);
    wildFlags.push_back(wild);
    DestroyCurrentPalette();
    HideBanner();
    services.PlayWildSoundWithDelay();
}

Flag* DynamicPainting::CreatePlayableFlag()
{
    while (!flagsLeft.empty())
    {
        Dynamic::CreateNextFlag();
        Flag* flag = CurrentFlag();
        if (flag != nullptr && !flag->ColorMap().empty())
        {
            return flag;
        }
        Log::Error("Flag ", EnumName(flagsLeft.front()), " of stage ", Stage().Id(),
            " was built without regions; it is skipped and costs nothing");
        if (flag != nullptr)
        {
            GetDevice().Destroy(&flag->GetNode());
        }
        SetFlagInPlay(nullptr);
        RemoveFirstFlagLeft();
    }
    return nullptr;
}

void DynamicPainting::CreateCountedPalette(int buttons, Node* parent)
{
    const int count = std::clamp(buttons, smallestPalette, largestPalette);
    if (count != buttons)
    {
        Log::Warning("Stage ", Stage().Id(), " asks for a palette of ", buttons, " buttons; \"Palettes/Palette", count,
            "\" is used");
    }
    const std::string name = "Palettes/Palette" + std::to_string(count);
    Node* node = GetDevice().Instantiate(name, parent);
    Palette* palette = node != nullptr ? node->GetComponent<Palette>() : nullptr;
    if (palette == nullptr)
    {
        Log::Error("Palette template \"", name, "\" has no palette; the flag gets none");
        if (node != nullptr)
        {
            GetDevice().Destroy(node);
        }
    }
    currentPalette = palette;
}

void DynamicPainting::AddColorPoints(int amount)
{
    if (IsLocalMatch() || amount <= 0)
    {
        return;
    }
    colorPoints += amount;
    if (StageManager* manager = GetStageManager())
    {
        manager->EnableColorPointsUI();
        if (ColorPointsUI* counter = manager->colorPointsUI.Get())
        {
            counter->IncreaseBar(amount);
        }
    }
}

void DynamicPainting::TriggerFlag(Flag& flag, const char* trigger)
{
    if (auto* animator = flag.GetNode().GetComponent<Animator>())
    {
        animator->SetTrigger(trigger);
    }
}

void DynamicPainting::HideBanner() const
{
    if (StageManager* manager = GetStageManager())
    {
        manager->DisableFlagName();
    }
}

void DynamicPainting::ShowBanner(std::string_view name) const
{
    if (StageManager* manager = GetStageManager())
    {
        manager->EnableFlagName(name);
    }
}
}
