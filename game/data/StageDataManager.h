#pragma once

#include "engine/core/Component.h"
#include "game/data/SpecialMissionsMapDO.h"
#include "game/data/StageCatalogue.h"
#include "game/data/StageDAO.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pq
{
// The campaign catalogue of the run: the stage records of the world current at its creation, the
// special missions, and the id of the stage to play next. A persistent manager: the first one
// registers and survives scene changes, a later copy removes its node. Records are shared, never
// copied; a caller that changes one for a single play copies it first.
class StageDataManager : public Component, public StageCatalogue
{
public:
    static StageDataManager* Instance();

    void OnCreate() override;
    void OnStart() override;

    const StageRecordTable& StagesData() const { return stagesData; }
    StageRecordTable& StagesData() { return stagesData; }
    const std::vector<SpecialMissionsMapDO>& SpecialMissionMapData() const { return specialMissionMapData; }
    const std::string& CurrentLevelId() const { return currentLevelId; }
    void SetCurrentLevelId(std::string id) { currentLevelId = std::move(id); }

    // The record of a stage id of the loaded world, or null.
    const StageDO* FindStage(std::string_view stageId) const override;
    // An unknown id gives the empty list and is logged.
    std::vector<FLAG_TYPE> GetFlagsAtStage(std::string_view stageId) const;
    bool HasCompletePreviousMission(std::string_view missionId) const;
    // Reads the mission list, only while it is empty.
    void LoadData(std::string_view text);

    // Set with the scene: the JSON array of the special missions.
    std::optional<std::string> specialMissionTextAsset;
    // The start value until a stage button sets it; no stage has this id, so a stage scene
    // entered with it stays idle.
    std::string currentLevelId = "003";

private:
    StageDAO stageDAO;
    StageRecordTable stagesData;
    std::vector<SpecialMissionsMapDO> specialMissionMapData;
    // The world whose stages were loaded; progress is looked up in it.
    std::string worldId;
};
}
