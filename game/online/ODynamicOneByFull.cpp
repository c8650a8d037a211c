/*
 * Picks one open region at random and builds the palette, the hint and the rocket's choice around
 * it. SelectRandomZone stores the region's index, HintRegion turns it back into a region, and the
 * palette and rocket read it from there. A zone must therefore be selected before
 * SetupPaletteColors can do anything. The drawing and colour rules come from the static helpers of
 * DynamicOneByFull.
 */
#include "game/online/ODynamicOneByFull.h"

#include "engine/core/Device.h"
#include "engine/core/Log.h"
#include "game/mechanics/DynamicOneByFull.h"
#include "game/online/OnlineMatchPort.h"
#include "game/stage/Flag.h"
#include "game/stage/Palette.h"
#include "game/stage/StageManagerServices.h"

namespace pq
{
void ODynamicOneByFull::SelectRandomZone()
{
    Flag* flag = PaintedFlag();
    if (flag == nullptr)
    {
        return;
    }
    const std::optional<size_t> index = DynamicOneByFull::DrawOpenRegion(*flag, GetDevice().GetRandom());
    // With no open region the earlier index and highlight are left as they were.
    if (!index)
    {
        Log::Error("Online flag \"", flag->FlagData().Name(), "\" has no region left to highlight");
        return;
    }
    ColorMapping& region = flag->ColorMap()[*index];
    highLightedMap = DynamicOneByFull::HighlightRegion(*flag, region);
    const std::string marker = port->TargetedZoneTemplate();
    // The marker is optional: without a template or a target point the zone is still highlighted
    // and stored.
    if (!marker.empty() && region.target3d)
    {
        if (Node* shown = GetDevice().Instantiate(marker, port->MainCanvas()))
        {
            shown->SetWorldPosition(region.target3d->WorldPosition());
            GetDevice().Destroy(shown, zoneMarkerLifetime);
        }
    }
    currentRandomIndexZone = static_cast<int>(*index);
}

bool ODynamicOneByFull::InludeExcludeColors(Color color) const
{
    const Flag* flag = PaintedFlag();
    return flag != nullptr && DynamicOneByFull::InludeExcludeColors(*flag, color);
}

void ODynamicOneByFull::SetupPaletteColors()
{
    Palette* palette = PaletteInPlay();
    const ColorMapping* zone = HintRegion();
    if (palette == nullptr || zone == nullptr)
    {
        return;
    }
    // A zone exists only with a painted flag, so the flag needs no check of its own.
    paletteColors = DynamicOneByFull::ZonePalette(*PaintedFlag(), *zone, flagColors, palette->colorButtons.size());
    BindPaletteColors();
}

const ColorMapping* ODynamicOneByFull::HintRegion() const
{
    const Flag* flag = PaintedFlag();
    // The index is -1 before the first choice and may outlast its flag: 6 on a flag of four
    // regions gives null.
    if (flag == nullptr || currentRandomIndexZone < 0 || static_cast<size_t>(currentRandomIndexZone) >= flag->ColorMap().size())
    {
        return nullptr;
    }
    return &flag->ColorMap()[static_cast<size_t>(currentRandomIndexZone)];
}

bool ODynamicOneByFull::IsRocketTarget(Color color) const
{
    const ColorMapping* zone = HintRegion();
    // Without a zone no colour is a target, so the rocket cannot take the one that is needed.
    return zone != nullptr && color != zone->color;
}

void ODynamicOneByFull::AnnouncePirate(bool flagsWereLeft)
{
    if (flagsWereLeft)
    {
        GetDevice().Get<StageManagerServices>().PlaySound("pirateAlert");
        return;
    }
    // After the last match flag the alert comes with the pirate flag itself.
    LineTimeDelayer([this] { port->ShowPirateAlert(); }, port->NextFlagDelay());
}

void ODynamicOneByFull::AfterPirateCleared()
{
    port->DestroyWaitingText();
}
}
