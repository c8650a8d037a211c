#pragma once

#include "engine/core/Math.h"
#include "engine/json/JsonRecord.h"
#include "game/data/GameEnumerations.h"

#include <string>
#include <vector>

namespace pq
{
// One coloured region of the avatar flag, matched by the name of the region's image in the
// flag's template.
struct FlagPathDO
{
    std::string imagePath;
    Color color;
    PQ_RECORD(imagePath, color)

    const std::string& ImagePath() const { return imagePath; }
    Color ImageColor() const { return color; }
};

// The player's avatar flag: the template it colours ("Flags/" plus the type's name) and one
// entry per colourable region, in the template's region order. Also the text sent to the other
// player of an online match.
struct CustomFlagDO
{
    FLAG_TYPE flagType = FLAG_TYPE::Abkhazia;
    std::vector<FlagPathDO> flagPaths;
    PQ_RECORD(flagType, flagPaths)

    FLAG_TYPE FlagType() const { return flagType; }
    const std::vector<FlagPathDO>& FlagPaths() const { return flagPaths; }
};
}
