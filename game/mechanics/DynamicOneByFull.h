#pragma once

#include "game/mechanics/DynamicRegionPainting.h"
#include "game/stage/ColorFakeMap.h"

#include <optional>

namespace pq
{
class Random;

// The one-zone mechanic: a black flag with one highlighted region at a time, the only one that
// takes touches, under a zone marker; the palette offers that region's colour with the flag's
// other colours and decoys, so the player must know which colour goes where. A wrong colour fades
// back to the highlight. The hint paints the highlighted region; the rocket takes any colour but
// the highlighted region's.
class DynamicOneByFull : public DynamicRegionPainting
{
public:
    ColorFakeMap highLightedMap;
    int currentRandomIndexZone = 0;

    void SetupPaletteColors() override;
    bool PreLoseAvaiable() const override;
    void SelectRandomZone();
    // Some region of the flag is painted with this colour now.
    bool InludeExcludeColors(Color color) const;
    static bool InludeExcludeColors(const Flag& flag, Color color);

    // A region not yet painted right, drawn at random; none when every region is.
    static std::optional<size_t> DrawOpenRegion(const Flag& flag, Random& random);
    // The region takes touches alone and shows the highlight colour.
    static ColorFakeMap HighlightRegion(Flag& flag, ColorMapping& region);
    // The palette of `buttons` for the highlighted region: its colour first among the flag's
    // colours that are allowed (cut to fit, that colour always kept), topped up with decoys.
    static std::vector<Color> ZonePalette(const Flag& flag, const ColorMapping& zone, const std::vector<Color>& flagColors,
        size_t buttons);

protected:
    bool StartsBlack() const override { return true; }
    void SelectZone() override { SelectRandomZone(); }
    const ColorMapping* HintRegion() const override;
    bool NewPaletteForgetsRocket() const override { return false; }
    bool FailsToHighlight() const override { return true; }
    void ShowFlagForContinue(Flag& flag) override;
    bool IsRocketTarget(Color color) const override;
};
}
