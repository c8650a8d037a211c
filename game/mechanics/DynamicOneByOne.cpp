#include "game/mechanics/DynamicOneByOne.h"

#include "engine/core/Device.h"
#include "engine/core/Log.h"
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
    const size_t drawn = static_cast<size_t>(GetDevice().GetRandom().Range(0, static_cast<int>(flagColors.size())));
    const Color needed = flagColors[drawn];
    // The hint paints the first region still waiting for the drawn colour.
    for (const ColorMapping& region : flag->ColorMap())
    {
        if (region.color == needed && region.targetedColor != needed)
        {
            flag->losedColorImage = region.image;
            break;
        }
    }
    flagColors.erase(std::find(flagColors.begin(), flagColors.end(), needed));
    std::vector<Color> excluded = flag->ColorsExceptions();
    excluded.insert(excluded.end(), flagColors.begin(), flagColors.end());
    paletteColors = {needed};
    if (const ColorLibrary* library = ColorLibrary::Instance())
    {
        paletteColors = library->GenerateListOfColors(static_cast<int>(palette->colorButtons.size()), paletteColors, excluded);
    }
    else
    {
        Log::Error("No colour library; the palette offers the needed colour alone");
    }
    BindPaletteColors();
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
    const bool enoughDone = succesFlagCount > 3 * (targets[0].TargetStar() / 4);
    return targets.size() == 1 ? enoughDone : reachable > 0 && enoughDone;
}
}
