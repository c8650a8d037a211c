#pragma once

#include "engine/json/JsonRecord.h"
#include "game/data/GameEnumerations.h"

#include <string>
#include <vector>

namespace pq
{
// The stored result of one stage: best stars, best score (the most flags completed in one
// attempt), the flags completed in won attempts, and the flags shown but never completed in a
// won attempt. Each flag appears at most once in each list and never in both.
struct StageStorageDO
{
    std::string id;
    int stars = 0;
    int maxScore = 0;
    std::vector<FLAG_TYPE> succeddedFlags;
    std::vector<FLAG_TYPE> failedFlags;
    PQ_RECORD(id, stars, maxScore, succeddedFlags, failedFlags)

    int Stars() const { return stars; }
    const std::vector<FLAG_TYPE>& SuccededFlags() const { return succeddedFlags; }
    const std::vector<FLAG_TYPE>& FailedFlags() const { return failedFlags; }
};

// The saved progress of one world: one entry per stage with a stored result, in the order the
// stages were first stored.
struct WorldStorageDO
{
    std::string id;
    std::vector<StageStorageDO> levelsStorage;
    PQ_RECORD(id, levelsStorage)
};
}
