#pragma once

#include "engine/core/Component.h"
#include "game/data/DificultMapData.h"
#include "game/data/StageDAO.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pq
{
// What the local and the online match catalogues share: the match's stage records keyed by the
// LEVELTYPE name of their mechanic, and the four flag difficulty buckets, each with the extra flags
// the player owned when the catalogue was created. Loaded once; the records are shared for the
// run, so a match copies a record before changing it for one play.
class MatchStageDataManager : public Component
{
public:
    const StageRecordTable& StagesData() const { return stagesData; }
    // The buckets by FLAG_DIFICULTY value; always four.
    const std::vector<DificultMapData>& dificultMap() const { return dificultMapData; }
    // Replaces the buckets with the ones read from a JSON array of four.
    void LoadData(std::string_view text);

    // Set with the scene: the JSON array of the four buckets.
    std::optional<std::string> dificultyMapTextAsset;

protected:
    // The creation of a registered catalogue: its world's stage records, then the buckets.
    void LoadCatalogue(std::string_view worldId);

private:
    StageDAO stageDAO;
    StageRecordTable stagesData;
    std::vector<DificultMapData> dificultMapData;
};
}
