#pragma once

#include "engine/core/Component.h"
#include "game/data/CustomFlagDAO.h"
#include "game/data/DataDAO.h"
#include "game/data/PaintedFlag.h"
#include "game/data/StageCatalogue.h"
#include "game/data/StatDAO.h"
#include "game/data/StoredSettings.h"

#include <concepts>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace pq
{
// The game's single save store: a persistent manager that reads the three save files once at
// creation, holds their records for the run, answers the progress questions and rewrites one
// whole file after each change (the league best scores go to the stored settings). Every write
// finishes within the call; SavingGame is true only while one is announced or under way and is
// cleared on every path of the operations that write the main file. A file that is missing or
// damaged gives fresh values for what it held, never a failed start.
class StorageManager : public Component
{
public:
    static StorageManager* Instance();

    void OnCreate() override;
    void OnStart() override;

    // The catalogue of the current world, for the opening tests. It is held by a handle, so it
    // reads as absent once its manager is gone.
    template <class T>
        requires std::derived_from<T, Component> && std::derived_from<T, StageCatalogue>
    void SetStageCatalogue(T* manager)
    {
        stageCatalogue = Handle<Component>(manager);
    }

    // Accessors. The tables and records are the store's own; callers only read them.
    const WorldTable& WorldStorage() const { return worldStorage; }
    const FlagTable& FlagsStorage() const { return flagsStorage; }
    const ItemStorageDO& ItemStorage() const { return itemStorageDO; }
    const CustomFlagDO& CustomFlag() const { return customFlagDO; }
    const SaveDataDO& SaveMetaData() const { return saveMetaData; }
    bool GameShared() const { return itemStorageDO.gameShared; }
    bool SavingGame() const { return savingGame; }
    void SetSavingGame(bool value) { savingGame = value; }
    // The campaign and the multiplayer booster packs count as owned.
    bool WorldBoosters() const { return true; }
    bool MultiBoosters() const { return true; }

    // The player's statistics for the run; the online match applies its changes with
    // Stats::AddPlayerStats and then calls SavePlayerStats.
    Stats userStats;

    // Queries; a world or stage without a stored result answers as nothing stored.
    const std::vector<FLAG_TYPE>& GetCompletedFlagsAtLevel(std::string_view worldId, std::string_view stageId) const;
    const std::vector<FLAG_TYPE>& GetFailedFlagsAtLevel(std::string_view worldId, std::string_view stageId) const;
    int GetWorldStars(std::string_view worldId) const;
    int GetStageStars(std::string_view worldId, std::string_view stageId) const;
    bool HasCompletePreviousLevel(std::string_view worldId, const std::vector<std::string>& stageIds) const;
    bool HasCompleteLevel(std::string_view worldId, std::string_view stageId) const;
    int GetLeaderboardScore(std::string_view stageId) const;
    bool IsEqualFlag(const PaintedFlag* flag) const;
    static FLAG_TYPE GetConvertedFlagType(FLAG_TYPE flag);
    static PREFSKEYS LeagueKey(std::string_view stageId);

    // Updates.
    void SaveWorldData(const std::string& worldId, const std::string& stageId, int stars, int score,
        const std::vector<FLAG_TYPE>& completedFlags, const std::vector<FLAG_TYPE>& viewedFlags);
    // Held in memory until the SaveWorldData that follows writes them.
    void PrepareAdquiredFlagsForSave(const std::vector<FLAG_TYPE>& flags);
    void SaveUserFlagsData(const std::vector<FLAG_TYPE>& flags);
    void AddFlagAndSave(FLAG_TYPE flag);
    // Callers spend a coin only when one is held.
    void RemoveCoin();
    // Callers give the share reward only while GameShared is false.
    void SetupGameShared();
    void SaveLeaderboardScore(std::string_view stageId, int score);
    void SaveCustomFlag(const PaintedFlag& flag);
    void SavePlayerStats();

    // The correction of stage "w1s43" that old saves need; run at scene start, it reaches the
    // file with the next write of the world progress.
    void RepairKnownFaults();

private:
    // Clears the saving flag when the operation ends, whatever path it takes.
    class SavingScope
    {
    public:
        SavingScope(StorageManager& owner, bool announce) : store(owner)
        {
            if (announce)
            {
                store.savingGame = true;
            }
        }
        ~SavingScope() { store.savingGame = false; }
        SavingScope(const SavingScope&) = delete;
        SavingScope& operator=(const SavingScope&) = delete;

    private:
        StorageManager& store;
    };

    const StageStorageDO* FindStage(std::string_view worldId, std::string_view stageId) const;
    const StageDO* FindCatalogueStage(std::string_view stageId) const;
    bool AddToCollection(FLAG_TYPE flag);
    void LoadAll();

    SaveDataDO saveMetaData;
    std::unique_ptr<DataDAO> dataDAO;
    WorldTable worldStorage;
    FlagTable flagsStorage;
    ItemStorageDO itemStorageDO;
    CustomFlagDO customFlagDO;
    std::unique_ptr<CustomFlagDAO> customFlagDAO;
    std::unique_ptr<StatDAO> statsDAO;
    bool savingGame = false;
    Handle<Component> stageCatalogue;
};
}
