#pragma once

#include "engine/json/JsonRecord.h"
#include "game/data/GameEnumerations.h"

#include <string>
#include <vector>

namespace pq
{
// One achievement: the game's identifier and the identifiers the game services know it by.
struct AchievementDO
{
    std::string name;
    ACHIEVEMENTSID id = ACHIEVEMENTSID::AllStars;
    std::string androidId;
    std::string iosId;
    PQ_RECORD(name, id, androidId, iosId)

    ACHIEVEMENTSID Id() const { return id; }
    const std::string& AndroidId() const { return androidId; }
    const std::string& IosId() const { return iosId; }
};

// The achievement table, read whole as one object.
struct AchievementData
{
    std::vector<AchievementDO> items;
    PQ_RECORD(items)
};
}
