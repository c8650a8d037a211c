#pragma once

#include "engine/core/DeviceSystem.h"

namespace pq
{
class Device;
}

namespace pq::platform
{
class RoomService;

// The device's main-loop end of its room service: once per frame, right after the platform
// answers are drained, it runs the service's Service(), and it tells the service about scene
// changes (requested, unloading, started) so that dispatch waits for the scene that is to receive it.
class RoomServicePump : public DeviceSystem
{
public:
    explicit RoomServicePump(Device& device) : device(device) {}

    int Order() const override { return -90; }
    void BeginFrame() override;
    void SceneUnloading() override;

private:
    Device& device;
    RoomService* wired = nullptr;
    bool switching = false;
    int framesSinceSwitch = 0;
};
}
