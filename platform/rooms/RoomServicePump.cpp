#include "platform/rooms/RoomServicePump.h"

#include "engine/core/Device.h"
#include "platform/rooms/RoomService.h"

namespace pq::platform
{
void RoomServicePump::BeginFrame()
{
    RoomService* service = device.Find<RoomService>();
    if (service == nullptr)
    {
        return;
    }
    if (service != wired)
    {
        wired = service;
        service->SetSceneChangeProbe([this] { return device.SceneChangeRequested(); });
        service->SceneStarted(device.ActiveSceneName());
    }
    // The new scene's components start in the first frame after the switch; dispatch resumes
    // in the frame after that, when they are all in place.
    if (switching && framesSinceSwitch++ >= 1)
    {
        switching = false;
        service->SceneStarted(device.ActiveSceneName());
    }
    service->Service();
}

void RoomServicePump::SceneUnloading()
{
    if (RoomService* service = device.Find<RoomService>())
    {
        service->SceneUnloading(device.ActiveSceneName());
        switching = true;
        framesSinceSwitch = 0;
    }
}
}
