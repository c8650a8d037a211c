#include "game/online/OnlineMechanics.h"

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "game/online/ODynamicWichFlag.h"

namespace pq
{
ODynamic* AttachOnlineMechanic(Node& node, LEVELTYPE levelType, OnlineMatchPort& port)
{
    ODynamic* mechanic = nullptr;
    switch (levelType)
    {
    case LEVELTYPE::WichFlag: mechanic = node.AddComponent<ODynamicWichFlag>(); break;
    default:
        Log::Error("No online mechanic plays ", EnumName(levelType));
        return nullptr;
    }
    mechanic->port = &port;
    return mechanic;
}
}
