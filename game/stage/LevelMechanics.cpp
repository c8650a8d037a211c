/*
 * Forwards questions about a level type to one process-wide table of function pointers, and
 * answers empty, false or null while the matching pointer is unset.
 */
#include "game/stage/LevelMechanics.h"

#include "engine/core/Log.h"

namespace pq
{
namespace
{
// Code wiring, the same for every device, like the scene and template registries.
LevelMechanics::Table installed;
}

void LevelMechanics::Install(const Table& table)
{
    // The whole table is replaced, so a pointer left null in the new one brings back that call's
    // fallback.
    installed = table;
}

std::string_view LevelMechanics::MechanicName(LEVELTYPE levelType)
{
    return installed.mechanicName != nullptr ? installed.mechanicName(levelType) : std::string_view();
}

bool LevelMechanics::IsBuilt(LEVELTYPE levelType)
{
    return installed.isBuilt != nullptr && installed.isBuilt(levelType);
}

Dynamic* LevelMechanics::Attach(LEVELTYPE levelType, Node& node)
{
    if (installed.attach == nullptr)
    {
        Log::Error("No mechanics are installed; level type ", EnumName(levelType), " attaches nothing and the stage idles");
        return nullptr;
    }
    return installed.attach(levelType, node);
}
}
