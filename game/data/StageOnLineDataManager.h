#pragma once

#include "game/data/MatchStageDataManager.h"

namespace pq
{
// The catalogue of the online match: the stage records of world "OnLineMultiplayer" and its flag
// difficulty buckets. A persistent manager: the first one registers and survives scene changes,
// a later copy removes its node. The save store must have loaded the collection before it is
// created, since the owned extra flags are added once, at creation.
class StageOnLineDataManager : public MatchStageDataManager
{
public:
    static StageOnLineDataManager* Instance();

    void OnCreate() override;
};
}
