#pragma once

#include "engine/json/JsonRecord.h"

#include <string>
#include <vector>

namespace pq
{
// One special mission of the missions map: the campaign stages that open it and the mission
// that must be completed before it (empty for the first mission of a chain).
struct SpecialMissionsMapDO
{
    std::string levelId;
    std::vector<std::string> previousLevels;
    std::string previousMissionLevel;
    PQ_RECORD(levelId, previousLevels, previousMissionLevel)

    const std::string& LevelId() const { return levelId; }
    const std::vector<std::string>& PreviousLevels() const { return previousLevels; }
    const std::string& PreviousMissionLevel() const { return previousMissionLevel; }
};
}
