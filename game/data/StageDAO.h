#pragma once

#include "game/data/DificultMapData.h"
#include "game/data/StageDO.h"

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace pq
{
class Resources;

// Stage records by stage id. Records never move once added, so the managers can hand out
// references to them for the whole run.
using StageRecordTable = std::map<std::string, StageDO, std::less<>>;

// The stateless loader of the shipped catalogue: a world's stage records from the texts under
// "Levels/<world id>/", and the four flag difficulty buckets of the matches. A text that does not
// read as a record is logged and skipped; loading goes on with the next one.
class StageDAO
{
public:
    // Adds every stage record of the world to the table; an id already in the table keeps its
    // first record.
    void LoadData(const Resources& resources, std::string_view worldId, StageRecordTable& table) const;
    void LoadFilesToDictionary(const Resources& resources, std::string_view worldId, StageRecordTable& table) const;

    std::vector<FLAG_TYPE> GetFlagsAtStage(const StageDO& stage) const;

    // Reads the buckets from a JSON array, one per FLAG_DIFICULTY value by position. A list that
    // cannot be read, or holds another number of buckets, is logged and completed with empty
    // buckets, so that every difficulty can be looked up.
    void LoadDificultMap(std::string_view text, std::vector<DificultMapData>& buckets) const;
    // Appends each extra flag the player owns to the end of its bucket, in the fixed order of the
    // extra-flag table.
    void AddOwnedExtraFlags(std::vector<DificultMapData>& buckets, const std::function<bool(FLAG_TYPE)>& owns) const;
};
}
