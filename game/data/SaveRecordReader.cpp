/*
 * Turns save texts into checked records in stages: the text is parsed to a JSON tree, the outer
 * shape of the tree is tested, and list entries are converted one at a time so that a bad one can
 * be dropped alone. The readers write to out only once the text is accepted, so a refusal leaves
 * the caller's record as it was. ReadSaveData and ReadItems convert their record whole or refuse
 * it. Corrections made after conversion, such as clamping and removing repeats, report through the
 * same repaired flag as dropped entries.
 */
#include "game/data/SaveRecordReader.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <unordered_set>

namespace pq
{
namespace
{
using json::Json;

// Only sets the flag and never clears it, so one flag can gather the repairs of several calls; the
// caller has to start it at false.
void Mark(bool* repaired)
{
    if (repaired != nullptr)
    {
        *repaired = true;
    }
}

bool Parse(std::string_view text, Json& tree, std::string& problem)
{
    std::optional<Json> parsed = json::ParseOutsideText(text, &problem);
    if (!parsed)
    {
        return false;
    }
    tree = std::move(*parsed);
    return true;
}

bool ParseObject(std::string_view text, Json& tree, std::string& problem)
{
    if (!Parse(text, tree, problem))
    {
        return false;
    }
    if (!tree.is_object())
    {
        problem = "expected an object";
        return false;
    }
    return true;
}

bool ParseArray(std::string_view text, Json& tree, std::string& problem)
{
    if (!Parse(text, tree, problem))
    {
        return false;
    }
    if (!tree.is_array())
    {
        problem = "expected an array";
        return false;
    }
    return true;
}

// An absent key is fine; a present one must hold an array.
bool ArrayOrAbsent(const Json& object, const char* key, std::string& problem)
{
    // A key that holds null counts as present and is refused. Callers rely on this check before
    // they loop over the value as a list.
    auto it = object.find(key);
    if (it != object.end() && !it->is_array())
    {
        problem = std::string(key) + ": expected an array";
        return false;
    }
    return true;
}

// Drops the values of a flag list that are not flags, so one bad value does not cost the whole
// stage result.
void DropBadFlags(Json& entry, const char* key, std::string_view stageId, bool* repaired)
{
    auto it = entry.find(key);
    if (it == entry.end() || !it->is_array())
    {
        return;
    }
    Json kept = Json::array();
    for (const Json& value : *it)
    {
        // A flag is stored as its enumeration number: if EnumSize were 200, 199 would stay, while
        // 200, -1, 3.0 and "3" would be dropped. The type is tested first so that get is not
        // called on a text or a list.
        if (value.is_number_integer() && value.get<int64_t>() >= 0 && value.get<int64_t>() < EnumSize<FLAG_TYPE>())
        {
            kept.push_back(value);
        }
        else
        {
            Log::Warning("World progress: stage \"", stageId, "\" ", key, ": dropped ",
                value.is_number() ? json::Dump(value) : std::string(value.type_name()), ", not a flag");
            Mark(repaired);
        }
    }
    *it = std::move(kept);
}
}

// Insert reports false for a value already in the set, and erase_if removes exactly those: 4, 7, 4
// becomes 4, 7. The set lives outside the lambda because the algorithm may copy its predicate, and
// the copies must share what was seen.
bool SaveRecordReader::RemoveRepeats(std::vector<FLAG_TYPE>& flags)
{
    std::unordered_set<int> seen;
    const size_t before = flags.size();
    std::erase_if(flags, [&](FLAG_TYPE flag) { return !seen.insert(static_cast<int>(flag)).second; });
    return flags.size() != before;
}

// Each value is clamped on its own: 5 stars with score -20 become 3 stars and 0. The warning comes
// before the assignments because it prints the old values.
bool SaveRecordReader::ClampStageResult(StageStorageDO& stage)
{
    const int stars = std::clamp(stage.stars, 0, MaxStageStars);
    const int score = std::clamp(stage.maxScore, 0, MaxStageScore);
    if (stars == stage.stars && score == stage.maxScore)
    {
        return false;
    }
    Log::Warning("World progress: stage \"", stage.id, "\" holds ", stage.stars, " stars and score ", stage.maxScore,
        ", outside 0..", MaxStageStars, " and 0..", MaxStageScore, "; they are set to ", stars, " and ", score);
    stage.stars = stars;
    stage.maxScore = score;
    return true;
}

bool SaveRecordReader::ReadSaveData(std::string_view text, SaveDataDO& out, std::string& problem)
{
    SaveDataDO record;
    if (!json::FromText(text, record, &problem))
    {
        return false;
    }
    out = std::move(record);
    return true;
}

bool SaveRecordReader::ReadWorld(std::string_view text, WorldStorageDO& out, std::string& problem, bool* repaired)
{
    Json tree;
    if (!ParseObject(text, tree, problem))
    {
        return false;
    }
    return ReadWorldTree(tree, out, problem, repaired);
}

// All or nothing, unlike the stage entries inside a world: out is replaced only after the last
// world was read. The worlds share one repaired flag, which may already be set when a later world
// refuses the list.
bool SaveRecordReader::ReadOtherWorlds(std::string_view text, std::vector<WorldStorageDO>& out, std::string& problem,
    bool* repaired)
{
    Json tree;
    if (!ParseArray(text, tree, problem))
    {
        return false;
    }
    if (tree.size() > MaxStoredWorlds)
    {
        problem = std::to_string(tree.size()) + " worlds, more than the game has (" + std::to_string(MaxStoredWorlds) + ")";
        return false;
    }
    std::vector<WorldStorageDO> worlds;
    for (size_t i = 0; i < tree.size(); ++i)
    {
        WorldStorageDO world;
        std::string why;
        if (!tree[i].is_object() || !ReadWorldTree(tree[i], world, why, repaired))
        {
            problem = "[" + std::to_string(i) + "] " + (why.empty() ? "expected an object" : why);
            return false;
        }
        worlds.push_back(std::move(world));
    }
    out = std::move(worlds);
    return true;
}

// Damage to the world itself (an id of the wrong type, a stage list that is no array or is too
// long) refuses it, while damage inside a stage entry costs at most that entry. A missing id or
// list is accepted and leaves the default.
bool SaveRecordReader::ReadWorldTree(const json::Json& tree, WorldStorageDO& out, std::string& problem, bool* repaired)
{
    WorldStorageDO world;
    auto id = tree.find("id");
    if (id != tree.end())
    {
        if (!id->is_string())
        {
            problem = "id: expected a string";
            return false;
        }
        world.id = id->get<std::string>();
    }
    if (!ArrayOrAbsent(tree, "levelsStorage", problem))
    {
        return false;
    }
    std::unordered_set<std::string> seenIds;
    if (auto levels = tree.find("levelsStorage"); levels != tree.end())
    {
        if (levels->size() > MaxStoredStages)
        {
            problem = "levelsStorage: " + std::to_string(levels->size()) + " stage entries, more than a world holds (" +
                std::to_string(MaxStoredStages) + ")";
            return false;
        }
        size_t index = 0;
        // Taken by value because DropBadFlags edits the entry and the tree is const.
        for (Json entry : *levels)
        {
            const std::string label = "World progress: stage entry " + std::to_string(index++);
            if (!entry.is_object())
            {
                Log::Warning(label, " dropped: expected an object");
                Mark(repaired);
                continue;
            }
            auto idField = entry.find("id");
            // Read early only to name the stage in the flag warnings, as conversion has to wait
            // until the bad flags are gone; a missing id gives an empty name.
            const std::string stageId =
                idField != entry.end() && idField->is_string() ? idField->get<std::string>() : std::string();
            DropBadFlags(entry, "succeddedFlags", stageId, repaired);
            DropBadFlags(entry, "failedFlags", stageId, repaired);
            StageStorageDO stage;
            std::string why;
            if (!json::FromJsonValue(entry, stage, why))
            {
                Log::Warning(label, " dropped: ", why);
                Mark(repaired);
                continue;
            }
            // Ids are recorded only after a successful conversion, so a broken entry does not
            // block a later good one with the same id.
            if (!seenIds.insert(stage.id).second)
            {
                Log::Warning("World progress: stage \"", stage.id, "\" is stored twice; the first entry is kept");
                Mark(repaired);
                continue;
            }
            if (ClampStageResult(stage))
            {
                Mark(repaired);
            }
            // Both calls run before the test; joined directly by ||, a repeat among the succeeded
            // flags would skip the cleaning of the failed ones.
            const bool repeatedSucceeded = RemoveRepeats(stage.succeddedFlags);
            const bool repeatedFailed = RemoveRepeats(stage.failedFlags);
            if (repeatedSucceeded || repeatedFailed)
            {
                Log::Warning("World progress: stage \"", stage.id, "\" lists a flag twice; the first is kept");
                Mark(repaired);
            }
            world.levelsStorage.push_back(std::move(stage));
        }
    }
    out = std::move(world);
    return true;
}

// Conversion is tried before the repeat test, so only a readable entry claims its flag. Entries A,
// broken, A, B give A, B, with warnings for index 1 and for the second A.
bool SaveRecordReader::ReadFlagCollection(std::string_view text, std::vector<FlagStorageDO>& out, std::string& problem,
    bool* repaired)
{
    Json tree;
    if (!ParseArray(text, tree, problem))
    {
        return false;
    }
    std::vector<FlagStorageDO> flags;
    std::unordered_set<int> seen;
    size_t index = 0;
    for (const Json& entry : tree)
    {
        FlagStorageDO flag;
        std::string why;
        if (!json::FromJsonValue(entry, flag, why))
        {
            Log::Warning("Flag collection: entry ", index, " dropped: ", why);
            Mark(repaired);
        }
        else if (!seen.insert(static_cast<int>(flag.flag)).second)
        {
            Log::Warning("Flag collection: ", EnumName(flag.flag), " is stored twice; the first entry is kept");
            Mark(repaired);
        }
        else
        {
            flags.push_back(flag);
        }
        ++index;
    }
    out = std::move(flags);
    return true;
}

bool SaveRecordReader::ReadItems(std::string_view text, ItemStorageDO& out, std::string& problem)
{
    Json tree;
    if (!Parse(text, tree, problem))
    {
        return false;
    }
    ItemStorageDO items;
    // Null skips the conversion and leaves the default record.
    if (!tree.is_null() && !json::FromJsonValue(tree, items, problem))
    {
        return false;
    }
    out = items;
    return true;
}

bool SaveRecordReader::ReadCustomFlag(std::string_view text, CustomFlagDO& out, std::string& problem, bool* repaired)
{
    Json tree;
    if (!ParseObject(text, tree, problem))
    {
        return false;
    }
    CustomFlagDO flag;
    // A missing flagType keeps the default, but one that does not convert refuses the whole text,
    // whereas bad region entries further down are dropped singly.
    if (auto type = tree.find("flagType"); type != tree.end() && !json::FromJsonValue(*type, flag.flagType, problem))
    {
        problem = "flagType: " + problem;
        return false;
    }
    if (!ArrayOrAbsent(tree, "flagPaths", problem))
    {
        return false;
    }
    if (auto paths = tree.find("flagPaths"); paths != tree.end())
    {
        size_t index = 0;
        for (const Json& entry : *paths)
        {
            FlagPathDO path;
            std::string why;
            if (json::FromJsonValue(entry, path, why))
            {
                flag.flagPaths.push_back(std::move(path));
            }
            else
            {
                Log::Warning("Avatar flag: region entry ", index, " dropped: ", why);
                Mark(repaired);
            }
            ++index;
        }
    }
    out = std::move(flag);
    return true;
}

// Text size is tested before parsing, then the region count, then the name lengths. Regions that
// fail conversion are gone before the count, but overlong names still count: 65 readable regions
// are refused even if one name is too long. Dropped regions are only logged, as no repaired flag
// is passed on.
bool SaveRecordReader::ReadOtherAvatar(std::string_view text, CustomFlagDO& out, std::string& problem)
{
    // Takes its text by value because one call passes problem itself, which the lambda overwrites.
    const auto refuse = [&problem](std::string why) {
        problem = std::move(why);
        Log::Warning("Other player's avatar refused: ", problem);
        return false;
    };
    if (text.size() > otherAvatarMostBytes)
    {
        return refuse("text of " + std::to_string(text.size()) + " bytes is over " + std::to_string(otherAvatarMostBytes));
    }
    CustomFlagDO flag;
    if (!ReadCustomFlag(text, flag, problem))
    {
        return refuse(problem);
    }
    if (flag.flagPaths.size() > otherAvatarMostPaths)
    {
        return refuse(std::to_string(flag.flagPaths.size()) + " regions is over " + std::to_string(otherAvatarMostPaths));
    }
    std::erase_if(flag.flagPaths, [](const FlagPathDO& path) {
        if (path.imagePath.size() <= otherAvatarMostNameLength)
        {
            return false;
        }
        Log::Warning("Other player's avatar: a region name of ", path.imagePath.size(), " characters dropped");
        return true;
    });
    out = std::move(flag);
    return true;
}

// Null, a missing list and an empty list give fresh statistics without setting repaired. A list
// whose entries were all dropped goes on to NormaliseStats instead, which fills in each kind.
bool SaveRecordReader::ReadStats(std::string_view text, Stats& out, std::string& problem, bool* repaired)
{
    Json tree;
    if (!Parse(text, tree, problem))
    {
        return false;
    }
    if (tree.is_null())
    {
        out = Stats();
        return true;
    }
    if (!tree.is_object())
    {
        problem = "expected an object";
        return false;
    }
    if (!ArrayOrAbsent(tree, "statsData", problem))
    {
        return false;
    }
    auto list = tree.find("statsData");
    if (list == tree.end() || list->empty())
    {
        out = Stats();
        return true;
    }
    Stats stats;
    // Removes whatever a new Stats holds: NormaliseStats keeps the first entry of a kind, so a
    // default one at the front would win over the stored one.
    stats.statsData.clear();
    size_t index = 0;
    for (const Json& entry : *list)
    {
        StatDO stat;
        std::string why;
        if (json::FromJsonValue(entry, stat, why))
        {
            stats.statsData.push_back(stat);
        }
        else
        {
            Log::Warning("Statistics: entry ", index, " dropped: ", why);
            Mark(repaired);
        }
        ++index;
    }
    if (NormaliseStats(stats))
    {
        Mark(repaired);
    }
    out = std::move(stats);
    return true;
}

// Builds a new list by walking the STATS values, which gives the order and the single entry per
// kind. With bounds 1000..5000, a list holding kind 1 at 6200 and again at 1200 comes out with
// kind 0 at 1000 and kind 1 at 5000. A list that was merely out of order is sorted but returns
// false.
bool SaveRecordReader::NormaliseStats(Stats& stats)
{
    bool changed = false;
    std::vector<StatDO> normal;
    for (int i = 0; i < EnumSize<STATS>(); ++i)
    {
        const STATS kind = static_cast<STATS>(i);
        auto found = std::find_if(stats.statsData.begin(), stats.statsData.end(),
            [&](const StatDO& entry) { return entry.stat == kind; });
        if (found == stats.statsData.end())
        {
            Log::Warning("Statistics: ", EnumName(kind), " is missing; it starts at ", Stats::MinCount);
            changed = true;
            normal.push_back({kind, Stats::MinCount});
            continue;
        }
        // Nothing before found matches, so the count can start there and includes found itself.
        if (std::count_if(found, stats.statsData.end(), [&](const StatDO& entry) { return entry.stat == kind; }) > 1)
        {
            Log::Warning("Statistics: ", EnumName(kind), " is stored more than once; the first entry is kept");
            changed = true;
        }
        const int count = std::clamp(found->count, Stats::MinCount, Stats::MaxCount);
        if (count != found->count)
        {
            Log::Warning("Statistics: ", EnumName(kind), " count ", found->count, " is outside ", Stats::MinCount, "..",
                Stats::MaxCount, "; it is set to ", count);
            changed = true;
        }
        normal.push_back({kind, count});
    }
    stats.statsData = std::move(normal);
    return changed;
}
}
