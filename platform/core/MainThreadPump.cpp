/*
 * Looks up the device's pump and returns shared ownership of its queue.
 */
#include "platform/core/MainThreadPump.h"

#include "engine/core/Device.h"

namespace pq::platform
{
std::shared_ptr<MainThreadQueue> MainQueue(Device& device)
{
    return device.Get<MainThreadPump>().Queue();
}
}
