#pragma once

#include "engine/core/Math.h"

namespace pq
{
// What the hint effect's template carries so that the effects service can hand it the hint's
// colour and where its trail starts (the hint button): the stage's hint booster effect
// implements it beside its particle tint.
class HintTrailSetup
{
public:
    virtual ~HintTrailSetup() = default;
    virtual void SetupHintBoosterFx(Color color, Vec2 startTrailPosition) = 0;
};
}
