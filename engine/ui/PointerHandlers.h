#pragma once

#include "engine/core/Math.h"

namespace pq
{
// One moment of the primary pointer, in canvas units.
struct PointerEvent
{
    Vec2 position;
    Vec2 delta;
    Vec2 pressPosition;
};

// Implemented by components that take presses. The event system finds the handler from the
// topmost raycast target up through its ancestors; a press and a release over the same handler
// make a click.
class PointerPressHandler
{
public:
    virtual ~PointerPressHandler() = default;
    virtual void OnPointerDown(const PointerEvent&) {}
    virtual void OnPointerUp(const PointerEvent&) {}
    virtual void OnPointerClick(const PointerEvent&) {}
};

// Implemented by components that follow a drag (scroll views, scrollbars). Once the pointer has
// moved past the drag threshold the drag handler takes over, and a press handler other than it
// gets no click.
class PointerDragHandler
{
public:
    virtual ~PointerDragHandler() = default;
    // The pointer went down over the handler; a drag may follow.
    virtual void OnPotentialDrag(const PointerEvent&) {}
    virtual void OnBeginDrag(const PointerEvent&) {}
    virtual void OnDrag(const PointerEvent&) {}
    virtual void OnEndDrag(const PointerEvent&) {}
};
}
