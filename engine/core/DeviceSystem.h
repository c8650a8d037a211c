#pragma once

namespace pq
{
class Device;

// A per-device service with a part in the frame (input, interface events, layout, audio,
// drawing). The device calls each phase on every system in ascending Order().
class DeviceSystem
{
public:
    virtual ~DeviceSystem() = default;
    virtual int Order() const { return 0; }
    // Input and app events, before pending starts.
    virtual void BeginFrame() {}
    // After routines, before end-of-frame waits.
    virtual void LayoutPass() {}
    // After the scene switch.
    virtual void Draw() {}
    // Called when the active scene is about to be torn down.
    virtual void SceneUnloading() {}
};
}
