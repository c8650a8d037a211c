/*
 * Queues injected input and turns it into one frame's state. The Inject methods only store what
 * they are given; BeginFrame publishes it and empties the queues, so what arrives later waits for
 * the next call.
 */
#include "engine/input/Input.h"

#include <cmath>

namespace pq
{
Input::Input(Device&) {}

void Input::BeginFrame()
{
    pressed = false;
    released = false;
    back = backInjected;
    backInjected = false;
    wheelNotches = injectedWheel;
    wheelPosition = injectedWheelAt;
    injectedWheel = 0;
    const Vec2 before = position;
    // Replayed in order: a down and an up in one frame set both pressed and released and leave
    // held false.
    for (const Event& e : events)
    {
        position = e.at;
        switch (e.kind)
        {
        case Event::Kind::Down:
            pressed = true;
            held = true;
            break;
        case Event::Kind::Move:
            break;
        case Event::Kind::Up:
            released = true;
            held = false;
            break;
        }
    }
    events.clear();
    delta = position - before;
    // Without a new injection the previous touches stay in force.
    if (touchesInjected)
    {
        touches = std::move(injectedTouches);
        injectedTouches.clear();
        touchesInjected = false;
    }
}

void Input::InjectPointerDown(Vec2 at)
{
    events.push_back({Event::Kind::Down, at});
}

void Input::InjectPointerMove(Vec2 to)
{
    events.push_back({Event::Kind::Move, to});
}

void Input::InjectPointerUp(Vec2 at)
{
    events.push_back({Event::Kind::Up, at});
}

void Input::InjectTouches(std::vector<Touch> current)
{
    injectedTouches = std::move(current);
    touchesInjected = true;
}

void Input::InjectBack()
{
    backInjected = true;
}

void Input::InjectWheel(Vec2 at, float notches)
{
    // One NaN or infinity would spoil the whole sum of the frame's notches.
    if (!std::isfinite(notches))
    {
        return;
    }
    injectedWheel += notches;
    injectedWheelAt = at;
}
}
