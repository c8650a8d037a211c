/*
 * Turns taps into painted regions and carries the booster steps that go with painting, while the
 * host supplies the flag, the palette, the delays and the outcome of each touch. A colour button
 * sets currentColor; a later press is probed by BeganTouch, judged by JudgeTouch and acted on by
 * PaintTouchedRegion, which calls the host's right or wrong handler. The rocket works on the same
 * palette and can clear currentColor. The three booster gates are shared flags that close at once
 * and reopen through the host's delay.
 */
#include "game/mechanics/PaintingFrame.h"

#include "engine/core/Component.h"
#include "engine/core/Device.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/ui/UiImage.h"
#include "game/mechanics/MechanicKit.h"
#include "game/stage/BoosterButtonUI.h"
#include "game/stage/ColorMapping.h"
#include "game/stage/Flag.h"
#include "game/stage/Palette.h"
#include "game/stage/StageManagerServices.h"

#include <algorithm>

namespace pq
{
namespace
{
// The time between the rocket's launch effect and the moment its button is destroyed.
constexpr float rocketHitDelay = 0.2f;
// Where the chosen-colour mark goes when the rocket takes the chosen colour: out of sight.
constexpr Vec2 hiddenMarkPosition{0, -100000};
}

Device& PaintingFrame::FrameDevice() const
{
    return PaintingHost().GetDevice();
}

void PaintingFrame::OnClickColorButton(Color color, Node& colorButton)
{
    MechanicKit::ChooseColor(FrameDevice(), PaletteInPlay(), color, colorButton, currentColor);
}

// Empty means no press to handle. A press that met no collider still gives a Touch, with a null
// hit, so callers have to test that as well.
std::optional<PaintingFrame::Touch> PaintingFrame::BeganTouch() const
{
    if (!PaintingPlays())
    {
        return std::nullopt;
    }
    Device& device = FrameDevice();
    const Input& input = device.Get<Input>();
    if (!input.PointerPressed())
    {
        return std::nullopt;
    }
    const Vec2 point = input.PointerPosition();
    return Touch{point, Physics2D::Probe(device, point)};
}

UiImage* PaintingFrame::ColoreableRegion(const Touch& touch)
{
    if (touch.hit == nullptr || !touch.hit->GetNode().CompareTag("Coloreable"))
    {
        return nullptr;
    }
    return touch.hit->GetNode().GetComponent<UiImage>();
}

// Needs a flag, a chosen colour and a hit; a clear currentColor means that nothing is chosen. The
// paint effect plays before the region is checked, so a tap on any other collider still splashes
// but gives no verdict.
std::optional<PaintingFrame::RegionTouch> PaintingFrame::JudgeTouch() const
{
    const std::optional<Touch> touch = BeganTouch();
    const Flag* flag = PaintedFlag();
    if (!touch || flag == nullptr || currentColor == Color::Clear() || touch->hit == nullptr)
    {
        return std::nullopt;
    }
    FrameDevice().Get<StageManagerServices>().PlayEffect("paint", touch->point, currentColor);
    UiImage* image = ColoreableRegion(*touch);
    // A region of a flag that left play is none of this flag's.
    if (image == nullptr || !flag->GetRealColor(image))
    {
        return std::nullopt;
    }
    return RegionTouch{image, flag->IsCorrectTheColor(image, currentColor)};
}

void PaintingFrame::PaintTouchedRegion(bool fadeToHighlight)
{
    const std::optional<RegionTouch> touched = JudgeTouch();
    Flag* flag = PaintedFlag();
    if (!touched || flag == nullptr)
    {
        return;
    }
    StageManagerServices& services = FrameDevice().Get<StageManagerServices>();
    if (touched->right)
    {
        services.PlaySuccesSound();
        OnRightRegion(*touched->region, currentColor);
        return;
    }
    services.PlayWrongSound();
    // The wrong colour is put on the region first, so that the fade set up next has it to start
    // from.
    touched->region->color = currentColor;
    flag->SetupColorAfterFail(touched->region, currentColor, fadeToHighlight);
    OnWrongRegion(*flag, *touched->region);
}

void PaintingFrame::BindPaletteColors()
{
    Palette* palette = PaletteInPlay();
    if (palette == nullptr)
    {
        return;
    }
    // A press reaches the frame only while its mechanic still exists.
    const Handle<Component> host(&PaintingHost());
    // The lambda holds a handle beside the raw pointer because the pointer alone cannot tell
    // whether the object is gone; the handle is tested before any member is touched.
    palette->SetupButtonColors(paletteColors, [this, host](Color color, Node& button) {
        if (host.Get() != nullptr)
        {
            OnClickColorButton(color, button);
        }
    });
}

// The delayed step keeps a reference to the gate, so pass only a flag that lives as long as the
// host's delays, such as a member, never a local.
void PaintingFrame::ShutGate(bool& gate, float seconds)
{
    gate = false;
    PaintingDelay([&gate] { gate = true; }, seconds);
}

// A booster with none held keeps its gate as it is.
void PaintingFrame::ShutHeldBoosterGates(int wildHeld, int rocketHeld, int hintHeld)
{
    if (wildHeld > 0)
    {
        ShutGate(allowBoosterWild);
    }
    if (rocketHeld > 0)
    {
        ShutGate(allowBoosterRocket);
    }
    if (hintHeld > 0)
    {
        ShutGate(allowBoosterHint);
    }
}

void PaintingFrame::OpenGates()
{
    allowBoosterHint = true;
    allowBoosterRocket = true;
    allowBoosterWild = true;
}

void PaintingFrame::StartCoolDown(INGAMEBOOSTERTYPE booster) const
{
    if (BoosterButtonUI* button = PaintingBoosterButton(booster))
    {
        button->StartCd(gateSeconds);
    }
}

// Without a hint button the trail starts at the canvas origin; the effect itself still plays on
// the region.
void PaintingFrame::PlayHintEffect(const ColorMapping& region) const
{
    const BoosterButtonUI* hint = PaintingBoosterButton(INGAMEBOOSTERTYPE::ColorHint);
    // The trail starts where the hint button's anchor is on the canvas.
    const Vec2 trailStart = hint != nullptr ? MechanicKit::WorldPositionOf(hint->target3d) : Vec2{};
    FrameDevice().Get<StageManagerServices>().PlayHintEffect(MechanicKit::WorldPositionOf(region.target3d), region.color,
        trailStart);
}

// Looks only at regions whose true colour is the given one. With two red regions and one painted,
// red is not done; a colour the flag does not contain counts as done.
bool PaintingFrame::IsColorDone(const Flag& flag, Color color)
{
    return std::all_of(flag.ColorMap().begin(), flag.ColorMap().end(),
        [color](const ColorMapping& region) { return region.color != color || region.targetedColor == color; });
}

// Regions whose image is gone are left out, so the drawn one can be shown and painted. The result
// points into the flag's colour map and is valid only as long as that map is.
const ColorMapping* PaintingFrame::DrawUnpaintedRegion() const
{
    const Flag* flag = PaintedFlag();
    if (flag == nullptr)
    {
        return nullptr;
    }
    std::vector<const ColorMapping*> unpainted;
    for (const ColorMapping& region : flag->ColorMap())
    {
        if (region.targetedColor != region.color && region.image.Get() != nullptr)
        {
            unpainted.push_back(&region);
        }
    }
    if (unpainted.empty())
    {
        return nullptr;
    }
    return unpainted[static_cast<size_t>(FrameDevice().GetRandom().Range(0, static_cast<int>(unpainted.size())))];
}

// By default a rocket may take just the colours that are not on the flag, so it cannot remove one
// that is still needed.
bool PaintingFrame::IsRocketTarget(Color color) const
{
    const Flag* flag = PaintedFlag();
    return flag != nullptr && !Contains(flag->GetFlagColors(), color);
}

// Applies the same three conditions as the list in RocketBoosterEffect, so true here means that a
// rocket fired in this state has a colour to take. Change both together.
bool PaintingFrame::IsRocketBoosterAllowed() const
{
    const Palette* palette = PaletteInPlay();
    if (palette == nullptr || PaintedFlag() == nullptr)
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

bool PaintingFrame::RocketBoosterEffect()
{
    Palette* palette = PaletteInPlay();
    if (palette == nullptr)
    {
        return false;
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
        return false;
    }
    Device& device = FrameDevice();
    const size_t drawnIndex = static_cast<size_t>(device.GetRandom().Range(0, static_cast<int>(removable.size())));
    const Color drawn = removable[drawnIndex];
    // Recorded at launch, not at the hit, so a second rocket fired within the delay leaves this
    // colour out of its draw.
    colorsDestroyed.push_back(drawn);
    // The first button showing the drawn colour is the one hit.
    size_t target = 0;
    // The search ends inside the list, because the drawn colour was read from one of these same
    // buttons; that is why the index is used below without a check.
    while (target < palette->colorButtons.size() &&
           !(palette->ButtonImageAt(target) != nullptr && palette->ButtonImageAt(target)->color == drawn))
    {
        ++target;
    }
    Node* button = palette->colorButtons[target].Get();
    auto clearChosen = [](PaintingFrame& frame, Palette& hit) {
        if (Node* mark = hit.currentColorMark.Get())
        {
            mark->rect.anchoredPosition = hiddenMarkPosition;
        }
        frame.ResetCurrentColor();
    };
    // The chosen colour is dropped at launch, so the player cannot go on painting with a colour
    // whose button is about to vanish.
    if (drawn == currentColor)
    {
        clearChosen(*this, *palette);
    }
    // Fixed now and kept for the hit, so both effects play at the same spot even if the button
    // moves in between.
    const Vec2 hitPoint =
        target < palette->target3d.size() ? MechanicKit::WorldPositionOf(palette->target3d[target]) : button->WorldPosition();
    device.Get<StageManagerServices>().PlayEffect("rocket", hitPoint, drawn);
    // The palette may be replaced before the rocket lands. Handles let the delayed step notice
    // that and stop, where raw pointers would dangle.
    const Handle<Palette> hitPalette(palette);
    const Handle<Node> hitButton(button);
    PaintingDelay(
        [this, hitPalette, hitButton, hitPoint, drawn, clearChosen] {
            Node* node = hitButton.Get();
            Palette* p = hitPalette.Get();
            if (node == nullptr || p == nullptr)
            {
                return;
            }
            const UiImage* image = node->GetComponent<UiImage>();
            FrameDevice().Get<StageManagerServices>().PlayEffect("destroyColorButton", hitPoint,
                image != nullptr ? image->color : Color::White());
            if (p->IndexOfButton(node) >= 0)
            {
                p->DisableColorButton(node);
            }
            // The button still works during the delay, so the player may have picked the drawn
            // colour after launch. Mechanics that set this flag clear the choice a second time.
            if (recheckChosenColorOnRocketHit && currentColor == drawn)
            {
                clearChosen(*this, *p);
            }
        },
        rocketHitDelay);
    removable.erase(removable.begin() + static_cast<std::ptrdiff_t>(drawnIndex));
    // Only the last removable colour empties the local list. From two candidates, the first rocket
    // leaves one and keeps the record; the second leaves none and the record of taken colours
    // starts over.
    if (removable.empty())
    {
        colorsDestroyed.clear();
    }
    return true;
}
}
