#pragma once

#include "game/data/GameEnumerations.h"

#include <array>
#include <string_view>

namespace pq
{
class Device;
class Node;
class ODynamic;

// The one table of the online match's level types: the five the master draws from, in draw
// order, the difficulty of each of the twelve match positions, and the online mechanic each one
// attaches. A level type whose mechanic this build lacks attaches nothing, and says so.
class OnlineMechanics
{
public:
    static constexpr std::array<LEVELTYPE, 5> drawTable = {
        LEVELTYPE::WichFlag, LEVELTYPE::LostColor, LEVELTYPE::OneByOne, LEVELTYPE::OneByFull, LEVELTYPE::Memory};

    static bool IsMatchType(LEVELTYPE levelType);
    // The class name of the level type's online mechanic ("ODynamicWichFlag").
    static std::string_view MechanicName(LEVELTYPE levelType);
    // Whether this build has the level type's online mechanic to attach.
    static bool IsBuilt(LEVELTYPE levelType);
    static FLAG_DIFICULTY PositionDificulty(LEVELTYPE levelType, int position);
    // The level type the master draws: the one named by `--match-type` when it is a match type,
    // otherwise (and after an unknown name, which is logged) one of the five at random.
    static LEVELTYPE DrawLevelType(Device& device);
    // Adds the mechanic to the node, or logs why nothing was attached and returns null.
    static ODynamic* Attach(LEVELTYPE levelType, Node& node);
};
}
