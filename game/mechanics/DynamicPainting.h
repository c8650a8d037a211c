#pragma once

#include "engine/core/Math.h"
#include "game/stage/Dynamic.h"

#include <optional>
#include <string_view>
#include <vector>

namespace pq
{
class Collider2D;
class Node;
class UiImage;
struct ColorMapping;

// The touch-painting frame of the painting mechanics: the colour chosen on the palette, the touch
// that begins in a frame of play and the region under it, the booster gates that a use shuts for
// a moment, and the hint, rocket and wild-card effects. It acts only on the flag and the palette
// in play: a flag on its way out, or a palette being destroyed, takes nothing and spends nothing.
// It reaches the screen only through the stage controller's widgets and the effect service.
class DynamicPainting : public Dynamic
{
public:
    std::vector<Color> paletteColors;
    Color currentColor = Color::Clear();
    bool allowBoosterHint = true;
    bool allowBoosterRocket = true;
    bool allowBoosterWild = true;
    // Colours the rocket took off palettes; offered to it again once none is left to take.
    std::vector<Color> colorsDestroyed;

    // The start-up of a mechanic that paints from its first palette: the base start-up, the
    // first flag and palette, their colours, no colour chosen.
    void OnStart() override;
    virtual void SetupPaletteColors() {}

    Color CurrentColor() const { return currentColor; }
    void ResetCurrentColor() { currentColor = Color::Clear(); }
    // A palette button: its colour becomes the chosen one, with the mark on the button, paint
    // particles and the button sound. A button of a palette that left play does nothing.
    void OnClickColorButton(Color color, Node& colorButton);
    // Some button of the palette in play shows a colour the rocket may take.
    bool IsRocketBoosterAllowed() const;
    // Gate, count and a removable colour: the rocket takes one colour off the palette.
    void RocketBooster() override;

    void HintBoosterSwitchToOn() { allowBoosterHint = true; }
    void RocketBoosterSwitchToOn() { allowBoosterRocket = true; }
    void WildBoosterSwitchToOn() { allowBoosterWild = true; }

protected:
    static constexpr float gateSeconds = 1.0f;

    struct Touch
    {
        Vec2 point;
        Collider2D* hit = nullptr;
    };
    // The press that begins in this frame while playing, with the collider under it, if any.
    std::optional<Touch> BeganTouch() const;
    // The region image under a touch when its object is tagged "Coloreable", else null.
    static UiImage* ColoreableRegion(const Touch& touch);
    // The current palette unless it is on its way out.
    Palette* PaletteInPlay() const;
    // Colours the buttons of the palette in play with `paletteColors` and binds their presses.
    void BindPaletteColors();
    // Shuts a gate and opens it again after `seconds`, unless a retry or a time-out comes first.
    void ShutGate(bool& gate, float seconds = gateSeconds);
    void OpenGates();
    void StartCoolDown(INGAMEBOOSTERTYPE booster) const;
    // The hint effect on a region, its trail starting at the hint button's anchor.
    void PlayHintEffect(const ColorMapping& region) const;
    // Every region whose true colour is `color` is painted with it.
    static bool IsColorDone(const Flag& flag, Color color);
    // Whether the rocket may take this colour of the palette (colours it took before aside).
    virtual bool IsRocketTarget(Color color) const;
    // One removable colour drawn at random: its button is hit and retired 0.2 s later; the chosen
    // colour is cleared when it is that colour. After the last removable colour of a palette the
    // rocket's list of taken colours starts again.
    void RocketBoosterEffect();
    // Whether the retiring step clears the chosen colour again when it became that colour since.
    bool recheckChosenColorOnRocketHit = false;

    // The end when the flags run out: the win when the first target is met, else the loss after
    // the lose delay.
    void WinOrLoseAfterDelay();
    // The stage lists the continue offer among its boosters.
    bool ListsExtraContinue() const;
    // The stars the finished flags and those still to play could reach.
    int StarsStillReachable() const;

    // The wild card's exchange of the flag in play: the effect, the flag given up (colliders off,
    // hidden with its colours reset, parked), a wild flag at the head of the list, the palette
    // and the banner gone, the sound. The caller spends the card, shuts its gates and schedules
    // the next flag.
    void ExchangeFlagForWild();
    // The base's next flag, skipping flags built without regions (logged, no life lost).
    Flag* CreatePlayableFlag();
    // "Palettes/Palette" plus a button count, kept within the templates that exist (2 to 10).
    void CreateCountedPalette(int buttons, Node* parent);
    // The colour points of a finished region or flag, outside the local match.
    void AddColorPoints(int amount);
    static void TriggerFlag(Flag& flag, const char* trigger);
    void HideBanner() const;
    void ShowBanner(std::string_view name) const;
};
}
