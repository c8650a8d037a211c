#pragma once

#include "engine/core/Math.h"

namespace pq
{
class Node;

// Insets from the edges of a rectangle, in canvas units.
struct RectOffset
{
    float left = 0;
    float right = 0;
    float top = 0;
    float bottom = 0;
};

// Shortcuts for placing interface nodes, so builders state a placement in one call instead of
// five fields. Each keeps the node's scale and rotation.
namespace RectLayout
{
// Fills the parent's rectangle, less the insets.
void Stretch(Node& node, RectOffset insets = {});
// Anchors and pivot at the same point of the parent (0..1, top left first); the pivot lands at
// that point plus `position`, and the node takes `size`.
void Place(Node& node, Vec2 anchor, Vec2 position, Vec2 size);
void SetAnchors(Node& node, Vec2 anchorMin, Vec2 anchorMax);
// Sets the rectangle's actual size, whatever the anchors, keeping the pivot where it is.
void SetSize(Node& node, Vec2 size);
// Places the node's rectangle with its top left corner at `topLeft` of the parent's rectangle
// (measured from the parent's top left), with point anchors there; used by layout groups.
void PlaceInParent(Node& node, Vec2 topLeft, Vec2 size);
}
}
