#pragma once

#include "engine/core/Math.h"

namespace pq
{
class Collider2D;
class Device;

// The zero-length 2D point probe. Layers work as bits of a mask: a node on layer n is seen by a
// mask with bit n set. The default layers are layer 0 ("Default") alone.
class Physics2D
{
public:
    static constexpr int DefaultLayer = 0;
    static constexpr int DefaultLayers = 1 << DefaultLayer;
    static constexpr int AllLayers = -1;

    static constexpr int LayerBit(int layer) { return layer >= 0 && layer < 32 ? static_cast<int>(1u << layer) : 0; }

    // The topmost active, enabled collider at a canvas point on the given layers, or null.
    // Topmost is drawn last: later in depth-first sibling order, persistent roots after the
    // scene's.
    static Collider2D* Probe(Device& device, Vec2 worldPoint, int layerMask = DefaultLayers);
};
}
