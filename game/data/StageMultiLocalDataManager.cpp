/*
 * Registers the local match catalogue first and loads its world only when that succeeds, so a
 * later copy loads nothing.
 */
#include "game/data/StageMultiLocalDataManager.h"

#include "engine/core/Device.h"
#include "engine/core/Manager.h"

namespace pq
{
StageMultiLocalDataManager* StageMultiLocalDataManager::Instance()
{
    return CurrentInstance<StageMultiLocalDataManager>();
}

void StageMultiLocalDataManager::OnCreate()
{
    if (!RegisterManager(*this, DuplicateManager::RemoveNode, false))
    {
        return;
    }
    LoadCatalogue("LocalMultiplayer");
}
}
