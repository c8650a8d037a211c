#pragma once

#include "engine/core/Math.h"
#include "engine/core/Routine.h"
#include "game/data/GameEnumerations.h"

#include <vector>

namespace pq
{
class Device;
class Dynamic;
class Flag;
class Node;
class Palette;
class StageManager;
struct StageDO;
template <class T>
class Handle;

// Small steps the mechanics share.
class MechanicKit
{
public:
    // Where a node is on the canvas, or the origin when it is gone.
    static Vec2 WorldPositionOf(const Handle<Node>& node);
    // The cool-down ring of a booster button.
    static void StartCoolDown(const StageManager* manager, INGAMEBOOSTERTYPE booster, float seconds);
    // The continue rule of the lives: the stage lists the continue, a star is still within reach
    // of the flags to play, and more than three quarters of the first target (in whole numbers)
    // are done.
    static bool ContinueOfferOpen(const Dynamic& mechanic, const StageDO& stage, int score, int stillToPlay);
    // A tap on a colour button of the palette in play: the colour becomes the chosen one, the
    // mark moves onto the button, with the paint effect and the button's sound. A button of
    // another palette (one on its way out) changes nothing.
    static void ChooseColor(Device& device, Palette* palette, Color color, Node& colorButton, Color& chosen);
    // Decodes the images of flags about to be shown, one flag a frame, so that the frame that
    // shows them finds them ready instead of decoding them all at once.
    static Routine WarmFlagImages(Device& device, std::vector<FLAG_TYPE> flags);
    // A pause's hide stops a flag's fades midway: each region is shown where its fade was going,
    // its true colour when painted right, else its grey.
    static void SettleRegionColors(Flag& flag);
};
}
