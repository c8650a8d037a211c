#pragma once

#include "engine/core/DeviceSystem.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/ui/PointerHandlers.h"

#include <vector>

namespace pq
{
class Button;
class Component;
class Device;
class Graphic;
class Node;

// Turns the primary pointer into interface events, right after input is read. A press goes to
// the topmost raycast target under the pointer (the last drawn active, enabled graphic with
// `raycastTarget`, in canvas order and within clips), so a popup's full-screen image blocks
// what lies behind it; the nearest press handler at or above that graphic takes it. A click is
// a press and a release over the same handler.
class EventSystem : public DeviceSystem
{
public:
    explicit EventSystem(Device& device);
    int Order() const override { return -99; }
    void BeginFrame() override;
    void SceneUnloading() override;

    // Distance the pointer must travel from the press before a drag starts, in canvas units.
    float dragThreshold = 20;

    // The topmost raycast target at a canvas point, or null.
    Graphic* Raycast(Vec2 canvasPoint) const;
    // Every raycast target at the point, topmost first.
    std::vector<Graphic*> RaycastAll(Vec2 canvasPoint) const;
    // The component that would take a press at the point (interactable or not), or null.
    Component* PressHandlerAt(Vec2 canvasPoint) const;
    // The button that would take a press at the point, or null (also when something else is on top).
    Button* ButtonAt(Vec2 canvasPoint) const;
    // Whether the pointer is down on a press or drag handler right now.
    bool IsTracking() const { return tracking; }

    static Component* FindPressHandler(Node* from);
    static Component* FindDragHandler(Node* from);

private:
    void Press(Vec2 at);
    void Move(Vec2 at, Vec2 delta);
    void Release(Vec2 at);
    void Reset();

    Device& device;
    bool tracking = false;
    bool dragging = false;
    Vec2 pressPosition;
    Handle<Component> pressTarget;
    Handle<Component> dragTarget;
};
}
