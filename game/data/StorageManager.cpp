/*
 * Holds the player's progress in memory for the run and writes it back through three DAOs.
 * OnCreate loads the records, then OnStart corrects one stored stage. Queries read the tables
 * directly and turn to the stage catalogue where star targets matter. An update changes its record
 * first and then passes it to the DAO, so the queries see the change even when nothing can be
 * written. Flags given to PrepareAdquiredFlagsForSave wait in memory for the next write of the
 * flag table.
 */
#include "game/data/StorageManager.h"

#include "engine/core/Device.h"
#include "engine/core/Log.h"
#include "engine/core/Manager.h"
#include "game/data/AvatarTemplates.h"
#include "game/data/SaveRecordReader.h"
#include "game/data/SaveStoreConfig.h"

#include <algorithm>
#include <exception>
#include <limits>

namespace pq
{
namespace
{
// Returned by reference when nothing is stored, so it must outlive the call; a local list would
// leave the caller with a dangling reference.
const std::vector<FLAG_TYPE> noFlags;

bool Holds(const std::vector<FLAG_TYPE>& flags, FLAG_TYPE flag)
{
    return std::find(flags.begin(), flags.end(), flag) != flags.end();
}

const char* TrueFalse(bool value)
{
    return value ? "True" : "False";
}
}

StorageManager* StorageManager::Instance()
{
    return CurrentInstance<StorageManager>();
}

void StorageManager::OnCreate()
{
    if (!RegisterManager(*this))
    {
        return;
    }
    try
    {
        // If this throws early, the DAO pointers are still null, which is why the updates test
        // them before writing.
        LoadAll();
    }
    catch (const std::exception& failure)
    {
        // Whatever went wrong, the run goes on with what was read and fresh values for the rest.
        Log::Error("Loading the save files failed (", failure.what(), "); the store goes on with what it has");
    }
}

void StorageManager::LoadAll()
{
    Device& device = GetDevice();
    const SaveStoreConfig config = SaveStoreConfig::Load(device.GetResources());
    // An empty data folder gives an empty base path rather than a relative "dat", and then no
    // folder is created.
    const std::filesystem::path basePath =
        device.DataDir().empty() ? std::filesystem::path() : device.DataDir() / "dat";
    if (!basePath.empty())
    {
        std::error_code ec;
        // The error code overload reports a failure without throwing, so loading goes on and fresh
        // values remain possible.
        std::filesystem::create_directories(basePath, ec);
        if (ec)
        {
            Log::Error("Save folder ", basePath.string(), " cannot be created: ", ec.message());
        }
    }
    // All three DAOs are made before the first file is read, so the updates can still write if a
    // read throws.
    dataDAO = std::make_unique<DataDAO>(basePath, config);
    customFlagDAO = std::make_unique<CustomFlagDAO>(basePath, config);
    statsDAO = std::make_unique<StatDAO>(basePath, config);

    dataDAO->LoadData(saveMetaData, worldStorage, flagsStorage, itemStorageDO);
    customFlagDAO->LoadData(customFlagDO);
    statsDAO->LoadData(userStats);
    // A new id lives only in memory until the next write that includes the metadata.
    if (saveMetaData.deviceId.empty())
    {
        // A random id made once and kept with the save; no hardware identifier leaves the device.
        saveMetaData.deviceId = device.GetRandom().NewGuid().ToString();
    }
}

void StorageManager::OnStart()
{
    RepairKnownFaults();
}

// Yemen always leaves the failed list, but leaves the completed list only when Spain is there too.
// Completed Yemen without Spain stays, and a save without this stage is left as it is.
void StorageManager::RepairKnownFaults()
{
    StageTable* stages = worldStorage.Find("w1");
    StageStorageDO* stage = stages == nullptr ? nullptr : stages->Find("w1s43");
    if (stage == nullptr)
    {
        return;
    }
    std::erase(stage->failedFlags, FLAG_TYPE::Yemen);
    if (Holds(stage->succeddedFlags, FLAG_TYPE::Yemen) && Holds(stage->succeddedFlags, FLAG_TYPE::Spain))
    {
        std::erase(stage->succeddedFlags, FLAG_TYPE::Yemen);
    }
}

const StageStorageDO* StorageManager::FindStage(std::string_view worldId, std::string_view stageId) const
{
    const StageTable* stages = worldStorage.Find(worldId);
    return stages == nullptr ? nullptr : stages->Find(stageId);
}

const StageDO* StorageManager::FindCatalogueStage(std::string_view stageId) const
{
    // The handle holds a plain Component, so the cast recovers the catalogue interface. The result
    // is null while no catalogue is set or once its manager is gone.
    const auto* catalogue = dynamic_cast<const StageCatalogue*>(stageCatalogue.Get());
    return catalogue == nullptr ? nullptr : catalogue->FindStage(stageId);
}

const std::vector<FLAG_TYPE>& StorageManager::GetCompletedFlagsAtLevel(std::string_view worldId,
    std::string_view stageId) const
{
    const StageStorageDO* stage = FindStage(worldId, stageId);
    return stage == nullptr ? noFlags : stage->succeddedFlags;
}

const std::vector<FLAG_TYPE>& StorageManager::GetFailedFlagsAtLevel(std::string_view worldId,
    std::string_view stageId) const
{
    const StageStorageDO* stage = FindStage(worldId, stageId);
    return stage == nullptr ? noFlags : stage->failedFlags;
}

int StorageManager::GetWorldStars(std::string_view worldId) const
{
    const StageTable* stages = worldStorage.Find(worldId);
    int64_t stars = 0;
    if (stages != nullptr)
    {
        for (const auto& [id, stage] : *stages)
        {
            // Negative stars count as 0, and the 64-bit sum is capped at the int maximum, so the
            // cast below cannot change its value.
            stars = std::min<int64_t>(stars + std::max(stage.stars, 0), std::numeric_limits<int>::max());
        }
    }
    return static_cast<int>(stars);
}

int StorageManager::GetStageStars(std::string_view worldId, std::string_view stageId) const
{
    const StageStorageDO* stage = FindStage(worldId, stageId);
    return stage == nullptr ? 0 : stage->stars;
}

// One finished predecessor is enough: with 0 stars on the first and 2 on the second the answer is
// true. The world is tested before the empty list, so a world with nothing stored gives false even
// for a stage without predecessors.
bool StorageManager::HasCompletePreviousLevel(std::string_view worldId, const std::vector<std::string>& stageIds) const
{
    const StageTable* stages = worldStorage.Find(worldId);
    if (stages == nullptr)
    {
        return false;
    }
    if (stageIds.empty())
    {
        return true;
    }
    for (const std::string& id : stageIds)
    {
        const StageStorageDO* stage = stages->Find(id);
        if (stage == nullptr)
        {
            continue;
        }
        if (stage->stars >= 1)
        {
            return true;
        }
        // A stage unknown to the catalogue counts as one with star targets.
        const StageDO* record = FindCatalogueStage(id);
        // A stage without star targets counts as finished as soon as it has a stored result.
        if (record != nullptr && record->Stars().empty())
        {
            return true;
        }
    }
    return false;
}

bool StorageManager::HasCompleteLevel(std::string_view worldId, std::string_view stageId) const
{
    const StageStorageDO* stage = FindStage(worldId, stageId);
    if (stage == nullptr)
    {
        return false;
    }
    const StageDO* record = FindCatalogueStage(stageId);
    if (record == nullptr)
    {
        Log::Warning("Stage \"", stageId, "\" has a stored result but no catalogue record; it counts as not done");
        return false;
    }
    if (record->Stars().empty())
    {
        return true;
    }
    // Counts completed flags against the first target instead of reading the stored stars: with a
    // target of 10, 10 flags pass and 9 do not. SaveWorldData adds up flags over several attempts,
    // so this can hold while the stored stars are still 0.
    return static_cast<int>(stage->succeddedFlags.size()) >= record->Stars().front().TargetStar();
}

// Reading and saving a best score both go through this mapping, so they must agree on it. Any id
// without a case of its own shares ligue1.
PREFSKEYS StorageManager::LeagueKey(std::string_view stageId)
{
    if (stageId == "w1s25")
    {
        return PREFSKEYS::ligue2;
    }
    if (stageId == "w1s50")
    {
        return PREFSKEYS::ligue3;
    }
    if (stageId == "w1s100")
    {
        return PREFSKEYS::ligue4;
    }
    if (stageId == "w1s152")
    {
        return PREFSKEYS::ligue5;
    }
    return PREFSKEYS::ligue1;
}

int StorageManager::GetLeaderboardScore(std::string_view stageId) const
{
    return StoredSettings::GetInt(GetDevice().Settings(), LeagueKey(stageId));
}

void StorageManager::SaveLeaderboardScore(std::string_view stageId, int score)
{
    SettingsStore& settings = GetDevice().Settings();
    const PREFSKEYS key = LeagueKey(stageId);
    // Only a higher score is written; an equal or lower one leaves the best score alone.
    if (score > StoredSettings::GetInt(settings, key))
    {
        StoredSettings::SetInt(settings, key, score);
    }
}

FLAG_TYPE StorageManager::GetConvertedFlagType(FLAG_TYPE flag)
{
    return AvatarTemplates::GetConvertedFlagType(flag);
}

// True also means there is nothing to compare: no flag, or a flag of another type than the saved
// one after conversion. Otherwise colors are compared by position. A saved path without a matching
// region gives false, while regions beyond the saved paths are ignored.
bool StorageManager::IsEqualFlag(const PaintedFlag* flag) const
{
    if (flag == nullptr)
    {
        return true;
    }
    if (flag->flagType != GetConvertedFlagType(customFlagDO.flagType))
    {
        return true;
    }
    const std::vector<FlagPathDO>& paths = customFlagDO.flagPaths;
    for (size_t i = 0; i < paths.size(); ++i)
    {
        if (i >= flag->regions.size() || flag->regions[i].targetedColor != paths[i].color)
        {
            return false;
        }
    }
    return true;
}

void StorageManager::SaveCustomFlag(const PaintedFlag& flag)
{
    customFlagDO.flagPaths.clear();
    customFlagDO.flagType = flag.flagType;
    for (const PaintedRegion& region : flag.regions)
    {
        // The order of the regions is kept, because IsEqualFlag matches them by index.
        customFlagDO.flagPaths.push_back({region.imageName, region.targetedColor});
    }
    if (customFlagDAO)
    {
        customFlagDAO->SaveData(customFlagDO);
    }
}

void StorageManager::SavePlayerStats()
{
    Log::Debug("Saving Stats ", userStats.statsData.size());
    if (statsDAO)
    {
        statsDAO->SaveData(userStats);
    }
}

bool StorageManager::AddToCollection(FLAG_TYPE flag)
{
    // Tested first because the name of the value becomes its key in the table.
    if (!IsValidEnum(flag))
    {
        Log::Warning("Flag ", static_cast<int>(flag), " is not a flag; the collection is unchanged");
        return false;
    }
    // True only when the flag is new to the collection.
    return flagsStorage.Insert(std::string(EnumName(flag)), FlagStorageDO{flag}).second;
}

void StorageManager::PrepareAdquiredFlagsForSave(const std::vector<FLAG_TYPE>& flags)
{
    for (FLAG_TYPE flag : flags)
    {
        AddToCollection(flag);
    }
}

void StorageManager::SaveUserFlagsData(const std::vector<FLAG_TYPE>& flags)
{
    PrepareAdquiredFlagsForSave(flags);
    if (dataDAO)
    {
        dataDAO->SaveFlagData(saveMetaData, flagsStorage);
    }
}

void StorageManager::AddFlagAndSave(FLAG_TYPE flag)
{
    SavingScope saving(*this, true);
    AddToCollection(flag);
    if (dataDAO)
    {
        dataDAO->SaveFlagData(saveMetaData, flagsStorage);
    }
}

void StorageManager::RemoveCoin()
{
    SavingScope saving(*this, true);
    itemStorageDO.coins -= 1;
    if (dataDAO)
    {
        dataDAO->SaveItemData(saveMetaData, itemStorageDO);
    }
}

void StorageManager::SetupGameShared()
{
    Log::Debug("Saving Game ", TrueFalse(savingGame));
    // A flag still set here is one that a failed caller left behind: the guard clears it too.
    const bool busy = savingGame;
    // The old value has to be read before this scope sets the flag; otherwise the call would look
    // busy each time and give no reward.
    SavingScope saving(*this, true);
    if (busy)
    {
        // The scope clears the flag on this path too, so the next call can give the reward.
        return;
    }
    itemStorageDO.coins += 4;
    itemStorageDO.gameShared = true;
    if (dataDAO)
    {
        dataDAO->SaveItemData(saveMetaData, itemStorageDO);
    }
}

void StorageManager::SaveWorldData(const std::string& worldId, const std::string& stageId, int stars, int score,
    const std::vector<FLAG_TYPE>& completedFlags, const std::vector<FLAG_TYPE>& viewedFlags)
{
    // Nothing is announced here; the scope only clears a flag that the caller may have set through
    // SetSavingGame.
    SavingScope saving(*this, false);
    const bool knownWorld = worldStorage.Contains(worldId);
    Log::Debug("Contains ", TrueFalse(knownWorld));
    stars = std::clamp(stars, 0, SaveRecordReader::MaxStageStars);
    score = std::clamp(score, 0, SaveRecordReader::MaxStageScore);
    // For a known world this gives its existing table, so the stages stored earlier are kept.
    StageTable& stages = *worldStorage.Insert(worldId, StageTable()).first;
    auto [stage, added] = stages.Insert(stageId, StageStorageDO{stageId, stars, score, {}, {}});
    if (!added)
    {
        // Stars and score keep their own best: a stored 2 stars with 500, followed by 1 star with
        // 700, becomes 2 stars with 700.
        stage->stars = std::max(stage->stars, stars);
        stage->maxScore = std::max(stage->maxScore, score);
    }
    for (FLAG_TYPE flag : completedFlags)
    {
        if (!Holds(stage->succeddedFlags, flag))
        {
            stage->succeddedFlags.push_back(flag);
        }
    }
    for (FLAG_TYPE flag : viewedFlags)
    {
        if (!Holds(stage->failedFlags, flag))
        {
            stage->failedFlags.push_back(flag);
        }
    }
    // Has to follow both merges: a flag failed in an earlier attempt and completed now leaves the
    // failed list, and so does one both viewed and completed in this attempt.
    std::erase_if(stage->failedFlags, [&](FLAG_TYPE flag) { return Holds(stage->succeddedFlags, flag); });
    if (dataDAO)
    {
        // The flag table goes along, which is how the prepared flags reach the file.
        dataDAO->SaveWorldDataAfterLevel(saveMetaData, flagsStorage, worldStorage, worldId);
    }
}
}
