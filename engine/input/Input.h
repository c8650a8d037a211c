#pragma once

#include "engine/core/DeviceSystem.h"
#include "engine/core/Math.h"

#include <vector>

namespace pq
{
class Device;

struct Touch
{
    int id = 0;
    Vec2 position;
    Vec2 delta;
    float injectedWheel = 0;
    Vec2 injectedWheelAt;
    float wheelNotches = 0;
    Vec2 wheelPosition;
};

// The primary pointer (mouse or first finger), the touches of a pinch and the back key, as seen
// during one frame. The window layer and tests inject events; they take effect at the start of
// the next frame, so a press and a release injected together make a tap of one frame.
class Input : public DeviceSystem
{
public:
    explicit Input(Device& device);
    int Order() const override { return -100; }
    void BeginFrame() override;

    bool PointerPressed() const { return pressed; }
    bool PointerHeld() const { return held; }
    bool PointerReleased() const { return released; }
    Vec2 PointerPosition() const { return position; }
    Vec2 PointerDelta() const { return delta; }
    const std::vector<Touch>& Touches() const { return touches; }
    bool BackPressed() const { return back; }
    // Mouse-wheel notches turned in this frame (positive away from the player, that is up) and
    // where the pointer stood when they turned.
    float WheelNotches() const { return wheelNotches; }
    Vec2 WheelPosition() const { return wheelPosition; }

    // Positions in canvas units.
    void InjectPointerDown(Vec2 at);
    void InjectPointerMove(Vec2 to);
    void InjectPointerUp(Vec2 at);
    void InjectTouches(std::vector<Touch> current);
    void InjectBack();
    void InjectWheel(Vec2 at, float notches);

private:
    struct Event
    {
        enum class Kind
        {
            Down,
            Move,
            Up
        } kind;
        Vec2 at;
    };

    std::vector<Event> events;
    std::vector<Touch> touches;
    std::vector<Touch> injectedTouches;
    bool touchesInjected = false;
    bool backInjected = false;
    bool pressed = false;
    bool held = false;
    bool released = false;
    bool back = false;
    Vec2 position;
    Vec2 delta;
    float injectedWheel = 0;
    Vec2 injectedWheelAt;
    float wheelNotches = 0;
    Vec2 wheelPosition;
};
}
