/*
 * Registers the colour holder as a manager and looks it up.
 */
#include "game/frame/ConfigManager.h"

#include "engine/core/Manager.h"

namespace pq
{
ConfigManager* ConfigManager::Instance()
{
    return CurrentInstance<ConfigManager>();
}

void ConfigManager::OnStart()
{
    RegisterManager(*this);
}
}
