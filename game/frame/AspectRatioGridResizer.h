#pragma once

#include "engine/core/Component.h"
#include "game/data/GameEnumerations.h"

namespace pq
{
// Scales its node to 1.2 on the tall band of notched phones; the other bands keep it as it is.
// Its band table knows only the four central values.
class AspectRatioGridResizer : public Component
{
public:
    static SCREENRATIO RatioBand(float width, float height);
    SCREENRATIO GetCurrentAspectRatio() const;

    void OnCreate() override;
};
}
