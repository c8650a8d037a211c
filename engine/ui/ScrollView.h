#pragma once

#include "engine/core/Component.h"
#include "engine/ui/LayoutSystem.h"
#include "engine/ui/ListenerList.h"
#include "engine/ui/PointerHandlers.h"

namespace pq
{
class Scrollbar;

// A viewport onto a larger content node, which the pointer drags (clamped at the edges, with
// optional inertia). The viewport (its own node unless set) clips what is drawn and touched; it
// needs a raycast target (an image, maybe transparent) to be dragged where the content is empty.
// Normalised position: x from 0 at the left to 1 at the right, y from 0 at the bottom to 1 at the
// top. Linked scrollbars follow the position and move it when dragged or set.
class ScrollView : public Component, public PointerDragHandler, public LayoutController
{
public:
    bool horizontal = true;
    bool vertical = true;
    bool inertia = true;
    // The part of the speed left after one second of gliding.
    float decelerationRate = 0.135f;
    // Canvas units the content moves per mouse-wheel notch.
    float wheelStep = 120;
    // Called with the normalised position whenever it changes.
    ListenerList<Vec2> onValueChanged;

    void SetContent(Node* node);
    Node* Content() const { return content.Get(); }
    void SetViewport(Node* node);
    Node* Viewport() const;
    void SetHorizontalScrollbar(Scrollbar* scrollbar);
    void SetVerticalScrollbar(Scrollbar* scrollbar);

    Vec2 NormalizedPosition() const;
    // Values are kept within 0..1.
    void SetNormalizedPosition(Vec2 position);
    float HorizontalNormalizedPosition() const { return NormalizedPosition().x; }
    void SetHorizontalNormalizedPosition(float x);
    float VerticalNormalizedPosition() const { return NormalizedPosition().y; }
    void SetVerticalNormalizedPosition(float y);
    Vec2 Velocity() const { return velocity; }
    void StopMovement() { velocity = {}; }
    bool IsDragging() const { return dragging; }
    // A turn of the mouse wheel over the view: positive notches show what lies above (or to the
    // left, for a view that only scrolls sideways). Stops a glide; clamped at the edges.
    void Scroll(float notches);

    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnFrame() override;
    // A touch stops a glide.
    void OnPotentialDrag(const PointerEvent& event) override;
    void OnBeginDrag(const PointerEvent& event) override;
    void OnDrag(const PointerEvent& event) override;
    void OnEndDrag(const PointerEvent& event) override;
    void ApplyLayout() override;
    int LayoutPhase() const override { return 1; }

private:
    struct Bounds
    {
        Rect view;
        Rect content;
    };
    // Viewport and content rectangles in the viewport's own space.
    bool ComputeBounds(Bounds& out) const;
    void MoveContent(Vec2 viewportDelta);
    // Moves the content back inside the viewport; returns the correction made.
    Vec2 Clamp();
    void SetAxis(int axis, float value);
    void Sync();
    void EnsureMask();
    void Unlink(Handle<Scrollbar>& bar, int& listener);
    void Link(Handle<Scrollbar>& bar, int& listener, Scrollbar* scrollbar, int axis);

    Handle<Node> content;
    Handle<Node> viewport;
    Handle<Scrollbar> horizontalBar;
    Handle<Scrollbar> verticalBar;
    int horizontalListener = 0;
    int verticalListener = 0;
    bool dragging = false;
    bool syncing = false;
    Vec2 velocity;
    Vec2 previousContentPosition;
    Vec2 lastNotified{-1, -1};
};
}
