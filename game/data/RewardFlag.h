#pragma once

#include "engine/json/JsonRecord.h"
#include "game/data/GameEnumerations.h"

#include <string>

namespace pq
{
// One reward flag on offer: the flag, its price in colour points, and the resource path of the
// small flag image the reward bar shows.
struct RewardFlag
{
    FLAG_TYPE flag = FLAG_TYPE::Greenland;
    int points = 0;
    std::string sprite;
    PQ_RECORD(flag, points, sprite)

    FLAG_TYPE Flag() const { return flag; }
    int Points() const { return points; }
    const std::string& Sprite() const { return sprite; }
};
}
