#pragma once

#include "game/online/ODynamicRegionPainting.h"

namespace pq
{
// The online one-colour mechanic: each flag grey, a palette that offers one colour still needed
// by an unpainted region, drawn at random, among decoys that no unpainted region needs; a new
// palette after each right region. The hint paints the region the offered colour was drawn for;
// the rocket takes a decoy or a colour the flag no longer needs.
class ODynamicOneByOne : public ODynamicRegionPainting
{
public:
    void OnStart() override;
    void SetupPaletteColors() override;

protected:
    bool StartsBlack() const override { return false; }
    const ColorMapping* HintRegion() const override;
    bool NewPaletteForgetsRocket() const override { return true; }
    bool FailsToHighlight() const override { return false; }
    bool IsRocketTarget(Color color) const override;
};
}
