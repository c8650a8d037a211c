#pragma once

#include "engine/json/JsonRecord.h"
#include "game/data/GameEnumerations.h"

#include <vector>

namespace pq
{
// One flag difficulty bucket of the matches. Buckets are looked up by their position in the
// array of four, so flagDificulty is informative only.
struct DificultMapData
{
    FLAG_DIFICULTY flagDificulty = FLAG_DIFICULTY::Easy;
    std::vector<FLAG_TYPE> flags;
    PQ_RECORD(flagDificulty, flags)

    FLAG_DIFICULTY FlagDificulty() const { return flagDificulty; }
    const std::vector<FLAG_TYPE>& Flags() const { return flags; }
    std::vector<FLAG_TYPE>& Flags() { return flags; }
};
}
