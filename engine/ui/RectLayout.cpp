/*
 * Writes anchors, pivot, size and offset straight into a node's rect fields. Only the size setter
 * reads the present rectangle first; the others overwrite what they set.
 */
#include "engine/ui/RectLayout.h"

#include "engine/core/Node.h"

namespace pq::RectLayout
{
void Stretch(Node& node, RectOffset insets)
{
    RectTransform& r = node.rect;
    r.anchorMin = {0, 0};
    r.anchorMax = {1, 1};
    // With left 10, right 30 and pivot x 0.5, the width is the parent's less 40 and the pivot
    // moves by 5 - 15 = -10.
    r.sizeDelta = {-(insets.left + insets.right), -(insets.top + insets.bottom)};
    // The pivot sits at its fraction of the inset rectangle.
    r.anchoredPosition = {insets.left * (1 - r.pivot.x) - insets.right * r.pivot.x,
        insets.top * (1 - r.pivot.y) - insets.bottom * r.pivot.y};
}

void Place(Node& node, Vec2 anchor, Vec2 position, Vec2 size)
{
    RectTransform& r = node.rect;
    r.anchorMin = anchor;
    r.anchorMax = anchor;
    r.pivot = anchor;
    r.anchoredPosition = position;
    r.sizeDelta = size;
}

void SetAnchors(Node& node, Vec2 anchorMin, Vec2 anchorMax)
{
    node.rect.anchorMin = anchorMin;
    node.rect.anchorMax = anchorMax;
}

void SetSize(Node& node, Vec2 size)
{
    const Rect current = node.LocalRect();
    // Adding the difference works for stretched anchors too, where sizeDelta is not the size
    // itself.
    node.rect.sizeDelta += Vec2{size.x - current.w, size.y - current.h};
}

void PlaceInParent(Node& node, Vec2 topLeft, Vec2 size)
{
    RectTransform& r = node.rect;
    r.anchorMin = {0, 0};
    r.anchorMax = {0, 0};
    r.sizeDelta = size;
    r.anchoredPosition = {topLeft.x + r.pivot.x * size.x, topLeft.y + r.pivot.y * size.y};
}
}
