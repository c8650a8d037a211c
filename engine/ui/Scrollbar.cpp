/*
 * Keeps a value and a size, both limited to 0..1, and expresses them as the handle's anchors
 * within its parent. Value changes from code and from drags meet in one method, which stores the
 * value, places the handle and then notifies.
 */
#include "engine/ui/Scrollbar.h"

#include "engine/core/Node.h"

#include <algorithm>
#include <cmath>

namespace pq
{
void Scrollbar::SetValue(float newValue)
{
    Apply(newValue, true);
}

void Scrollbar::SetValueWithoutNotify(float newValue)
{
    Apply(newValue, false);
}

void Scrollbar::Apply(float newValue, bool notify)
{
    // A NaN would pass through clamp and, being unequal to itself, count as a change on each call.
    const float clamped = std::isfinite(newValue) ? std::clamp(newValue, 0.0f, 1.0f) : 0.0f;
    const bool changed = clamped != value;
    value = clamped;
    PlaceHandle();
    // Listeners run last, so they see the new value and a handle already in place.
    if (changed && notify)
    {
        onValueChanged.Invoke(value);
    }
}

void Scrollbar::SetSize(float newSize)
{
    size = std::isfinite(newSize) ? std::clamp(newSize, 0.0f, 1.0f) : 1.0f;
    PlaceHandle();
}

void Scrollbar::SetHandleNode(Node* handleNode)
{
    handle = Handle<Node>(handleNode);
    PlaceHandle();
}

void Scrollbar::OnEnable()
{
    Selectable::OnEnable();
    PlaceHandle();
}

void Scrollbar::OnDrag(const PointerEvent& event)
{
    if (!IsInteractable() || size >= 1)
    {
        return;
    }
    const Node* handleNode = handle.Get();
    const Node& track = handleNode != nullptr && handleNode->Parent() != nullptr ? *handleNode->Parent() : GetNode();
    const Vec2 local = track.LocalToWorld().Inverse().ApplyVector(event.delta);
    const Rect r = track.LocalRect();
    // The handle can travel only the part of the track it does not cover. On a track of 200 with
    // size 0.25 that is 150, so a drag of 30 changes the value by 0.2.
    const float length = (IsVertical() ? r.h : r.w) * (1 - size);
    if (length <= 0)
    {
        return;
    }
    float moved = (IsVertical() ? local.y : local.x) / length;
    if (direction == Direction::RightToLeft || direction == Direction::BottomToTop)
    {
        moved = -moved;
    }
    SetValue(value + moved);
}

void Scrollbar::PlaceHandle()
{
    Node* handleNode = handle.Get();
    if (handleNode == nullptr)
    {
        return;
    }
    // Where the handle starts, as a fraction of the track from its top or left edge.
    const float free = 1 - size;
    const bool reversed = direction == Direction::RightToLeft || direction == Direction::BottomToTop;
    // Value 0.4 with size 0.25 leaves 0.75 free, so the handle spans 0.3 to 0.55 of the track, or
    // 0.45 to 0.7 when reversed.
    const float start = (reversed ? 1 - value : value) * free;
    RectTransform& r = handleNode->rect;
    if (IsVertical())
    {
        r.anchorMin = {0, start};
        r.anchorMax = {1, start + size};
    }
    else
    {
        r.anchorMin = {start, 0};
        r.anchorMax = {start + size, 1};
    }
    // With no extra size or offset the handle fills its anchors exactly and follows the track when
    // that is resized.
    r.sizeDelta = {0, 0};
    r.anchoredPosition = {0, 0};
}
}
