#pragma once

#include "game/data/GameEnumerations.h"

#include <string_view>

namespace pq
{
class Dynamic;
class Node;

// The one table from a stage's level type to its mechanic, shared by the stage controller and
// the local match (through `LevelMechanics`, once installed). Attaching adds the mechanic as a component of the given node; a level type
// whose mechanic is not built, or that names none, attaches nothing and says so in the log.
class DynamicTable
{
public:
    // The mechanic's class name ("DynamicLosedColor"), or empty for a level type that names none.
    static std::string_view MechanicName(LEVELTYPE levelType);
    // Whether this build can attach the mechanic of the level type.
    static bool IsBuilt(LEVELTYPE levelType);
    static Dynamic* Attach(LEVELTYPE levelType, Node& node);
    // Makes this table the one the stage controller and the local match attach from.
    static void Install();
};
}
