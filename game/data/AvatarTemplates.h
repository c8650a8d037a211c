#pragma once

#include "game/data/GameEnumerations.h"

namespace pq
{
// Flags that share one layout are painted on one avatar template. This is the one table of those
// groups: the save store compares avatars by it and the custom flag editor unlocks templates by
// it.
class AvatarTemplates
{
public:
    // The template flag of the flag's layout group; a flag outside every group is its own template.
    static FLAG_TYPE GetConvertedFlagType(FLAG_TYPE flag);
};
}
