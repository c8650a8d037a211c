#pragma once

#include "game/online/ODynamicRegionPainting.h"
#include "game/stage/ColorFakeMap.h"

namespace pq
{
// The online one-zone mechanic: each flag in black shades with one highlighted region at a time,
// the only one that takes touches, under a zone marker; the palette offers that region's colour
// with the flag's other colours and decoys. A wrong colour fades back to the highlight. The hint
// paints the highlighted region; the rocket takes any colour but that region's, and remembers
// what it took across palettes. A pirate flag is announced as it is put in.
class ODynamicOneByFull : public ODynamicRegionPainting
{
public:
    static constexpr double zoneMarkerLifetime = 5;

    ColorFakeMap highLightedMap;
    int currentRandomIndexZone = -1;

    void SetupPaletteColors() override;
    void SelectRandomZone();
    // Some region of the flag is painted with this colour now.
    bool InludeExcludeColors(Color color) const;

protected:
    bool StartsBlack() const override { return true; }
    void SelectZone() override { SelectRandomZone(); }
    const ColorMapping* HintRegion() const override;
    bool NewPaletteForgetsRocket() const override { return false; }
    bool FailsToHighlight() const override { return true; }
    void AnnouncePirate(bool flagsWereLeft) override;
    bool IsRocketTarget(Color color) const override;
    void AfterPirateCleared() override;
};
}
