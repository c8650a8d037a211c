#pragma once

#include "engine/ui/ListenerList.h"
#include "engine/ui/Selectable.h"

namespace pq
{
// A bar with a handle whose position stands for a value from 0 to 1 and whose length stands for
// the visible part (size, 0..1). Dragging moves the value; listeners hear every change, from a
// drag or from code. The handle is placed by anchors inside its parent, the sliding area.
class Scrollbar : public Selectable, public PointerDragHandler
{
public:
    enum class Direction
    {
        LeftToRight,
        RightToLeft,
        TopToBottom,
        BottomToTop
    };

    Direction direction = Direction::LeftToRight;
    ListenerList<float> onValueChanged;

    float Value() const { return value; }
    // Clamped to 0..1; listeners are called when the value changes.
    void SetValue(float newValue);
    void SetValueWithoutNotify(float newValue);
    float Size() const { return size; }
    void SetSize(float newSize);
    void SetHandleNode(Node* handleNode);
    Node* HandleNode() const { return handle.Get(); }

    void OnEnable() override;
    void OnDrag(const PointerEvent& event) override;

private:
    bool IsVertical() const { return direction == Direction::TopToBottom || direction == Direction::BottomToTop; }
    void Apply(float newValue, bool notify);
    void PlaceHandle();

    float value = 0;
    float size = 0.2f;
    Handle<Node> handle;
};
}
