#pragma once

#include "engine/core/Math.h"
#include "game/mechanics/PaintingFrame.h"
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

// Base of the single-player painting mechanics: the shared painting frame on the stage's flag and
// palette in play, with the wild-card exchange, the counted palettes, the colour points and the
// end of a stage when its flags run out. It reaches the screen only through the stage
// controller's widgets and the effect service.
class DynamicPainting : public Dynamic, public PaintingFrame
{
public:
    // The start-up of a mechanic that paints from its first palette: the base start-up, the
    // first flag and palette, their colours, no colour chosen.
    void OnStart() override;
    virtual void SetupPaletteColors() {}

    Color CurrentColor() const override { return currentColor; }
    // Gate, count and a removable colour: the rocket takes one colour off the palette.
    void RocketBooster() override;

protected:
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

    // The painting frame's view of this mechanic.
    Component& PaintingHost() const override { return const_cast<DynamicPainting&>(*this); }
    bool PaintingPlays() const override { return gameState == GAME_STATE::Playing; }
    // The current palette unless it is on its way out.
    Palette* PaletteInPlay() const override;
    Flag* PaintedFlag() const override { return FlagInPlay(); }
    void PaintingDelay(std::function<void()> step, float seconds) override { LineTimeDelayer(std::move(step), seconds); }
    BoosterButtonUI* PaintingBoosterButton(INGAMEBOOSTERTYPE booster) const override;
};
}
