#pragma once

#include "engine/core/Math.h"

#include <string>

namespace pq
{
class AlphaZigZagUI;
class Graphic;
class Node;
class StageManager;

// The heads-up display of stage play, built the same way for a single-player stage and for a
// turn of the local match: the header (pause, stage number and mechanic name, stars, lives or
// timer, colour points), the parents of the flag name, the flags, the palette and the toasts,
// the booster bar and the fireworks. Every widget is wired into the given controller.
class StageHud
{
public:
    // Builds the display in drawing order under the canvas.
    static void Build(Node& canvas, StageManager& manager);
    // A node placed by its top left corner on the canvas (or in its parent's rectangle).
    static Node* Region(Node& parent, std::string name, Vec2 topLeft, Vec2 size);
    // A pulsing glow or marker that starts hidden.
    static AlphaZigZagUI* Pulse(Node& node, Graphic* graphic);
};
}
