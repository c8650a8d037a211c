#pragma once

#include "engine/input/Input.h"

#include <cstdint>
#include <map>

union SDL_Event;

namespace pq
{
class Device;
class SdlRenderer;

// Hands the window's events to the device: the mouse (and the first finger, which SDL also
// reports as the mouse) as the primary pointer, every finger as a touch for the pinch, Escape
// as the back key, focus and minimising as app events, closing as a request to quit, and an
// expose or a resize as a frame to draw again.
class WindowEvents
{
public:
    WindowEvents(Device& device, SdlRenderer& renderer);
    // Reads every pending event of SDL's queue.
    void Pump();
    void Handle(const SDL_Event& event);

private:
    void SetPaused(bool value);
    void PublishTouches();

    Device& device;
    SdlRenderer& renderer;
    bool paused = false;
    std::map<int64_t, Touch> fingers;
    int nextTouchId = 1;
};
}
