#include "game/frame/ConfigManager.h"

#include "engine/core/Device.h"

namespace pq
{
ConfigManager* ConfigManager::Instance()
{
    Device* device = Device::CurrentOrNull();
    return device == nullptr ? nullptr : device->Instance<ConfigManager>();
}

void ConfigManager::OnStart()
{
    Device& device = GetDevice();
    if (!device.RegisterInstance(this))
    {
        device.Destroy(&GetNode());
        return;
    }
    if (GetNode().Parent() == nullptr)
    {
        device.DontDestroyOnLoad(&GetNode());
    }
}
}
