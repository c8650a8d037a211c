#pragma once

#include "game/data/GameEnumerations.h"

#include <string_view>

namespace pq
{
class Dynamic;
class Node;

// Where the stage controller and the local match attach the mechanic of a level type. The
// table of mechanics lives with the mechanics, a floor above the stage, and installs itself here
// when the game's scenes are registered; until then nothing is built and nothing attaches.
class LevelMechanics
{
public:
    struct Table
    {
        std::string_view (*mechanicName)(LEVELTYPE) = nullptr;
        bool (*isBuilt)(LEVELTYPE) = nullptr;
        Dynamic* (*attach)(LEVELTYPE, Node&) = nullptr;
    };

    static void Install(const Table& table);
    // The mechanic's class name ("DynamicLosedColor"), or empty for a level type that names none.
    static std::string_view MechanicName(LEVELTYPE levelType);
    static bool IsBuilt(LEVELTYPE levelType);
    // Adds the mechanic to the node, or logs why nothing was attached and returns null.
    static Dynamic* Attach(LEVELTYPE levelType, Node& node);
};
}
