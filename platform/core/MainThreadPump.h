#pragma once

#include "engine/core/DeviceSystem.h"
#include "platform/core/MainThreadQueue.h"

#include <memory>

namespace pq
{
class Device;
}

namespace pq::platform
{
// The device's main-loop end of the platform services: it owns the queue that every service of
// the device posts its answers to, and drains it once per frame, before pending starts and
// frame handlers, so answers reach the game on the main loop only. The queue is shared so that a
// service thread may still post safely while the device is being torn down.
class MainThreadPump : public DeviceSystem
{
public:
    int Order() const override { return -100; }
    void BeginFrame() override { queue->Drain(); }

    const std::shared_ptr<MainThreadQueue>& Queue() const { return queue; }

private:
    std::shared_ptr<MainThreadQueue> queue = std::make_shared<MainThreadQueue>();
};

// The device's queue, creating the pump on first use.
std::shared_ptr<MainThreadQueue> MainQueue(Device& device);
}
