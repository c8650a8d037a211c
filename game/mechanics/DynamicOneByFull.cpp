/*
 * Runs a flag one highlighted region at a time. SelectRandomZone draws a region that is not yet
 * right, opens its colliders, gives it the highlight colour and stores its index. That index is
 * the shared state: HintRegion turns it back into a region, and both the palette and the rocket
 * rule start from there. A zone therefore has to be selected before SetupPaletteColors runs, or
 * the palette is built for the previous index.
 */
#include "game/mechanics/DynamicOneByFull.h"

#include "engine/core/Device.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "game/data/ColorLibrary.h"
#include "game/data/StageDO.h"
#include "game/stage/Flag.h"
#include "game/stage/Palette.h"
#include "game/stage/StageManager.h"

#include <algorithm>

namespace pq
{
namespace
{
constexpr double zoneMarkerLifetime = 5.0;
}

std::optional<size_t> DynamicOneByFull::DrawOpenRegion(const Flag& flag, Random& random)
{
    std::vector<size_t> open;
    for (size_t i = 0; i < flag.ColorMap().size(); ++i)
    {
        const ColorMapping& region = flag.ColorMap()[i];
        // A region is open while the colour it shows differs from its own, so a wrongly painted
        // region counts the same as an untouched one.
        if (region.targetedColor != region.color)
        {
            open.push_back(i);
        }
    }
    if (open.empty())
    {
        return std::nullopt;
    }
    // The draw picks a position in the list of open regions, which maps back to the colour map:
    // with open regions {1, 4}, a draw of 1 gives region 4.
    return open[static_cast<size_t>(random.Range(0, static_cast<int>(open.size())))];
}

ColorFakeMap DynamicOneByFull::HighlightRegion(Flag& flag, ColorMapping& region)
{
    const ColorLibrary* library = ColorLibrary::Instance();
    const Color highlight = library != nullptr ? library->selectedZoneColor : Color::White();
    flag.EnableColliders(region.image.Get());
    flag.SetupColor(region.image.Get(), highlight);
    return ColorFakeMap{region.image, highlight};
}

void DynamicOneByFull::SelectRandomZone()
{
    Flag* flag = FlagInPlay();
    if (flag == nullptr)
    {
        return;
    }
    const std::optional<size_t> index = DrawOpenRegion(*flag, GetDevice().GetRandom());
    // With no open region the stored index and highlight stay as the last selection left them.
    if (!index)
    {
        Log::Error("Flag \"", flag->FlagData().Name(), "\" has no region left to highlight");
        return;
    }
    ColorMapping& region = flag->ColorMap()[*index];
    highLightedMap = HighlightRegion(*flag, region);
    // The marker is optional. Without a stage controller or a target point the region is still
    // selected below.
    if (StageManager* manager = GetStageManager(); manager != nullptr && region.target3d)
    {
        if (Node* marker = GetDevice().Instantiate(manager->targetedZoneTemplate, manager->mainCanvas.Get()))
        {
            marker->SetWorldPosition(region.target3d->WorldPosition());
            GetDevice().Destroy(marker, zoneMarkerLifetime);
        }
    }
    currentRandomIndexZone = static_cast<int>(*index);
}

bool DynamicOneByFull::InludeExcludeColors(Color color) const
{
    const Flag* flag = FlagInPlay();
    return flag != nullptr && InludeExcludeColors(*flag, color);
}

bool DynamicOneByFull::InludeExcludeColors(const Flag& flag, Color color)
{
    return std::any_of(flag.ColorMap().begin(), flag.ColorMap().end(),
        [color](const ColorMapping& region) { return region.targetedColor == color; });
}

void DynamicOneByFull::SetupPaletteColors()
{
    Palette* palette = PaletteInPlay();
    const ColorMapping* zone = HintRegion();
    if (palette == nullptr || zone == nullptr)
    {
        return;
    }
    // FlagInPlay needs no second null check here, because HintRegion returns a region only when a
    // flag is in play.
    paletteColors = ZonePalette(*FlagInPlay(), *zone, flagColors, palette->colorButtons.size());
    BindPaletteColors();
}

std::vector<Color> DynamicOneByFull::ZonePalette(const Flag& flag, const ColorMapping& zone, const std::vector<Color>& flagColors,
    size_t buttons)
{
    std::vector<Color> excluded;
    for (Color color : zone.excludedColors)
    {
        // A colour the zone excludes counts only while some region of the flag shows it.
        if (InludeExcludeColors(flag, color))
        {
            excluded.push_back(color);
        }
    }
    excluded.insert(excluded.end(), flag.ColorsExceptions().begin(), flag.ColorsExceptions().end());
    // The zone's colour goes in before the filter below, so an exclusion cannot remove it. The
    // filter also drops repeats: zone red, flag colours {red, blue, blue, green} and green
    // excluded give {red, blue}.
    std::vector<Color> included{zone.color};
    for (Color color : flagColors)
    {
        if (!Contains(included, color) && !Contains(excluded, color))
        {
            included.push_back(color);
        }
    }
    if (included.size() > buttons)
    {
        // More allowed colours than buttons: the highlighted region's colour, first, always stays.
        Log::Info("Flag \"", flag.FlagData().Name(), "\" allows ", included.size(), " colours on a palette of ", buttons,
            "; the palette keeps the highlighted region's colour and the first others");
        included.resize(buttons);
    }
    if (const ColorLibrary* library = ColorLibrary::Instance())
    {
        return library->GenerateListOfColors(static_cast<int>(buttons), included, excluded);
    }
    Log::Error("No colour library; the palette offers the flag's own colours only");
    return included;
}

const ColorMapping* DynamicOneByFull::HintRegion() const
{
    const Flag* flag = FlagInPlay();
    // The index outlives the flag it was drawn for, so it is checked against the regions of the
    // flag now in play.
    if (flag == nullptr || currentRandomIndexZone < 0 || static_cast<size_t>(currentRandomIndexZone) >= flag->ColorMap().size())
    {
        return nullptr;
    }
    return &flag->ColorMap()[static_cast<size_t>(currentRandomIndexZone)];
}

bool DynamicOneByFull::IsRocketTarget(Color color) const
{
    const ColorMapping* zone = HintRegion();
    return zone != nullptr && color != zone->color;
}

void DynamicOneByFull::ShowFlagForContinue(Flag& flag)
{
    // The start colours go on first, then the flag gets the image and highlight colour stored by
    // the last selection.
    flag.SetupStartColor(true);
    flag.SetupFlagForContinueOneByFull(highLightedMap);
}

bool DynamicOneByFull::PreLoseAvaiable() const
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
    // The division rounds down: a first target of 5 asks for 2 finished flags, a target of 1 for
    // none.
    return reachable > 0 && succesFlagCount >= targets[0].TargetStar() / 2;
}
}
