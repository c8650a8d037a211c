#include "game/data/StageMultiLocalDataManager.h"

#include "engine/core/Device.h"

namespace pq
{
StageMultiLocalDataManager* StageMultiLocalDataManager::Instance()
{
    Device* device = Device::CurrentOrNull();
    return device == nullptr ? nullptr : device->Instance<StageMultiLocalDataManager>();
}

void StageMultiLocalDataManager::OnCreate()
{
    Device& device = GetDevice();
    if (!device.RegisterInstance(this))
    {
        device.Destroy(&GetNode());
        return;
    }
    LoadCatalogue("LocalMultiplayer");
}
}
