/*
 * Turns each frame's pointer input into calls on the components under the pointer. BeginFrame
 * reads Input and drives Press, Move and Release, which share one gesture: whether it is tracked,
 * whether it has become a drag, and handles to its press and drag targets. Both targets are chosen
 * at the press, by walking up from the topmost graphic hit, and stay fixed until the release.
 * Handlers may disable or destroy components, so Live resolves a handle again before each step
 * that uses it.
 */
#include "engine/ui/EventSystem.h"

#include "engine/core/Device.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/SceneWalk.h"
#include "engine/ui/ScrollView.h"

#include <exception>

namespace pq
{
namespace
{
// The nearest active handler wins, starting with the node itself; a disabled one is passed over
// and the search goes on upwards.
template <class Handler>
Component* FindHandler(Node* from)
{
    for (Node* n = from; n != nullptr; n = n->Parent())
    {
        for (const auto& component : n->Components())
        {
            if (dynamic_cast<Handler*>(component.get()) != nullptr && component->IsActiveAndEnabled())
            {
                return component.get();
            }
        }
    }
    return nullptr;
}

template <class Handler>
Handler* Live(const Handle<Component>& handle)
{
    Component* c = handle.Get();
    return c != nullptr && c->IsActiveAndEnabled() ? dynamic_cast<Handler*>(c) : nullptr;
}

// A handler that throws must not take the frame down with it.
template <class F>
void Dispatch(const char* what, Component& target, F&& call)
{
    try
    {
        call();
    }
    catch (const std::exception& e)
    {
        Log::Error("Pointer ", what, " on \"", target.GetNode().Name(), "\" failed: ", e.what());
    }
}
}

EventSystem::EventSystem(Device& owner) : device(owner)
{
    device.Get<Input>();
}

Component* EventSystem::FindPressHandler(Node* from)
{
    return FindHandler<PointerPressHandler>(from);
}

Component* EventSystem::FindDragHandler(Node* from)
{
    return FindHandler<PointerDragHandler>(from);
}

std::vector<Graphic*> EventSystem::RaycastAll(Vec2 canvasPoint) const
{
    std::vector<Graphic*> hits;
    SceneWalk::Walk(device, [&](Node& node, const WalkState& state) {
        // The point must lie inside the masks' clip as well as the graphic, so parts scrolled out
        // of view take no press.
        if (state.clip && !state.clip->Contains(canvasPoint))
        {
            return;
        }
        for (const auto& component : node.Components())
        {
            auto* graphic = dynamic_cast<Graphic*>(component.get());
            if (graphic != nullptr && graphic->raycastTarget && graphic->Enabled() && graphic->HitTest(canvasPoint))
            {
                hits.push_back(graphic);
            }
        }
    });
    // The walk goes in drawing order, where later graphics lie on top; reversing it puts the
    // topmost first.
    return {hits.rbegin(), hits.rend()};
}

Graphic* EventSystem::Raycast(Vec2 canvasPoint) const
{
    const std::vector<Graphic*> hits = RaycastAll(canvasPoint);
    return hits.empty() ? nullptr : hits.front();
}

// Only the topmost graphic counts: one with no handler on it or its ancestors blocks a button that
// lies beneath it.
Component* EventSystem::PressHandlerAt(Vec2 canvasPoint) const
{
    Graphic* hit = Raycast(canvasPoint);
    return hit != nullptr ? FindPressHandler(&hit->GetNode()) : nullptr;
}

Button* EventSystem::ButtonAt(Vec2 canvasPoint) const
{
    return dynamic_cast<Button*>(PressHandlerAt(canvasPoint));
}

void EventSystem::BeginFrame()
{
    const Input& input = device.Get<Input>();
    const Vec2 at = input.PointerPosition();
    // A release and a new press in one frame: the earlier press ends first.
    const bool releaseFirst = input.PointerPressed() && input.PointerReleased() && input.PointerHeld();
    // The pointer is still held, so the release belongs to the earlier press. A quick tap, pressed
    // and released but no longer held, goes through Press here and Release further down in the
    // same frame.
    if (releaseFirst && tracking)
    {
        Release(at);
    }
    if (input.PointerPressed())
    {
        // Still tracking here means the earlier press never got its release, so it is ended before
        // the new one starts.
        if (tracking)
        {
            Release(at);
        }
        Press(at);
    }
    else if (tracking && (input.PointerDelta().x != 0 || input.PointerDelta().y != 0))
    {
        Move(at, input.PointerDelta());
    }
    if (input.PointerReleased() && !releaseFirst && tracking)
    {
        Release(at);
    }
    if (input.WheelNotches() != 0)
    {
        // The wheel turns the innermost scroll view above the topmost target under the pointer.
        Graphic* target = Raycast(input.WheelPosition());
        for (Node* node = target != nullptr ? &target->GetNode() : nullptr; node != nullptr; node = node->Parent())
        {
            if (auto* view = node->GetComponent<ScrollView>(); view != nullptr && view->IsActiveAndEnabled())
            {
                view->Scroll(input.WheelNotches());
                // Stops at the first active view, so a list inside another scrolls alone.
                break;
            }
        }
    }
}

void EventSystem::SceneUnloading()
{
    // The gesture is dropped without up or end-drag calls.
    Reset();
}

void EventSystem::Reset()
{
    tracking = false;
    dragging = false;
    pressTarget.Reset();
    dragTarget.Reset();
}

void EventSystem::Press(Vec2 at)
{
    Reset();
    Graphic* hit = Raycast(at);
    if (hit == nullptr)
    {
        return;
    }
    // Set even when no handler is found; Move and Release then find no live target and call
    // nothing.
    tracking = true;
    pressPosition = at;
    pressTarget = Handle<Component>(FindPressHandler(&hit->GetNode()));
    dragTarget = Handle<Component>(FindDragHandler(&hit->GetNode()));
    const PointerEvent event{at, {}, at};
    // The drag side hears of the press first. The press target is resolved only afterwards, so it
    // gets no call if that first one disabled it.
    if (auto* drag = Live<PointerDragHandler>(dragTarget))
    {
        Dispatch("down", *dragTarget, [&] { drag->OnPotentialDrag(event); });
    }
    if (auto* handler = Live<PointerPressHandler>(pressTarget))
    {
        Dispatch("down", *pressTarget, [&] { handler->OnPointerDown(event); });
    }
}

void EventSystem::Move(Vec2 at, Vec2 delta)
{
    const PointerEvent event{at, delta, pressPosition};
    if (!dragging)
    {
        auto* drag = Live<PointerDragHandler>(dragTarget);
        // Distance is measured from the press, not from the last move, so ten slow moves of 3
        // units in one direction count as 30. Once the drag has begun, the threshold no longer
        // applies.
        if (drag == nullptr || (at - pressPosition).Length() < dragThreshold)
        {
            return;
        }
        dragging = true;
        // The drag takes over from a press on something else (a button inside a scroll view).
        if (!(pressTarget == dragTarget))
        {
            if (auto* press = Live<PointerPressHandler>(pressTarget))
            {
                Dispatch("up", *pressTarget, [&] { press->OnPointerUp(event); });
            }
            // With the handle cleared, the release sends this component neither a second up nor a
            // click.
            pressTarget.Reset();
        }
        Dispatch("begin drag", *dragTarget, [&] { drag->OnBeginDrag(event); });
    }
    // The move that begins a drag also delivers its first OnDrag, unless OnBeginDrag disabled the
    // target.
    if (auto* drag = Live<PointerDragHandler>(dragTarget))
    {
        Dispatch("drag", *dragTarget, [&] { drag->OnDrag(event); });
    }
}

void EventSystem::Release(Vec2 at)
{
    const PointerEvent event{at, {}, pressPosition};
    // The targets are copied and the state cleared before any handler runs, so a handler that
    // causes a Reset cannot cut this release short.
    const Handle<Component> pressed = pressTarget;
    const Handle<Component> dragged = dragTarget;
    const bool wasDragging = dragging;
    Reset();
    if (auto* press = Live<PointerPressHandler>(pressed))
    {
        Dispatch("up", *pressed, [&] { press->OnPointerUp(event); });
    }
    // A drag ends without a click: on the pressed component itself this test stops it, and after a
    // takeover `pressed` is already empty.
    if (!wasDragging || !(pressed == dragged))
    {
        auto* press = Live<PointerPressHandler>(pressed);
        // The release must find the same handler on top, so sliding off a button before letting go
        // cancels its click.
        if (press != nullptr && PressHandlerAt(at) == pressed.Get())
        {
            Dispatch("click", *pressed, [&] { press->OnPointerClick(event); });
        }
    }
    if (wasDragging)
    {
        if (auto* drag = Live<PointerDragHandler>(dragged))
        {
            Dispatch("end drag", *dragged, [&] { drag->OnEndDrag(event); });
        }
    }
}
}
