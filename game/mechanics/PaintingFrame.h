#pragma once

#include "engine/core/Math.h"
#include "game/data/GameEnumerations.h"

#include <functional>
#include <optional>
#include <vector>

namespace pq
{
class BoosterButtonUI;
class Collider2D;
class Component;
class Device;
class Flag;
class Node;
class Palette;
class UiImage;
struct ColorMapping;

// The touch-painting frame shared by every mechanic that paints regions from a palette, alone or
// in a match: the colour chosen on the palette, the touch that begins in a frame of play and the
// region under it, the booster gates that a use shuts for a moment, and the hint and rocket
// effects. It acts only on the flag and the palette its mechanic reports in play, so a flag on its
// way out or a palette being destroyed takes nothing and spends nothing.
//
// A mechanic takes the frame as a second base next to its own mechanic base and answers the
// hooks at the bottom from that base.
class PaintingFrame
{
public:
    static constexpr float gateSeconds = 1.0f;

    std::vector<Color> paletteColors;
    Color currentColor = Color::Clear();
    bool allowBoosterHint = true;
    bool allowBoosterRocket = true;
    bool allowBoosterWild = true;
    // Colours the rocket took off palettes; offered to it again once none is left to take.
    std::vector<Color> colorsDestroyed;

    void ResetCurrentColor() { currentColor = Color::Clear(); }
    // A palette button: its colour becomes the chosen one, with the mark on the button, paint
    // particles and the button sound. A button of a palette that left play does nothing.
    void OnClickColorButton(Color color, Node& colorButton);
    // Some button of the palette in play shows a colour the rocket may take.
    bool IsRocketBoosterAllowed() const;

    void HintBoosterSwitchToOn() { allowBoosterHint = true; }
    void RocketBoosterSwitchToOn() { allowBoosterRocket = true; }
    void WildBoosterSwitchToOn() { allowBoosterWild = true; }

protected:
    PaintingFrame() = default;
    PaintingFrame(const PaintingFrame&) = delete;
    PaintingFrame& operator=(const PaintingFrame&) = delete;
    virtual ~PaintingFrame() = default;

    struct Touch
    {
        Vec2 point;
        Collider2D* hit = nullptr;
    };
    // The press that begins in this frame while playing, with the collider under it, if any.
    std::optional<Touch> BeganTouch() const;
    // The region image under a touch when its object is tagged "Coloreable", else null.
    static UiImage* ColoreableRegion(const Touch& touch);
    struct RegionTouch
    {
        UiImage* region = nullptr;
        bool right = false;
    };
    // A touch begun now with a colour chosen, judged: paint particles wherever it lands on a
    // collider, and the region of the flag in play it found with whether the chosen colour is its
    // own. None when it found no region of that flag.
    std::optional<RegionTouch> JudgeTouch() const;
    // Judges a touch begun now and hands a region it found on: a right one, after the success
    // clip, to OnRightRegion; a wrong one, after the wrong clip and with the chosen colour shown
    // fading back (to the highlight when asked, else to the start shade), to OnWrongRegion.
    void PaintTouchedRegion(bool fadeToHighlight);
    virtual void OnRightRegion(UiImage& /*region*/, Color /*color*/) {}
    virtual void OnWrongRegion(Flag& /*flag*/, UiImage& /*region*/) {}
    // Colours the buttons of the palette in play with `paletteColors` and binds their presses.
    void BindPaletteColors();
    // Shuts a gate and opens it again after `seconds`, unless the mechanic drops its delayed
    // steps first (a retry, a time-out, the end of a run).
    void ShutGate(bool& gate, float seconds = gateSeconds);
    // After a completed flag: the gate of each booster the player still holds, for its second.
    void ShutHeldBoosterGates(int wildHeld, int rocketHeld, int hintHeld = 0);
    void OpenGates();
    // The booster's button shows its cool-down for the gate's time.
    void StartCoolDown(INGAMEBOOSTERTYPE booster) const;
    // The hint effect on a region, its trail starting at the hint button's anchor.
    void PlayHintEffect(const ColorMapping& region) const;
    // Every region whose true colour is `color` is painted with it.
    static bool IsColorDone(const Flag& flag, Color color);
    // A region of the flag in play not yet painted right, drawn at random; null when none is left.
    const ColorMapping* DrawUnpaintedRegion() const;
    // Whether the rocket may take this colour of the palette (colours it took before aside): by
    // default a colour the flag in play does not show.
    virtual bool IsRocketTarget(Color color) const;
    // One removable colour drawn at random: its button is hit and retired 0.2 s later; the chosen
    // colour is cleared when it is that colour. After the last removable colour of a palette the
    // rocket's list of taken colours starts again. False when no colour could be taken.
    bool RocketBoosterEffect();
    // Whether the retiring step clears the chosen colour again when it became that colour since.
    bool recheckChosenColorOnRocketHit = false;

    // What the frame needs of its mechanic.
    virtual Component& PaintingHost() const = 0;
    // Touches are judged only while this holds.
    virtual bool PaintingPlays() const = 0;
    // The palette and flag in play, or null when none is (or one is on its way out).
    virtual Palette* PaletteInPlay() const = 0;
    virtual Flag* PaintedFlag() const = 0;
    // Runs the step after the seconds as the mechanic's own delayed steps run (held over a pause,
    // dropped at a retry or at the end of a run).
    virtual void PaintingDelay(std::function<void()> step, float seconds) = 0;
    virtual BoosterButtonUI* PaintingBoosterButton(INGAMEBOOSTERTYPE booster) const = 0;

private:
    Device& FrameDevice() const;
};
}
