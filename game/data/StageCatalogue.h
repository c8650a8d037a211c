#pragma once

#include "game/data/StageDO.h"

#include <string_view>

namespace pq
{
// What the save store needs of the stage catalogue of the current world: the record of a stage
// id, or null when the catalogue has none. The catalogue manager implements it and hands itself
// to the store when it is created (StorageManager::SetStageCatalogue).
class StageCatalogue
{
public:
    virtual ~StageCatalogue() = default;
    virtual const StageDO* FindStage(std::string_view stageId) const = 0;
};
}
