#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace pq
{
// Clips everything drawn under its node to the node's rectangle (its canvas bounds), and keeps
// the pointer from reaching what lies outside it. A scroll view's viewport carries one.
class RectMask : public Component
{
public:
    // True when an enabled mask on the node or above it leaves the canvas point outside, so that
    // a pointer there cannot reach the node.
    static bool ClipsAway(const Node& node, Vec2 canvasPoint);
};
}
