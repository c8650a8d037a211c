#pragma once

#include "game/data/GameEnumerations.h"

namespace pq
{
class Node;
class ODynamic;
class OnlineMatchPort;

// The online mechanic of a level type, attached to the match controller's node with its port;
// null (logged) for a level type that has no online mechanic.
ODynamic* AttachOnlineMechanic(Node& node, LEVELTYPE levelType, OnlineMatchPort& port);
}
