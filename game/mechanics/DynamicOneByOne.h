#pragma once

#include "game/mechanics/DynamicRegionPainting.h"

namespace pq
{
// The one-colour-at-a-time mechanic: a grey flag, and a palette that offers one colour the flag
// still needs, drawn at random, among decoys; a new palette after each right region. The hint
// paints the region that colour was drawn for; the rocket takes a decoy or a colour the flag no
// longer needs.
class DynamicOneByOne : public DynamicRegionPainting
{
public:
    void OnStart() override;
    void SetupPaletteColors() override;
    bool PreLoseAvaiable() const override;

protected:
    bool StartsBlack() const override { return false; }
    const ColorMapping* HintRegion() const override;
    bool NewPaletteForgetsRocket() const override { return true; }
    bool FailsToHighlight() const override { return false; }
    void ShowFlagForContinue(Flag& flag) override;
    bool IsRocketTarget(Color color) const override;
};
}
