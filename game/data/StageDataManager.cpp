/*
 * Builds the campaign catalogue once, when the first manager is created, and answers questions
 * about it afterwards. OnCreate registers the manager, picks the world, loads its stage records
 * and the mission list, then hands the catalogue to the save store; OnStart repeats that last step
 * for a store created later. The mission test joins both sides: stored progress of the loaded
 * world against the flags its catalogue records hold.
 */
#include "game/data/StageDataManager.h"

#include "engine/core/Device.h"
#include "engine/core/Log.h"
#include "engine/core/Manager.h"
#include "game/data/JsonClassParser.h"
#include "game/data/StorageManager.h"
#include "game/data/WorldDataManager.h"

#include <set>

namespace pq
{
StageDataManager* StageDataManager::Instance()
{
    return CurrentInstance<StageDataManager>();
}

void StageDataManager::OnCreate()
{
    Device& device = GetDevice();
    // A later copy stops here, before it loads anything or replaces the catalogue the store holds.
    if (!RegisterManager(*this))
    {
        return;
    }
    const WorldDataManager* worlds = WorldDataManager::Instance();
    // Set only here, so progress is looked up in this world even if the current world changes
    // later. Without a world manager it is "w1".
    worldId = worlds == nullptr ? "w1" : worlds->CurrentWorldId();
    if (worldId.empty())
    {
        Log::Error("Cant Load World, Id is null or empty");
    }
    else if (stagesData.empty())
    {
        stageDAO.LoadData(device.GetResources(), worldId, stagesData);
    }
    if (specialMissionTextAsset)
    {
        LoadData(*specialMissionTextAsset);
    }
    if (StorageManager* store = StorageManager::Instance())
    {
        store->SetStageCatalogue(this);
    }
}

void StageDataManager::OnStart()
{
    // The save store may have been created after this manager within the same scene.
    if (StorageManager* store = StorageManager::Instance(); store != nullptr && Instance() == this)
    {
        store->SetStageCatalogue(this);
    }
}

const StageDO* StageDataManager::FindStage(std::string_view stageId) const
{
    auto found = stagesData.find(stageId);
    return found == stagesData.end() ? nullptr : &found->second;
}

std::vector<FLAG_TYPE> StageDataManager::GetFlagsAtStage(std::string_view stageId) const
{
    const StageDO* stage = FindStage(stageId);
    if (stage == nullptr)
    {
        Log::Error("Stage ", stageId, " is not in the catalogue of world ", worldId, "; it has no flags");
        return {};
    }
    for (const RoundDO& round : stage->FlagsRounds())
    {
        Log::Debug("Flags in round: ", round.Flags().size());
    }
    return stageDAO.GetFlagsAtStage(*stage);
}

// Compares counts, not the flags themselves: if the previous mission has 12 flags, 12 completed
// ones open this mission and 11 do not. An id missing from the list gives false.
bool StageDataManager::HasCompletePreviousMission(std::string_view missionId) const
{
    const StorageManager* store = StorageManager::Instance();
    for (const SpecialMissionsMapDO& mission : specialMissionMapData)
    {
        if (mission.LevelId() != missionId)
        {
            continue;
        }
        if (mission.PreviousMissionLevel().empty())
        {
            return true;
        }
        const StageDO* previous = FindStage(mission.PreviousMissionLevel());
        if (previous == nullptr)
        {
            Log::Error("Mission ", missionId, " follows mission ", mission.PreviousMissionLevel(),
                ", which is not in the catalogue; it stays locked");
            continue;
        }
        if (store == nullptr)
        {
            continue;
        }
        const auto* stages = store->WorldStorage().Find(worldId);
        // A mission without a stored result must be ruled out first: its completed list would read
        // as empty and so match a stage that has no flags.
        if (stages == nullptr || !stages->Contains(mission.PreviousMissionLevel()))
        {
            continue;
        }
        const size_t completed = store->GetCompletedFlagsAtLevel(worldId, mission.PreviousMissionLevel()).size();
        if (completed == stageDAO.GetFlagsAtStage(*previous).size())
        {
            return true;
        }
    }
    return false;
}

void StageDataManager::LoadData(std::string_view text)
{
    if (!specialMissionMapData.empty())
    {
        return;
    }
    std::vector<SpecialMissionsMapDO> read;
    std::string error;
    // A failed read is only logged; the entries it did deliver are still added below.
    if (!JsonClassParser::ReadDataFromString(text, read, &error))
    {
        Log::Error("Special mission list cannot be read completely (", error, ")");
    }
    std::set<std::string, std::less<>> seen;
    for (SpecialMissionsMapDO& mission : read)
    {
        if (mission.levelId.empty())
        {
            Log::Error("Special mission list: an entry has an empty levelId; skipped");
            continue;
        }
        // The set holds its own copy of the id, because the entry is moved away below.
        if (!seen.insert(mission.levelId).second)
        {
            Log::Warning("Special mission list: ", mission.levelId, " is listed again; the first entry stays");
            continue;
        }
        specialMissionMapData.push_back(std::move(mission));
    }
}
}
