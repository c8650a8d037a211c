#include "game/data/StageOnLineDataManager.h"

#include "engine/core/Device.h"

namespace pq
{
StageOnLineDataManager* StageOnLineDataManager::Instance()
{
    Device* device = Device::CurrentOrNull();
    return device == nullptr ? nullptr : device->Instance<StageOnLineDataManager>();
}

void StageOnLineDataManager::OnCreate()
{
    Device& device = GetDevice();
    if (!device.RegisterInstance(this))
    {
        device.Destroy(&GetNode());
        return;
    }
    LoadCatalogue("OnLineMultiplayer");
}
}
