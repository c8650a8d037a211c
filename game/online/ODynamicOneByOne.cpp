#include "game/online/ODynamicOneByOne.h"

#include "engine/core/Device.h"
#include "engine/core/Log.h"
#include "game/mechanics/DynamicOneByOne.h"
#include "game/stage/Flag.h"
#include "game/stage/Palette.h"

namespace pq
{
void ODynamicOneByOne::OnStart()
{
    // The retiring step of the rocket clears the chosen colour again if it became that colour.
    recheckChosenColorOnRocketHit = true;
    ODynamicRegionPainting::OnStart();
}

void ODynamicOneByOne::SetupPaletteColors()
{
    Palette* palette = PaletteInPlay();
    Flag* flag = PaintedFlag();
    if (palette == nullptr || flag == nullptr)
    {
        return;
    }
    // The colours still to offer are those of the regions not yet painted right, so the list
    // never runs dry while the flag is unfinished.
    flagColors.clear();
    for (const ColorMapping& region : flag->ColorMap())
    {
        if (region.targetedColor != region.color)
        {
            flagColors.push_back(region.color);
        }
    }
    paletteColors.clear();
    if (flagColors.empty())
    {
        Log::Error("Online flag \"", flag->FlagData().Name(), "\" has no colour left to offer; its palette stays blank");
    }
    else
    {
        paletteColors = DynamicOneByOne::OneColorPalette(*flag, flagColors, static_cast<int>(palette->colorButtons.size()),
            GetDevice().GetRandom());
    }
    BindPaletteColors();
}

const ColorMapping* ODynamicOneByOne::HintRegion() const
{
    const Flag* flag = PaintedFlag();
    if (flag == nullptr)
    {
        return nullptr;
    }
    const UiImage* target = flag->losedColorImage.Get();
    for (const ColorMapping& region : flag->ColorMap())
    {
        if (region.image.Get() == target)
        {
            return &region;
        }
    }
    return nullptr;
}

bool ODynamicOneByOne::IsRocketTarget(Color color) const
{
    const Flag* flag = PaintedFlag();
    return flag != nullptr && IsColorDone(*flag, color);
}
}
