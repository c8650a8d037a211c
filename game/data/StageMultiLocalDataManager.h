#pragma once

#include "game/data/MatchStageDataManager.h"

namespace pq
{
// The catalogue of the local match: the stage records of world "LocalMultiplayer" and its flag
// difficulty buckets. A persistent manager: the first one registers and survives scene changes,
// a later copy removes its node. The save store must have loaded the collection before it is
// created, since the owned extra flags are added once, at creation.
class StageMultiLocalDataManager : public MatchStageDataManager
{
public:
    static StageMultiLocalDataManager* Instance();

    void OnCreate() override;
};
}
