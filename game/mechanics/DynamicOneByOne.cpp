/*
 * Offers one needed colour at a time. SetupPaletteColors consumes flagColors: each palette takes
 * one random entry out of the list, and OneColorPalette stores the region waiting for it in the
 * flag's losedColorImage. HintRegion later reads that image back, so the hint follows the palette
 * last built. Once the list is empty, the palette is bound without colours.
 */
#include "game/mechanics/DynamicOneByOne.h"

#include "engine/core/Device.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "game/data/ColorLibrary.h"
#include "game/data/StageDO.h"
#include "game/stage/Flag.h"
#include "game/stage/Palette.h"

#include <algorithm>

namespace pq
{
void DynamicOneByOne::OnStart()
{
    // The retiring step of the rocket clears the chosen colour again if it became that colour.
    recheckChosenColorOnRocketHit = true;
    DynamicPainting::OnStart();
}

void DynamicOneByOne::SetupPaletteColors()
{
    Palette* palette = PaletteInPlay();
    Flag* flag = FlagInPlay();
    if (palette == nullptr || flag == nullptr)
    {
        return;
    }
    paletteColors.clear();
    if (flagColors.empty())
    {
        Log::Error("Flag \"", flag->FlagData().Name(), "\" has no colour left to offer; its palette stays blank");
        BindPaletteColors();
        return;
    }
    // This call shortens flagColors by the colour it offers, so calling it again moves on to
    // another entry.
    paletteColors = OneColorPalette(*flag, flagColors, static_cast<int>(palette->colorButtons.size()), GetDevice().GetRandom());
    BindPaletteColors();
}

std::vector<Color> DynamicOneByOne::OneColorPalette(Flag& flag, std::vector<Color>& needed, int buttons, Random& random)
{
    if (needed.empty())
    {
        return {};
    }
    const size_t drawn = static_cast<size_t>(random.Range(0, static_cast<int>(needed.size())));
    const Color offered = needed[drawn];
    // The hint paints the first region still waiting for the drawn colour.
    for (const ColorMapping& region : flag.ColorMap())
    {
        // The region must want the colour and not show it yet, so the hint skips regions already
        // painted right.
        if (region.color == offered && region.targetedColor != offered)
        {
            flag.losedColorImage = region.image;
            break;
        }
    }
    // One entry goes, not every equal one: drawing red from {red, red, blue} leaves {red, blue}
    // for later palettes.
    needed.erase(needed.begin() + static_cast<std::ptrdiff_t>(drawn));
    std::vector<Color> excluded = flag.ColorsExceptions();
    // The colours still needed join the exclusions, so that a decoy is not a colour some other
    // region waits for.
    excluded.insert(excluded.end(), needed.begin(), needed.end());
    std::vector<Color> colors{offered};
    if (const ColorLibrary* library = ColorLibrary::Instance())
    {
        return library->GenerateListOfColors(buttons, colors, excluded);
    }
    Log::Error("No colour library; the palette offers the needed colour alone");
    return colors;
}

const ColorMapping* DynamicOneByOne::HintRegion() const
{
    const Flag* flag = FlagInPlay();
    if (flag == nullptr || flag->ColorMap().empty())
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
    // When no region carries the target image, the first one stands in, so a flag with regions
    // always yields one.
    return &flag->ColorMap().front();
}

bool DynamicOneByOne::IsRocketTarget(Color color) const
{
    const Flag* flag = FlagInPlay();
    return flag != nullptr && IsColorDone(*flag, color);
}

void DynamicOneByOne::ShowFlagForContinue(Flag& flag)
{
    flag.SetupFlagForContinue();
}

bool DynamicOneByOne::PreLoseAvaiable() const
{
    if (!ListsExtraContinue())
    {
        return false;
    }
    const std::vector<StarDO>& targets = Stage().Stars();
    const int reachable = StarsStillReachable();
    if (targets.empty())
    {
        return reachable > 0;
    }
    // The division comes first and rounds down: a target of 10 gives 3 * 2 = 6, so 7 finished
    // flags are needed, and a target of 3 gives 0, so 1 is enough.
    const bool enoughDone = succesFlagCount > 3 * (targets[0].TargetStar() / 4);
    // With a single target the number done decides alone; with more, some star must also be within
    // reach.
    return targets.size() == 1 ? enoughDone : reachable > 0 && enoughDone;
}
}
