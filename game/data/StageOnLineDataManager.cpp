/*
 * Loads the online match catalogue once registration has succeeded; a later copy returns before it
 * reads any stage record.
 */
#include "game/data/StageOnLineDataManager.h"

#include "engine/core/Device.h"
#include "engine/core/Manager.h"

namespace pq
{
StageOnLineDataManager* StageOnLineDataManager::Instance()
{
    return CurrentInstance<StageOnLineDataManager>();
}

void StageOnLineDataManager::OnCreate()
{
    if (!RegisterManager(*this, DuplicateManager::RemoveNode, false))
    {
        return;
    }
    LoadCatalogue("OnLineMultiplayer");
}
}
