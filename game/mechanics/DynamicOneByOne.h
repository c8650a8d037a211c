#pragma once

#include "game/mechanics/DynamicRegionPainting.h"

namespace pq
{
class Random;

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
    // The palette of one colour drawn from `needed` for `buttons` buttons: that colour among
    // decoys that no other entry of `needed` shows. The drawn entry leaves `needed`, and the first
    // region still waiting for that colour becomes the flag's hint target. Empty when `needed` is.
    static std::vector<Color> OneColorPalette(Flag& flag, std::vector<Color>& needed, int buttons, Random& random);

protected:
    bool StartsBlack() const override { return false; }
    const ColorMapping* HintRegion() const override;
    bool NewPaletteForgetsRocket() const override { return true; }
    bool FailsToHighlight() const override { return false; }
    void ShowFlagForContinue(Flag& flag) override;
    bool IsRocketTarget(Color color) const override;
};
}
