#pragma once

#include "engine/json/JsonRecord.h"

#include <string>

namespace pq
{
// One entry of the world list. The id is the folder under "Levels/"; stars is the total the
// world can give (the all-stars achievement compares with it).
struct WorldDO
{
    std::string id;
    std::string name;
    int totalStages = 0;
    int stars = 0;
    PQ_RECORD(id, name, totalStages, stars)

    const std::string& Id() const { return id; }
    const std::string& Name() const { return name; }
    int Stars() const { return stars; }
};
}
