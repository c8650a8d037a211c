#pragma once

#include "engine/json/JsonRecord.h"
#include "game/data/GameEnumerations.h"

namespace pq
{
// One flag of the player's collection.
struct FlagStorageDO
{
    FLAG_TYPE flag = FLAG_TYPE::Abkhazia;
    PQ_RECORD(flag)

    FLAG_TYPE Flag() const { return flag; }
};
}
