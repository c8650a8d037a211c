#pragma once

#include "game/data/CustomFlagDO.h"
#include "game/data/FlagStorageDO.h"
#include "game/data/ItemStorageDO.h"
#include "game/data/SaveDataDO.h"
#include "game/data/Stats.h"
#include "game/data/WorldStorageDO.h"

#include <string>
#include <string_view>
#include <vector>

namespace pq
{
// Checked reading of the save texts, which come from outside: the save files, and the avatar and
// statistics texts of the other player's device. A text that does not parse or has the wrong
// shape is refused as a whole (false, with the problem); inside an accepted text, an entry that
// fails its checks (enumeration values in range, colour channels 0..255, the right types) is
// dropped and logged, stars and scores are held within their bounds, and repeated flags and stage
// ids keep their first entry. Statistics come
// out with exactly one entry per STATS value, in value order, each clamped to 1000..5000.
// `repaired`, when given, is set once anything was dropped or corrected.
class SaveRecordReader
{
public:
    // Bounds of a stored stage result: no stage gives more stars or shows more flags in one
    // attempt, and no world has more stages (a text with more entries is damaged).
    static constexpr int MaxStageStars = 3;
    static constexpr int MaxStageScore = 10000;
    static constexpr size_t MaxStoredStages = 1000;
    static constexpr size_t MaxStoredWorlds = 64;

    static bool ReadSaveData(std::string_view text, SaveDataDO& out, std::string& problem);
    static bool ReadWorld(std::string_view text, WorldStorageDO& out, std::string& problem, bool* repaired = nullptr);
    // An array of world progress records; one that does not read refuses the whole list.
    static bool ReadOtherWorlds(std::string_view text, std::vector<WorldStorageDO>& out, std::string& problem,
        bool* repaired = nullptr);
    static bool ReadFlagCollection(std::string_view text, std::vector<FlagStorageDO>& out, std::string& problem,
        bool* repaired = nullptr);
    // Null reads as the fresh record.
    static bool ReadItems(std::string_view text, ItemStorageDO& out, std::string& problem);
    static bool ReadCustomFlag(std::string_view text, CustomFlagDO& out, std::string& problem,
        bool* repaired = nullptr);
    // Null and an empty list read as the fresh statistics.
    static bool ReadStats(std::string_view text, Stats& out, std::string& problem, bool* repaired = nullptr);

    // The avatar text of the other player's device, under tighter limits than a save file: a text
    // over otherAvatarMostBytes or with more than otherAvatarMostPaths regions is refused whole;
    // a region whose name is longer than otherAvatarMostNameLength is dropped. Each refusal and
    // drop is logged.
    static constexpr size_t otherAvatarMostBytes = 16 * 1024;
    static constexpr size_t otherAvatarMostPaths = 64;
    static constexpr size_t otherAvatarMostNameLength = 64;
    static bool ReadOtherAvatar(std::string_view text, CustomFlagDO& out, std::string& problem);

    // Keeps the first of each repeated flag, in order; true when something was removed.
    static bool RemoveRepeats(std::vector<FLAG_TYPE>& flags);
    static bool NormaliseStats(Stats& stats);

    // Holds stars and score within their bounds; true when something was corrected.
    static bool ClampStageResult(StageStorageDO& stage);

private:
    static bool ReadWorldTree(const json::Json& tree, WorldStorageDO& out, std::string& problem, bool* repaired);
};
}
