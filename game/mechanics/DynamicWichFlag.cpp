#include "game/mechanics/DynamicWichFlag.h"

#include "engine/core/Device.h"
#include "engine/core/Log.h"
#include "game/data/ColorLibrary.h"
#include "game/data/LocalizationManager.h"
#include "game/data/StageDO.h"
#include "game/mechanics/QuizDraw.h"
#include "game/stage/PaletteWC.h"

namespace pq
{
bool DynamicWichFlag::CreateWrongCopies(PaletteWC& palette, const Flag& correct, const std::vector<size_t>& slots)
{
    const LocalizationManager* localization = LocalizationManager::Instance();
    if (localization == nullptr)
    {
        Log::Error("No flag data to draw other flags from");
        return false;
    }
    const std::vector<FLAG_TYPE> others =
        QuizDraw::DrawDistinct(QuizDraw::OtherFlags(correct.flagType, flagsLeft, *localization), slots.size(), GetDevice().GetRandom());
    if (others.size() < slots.size())
    {
        Log::Error("Only ", others.size(), " other flags can stand beside ", EnumName(correct.flagType), " for ", slots.size(), " answers");
        return false;
    }
    for (size_t k = 0; k < slots.size(); ++k)
    {
        Flag* copy = CreateCopy(palette, slots[k], others[k]);
        if (copy == nullptr)
        {
            return false;
        }
        copy->SetupCorrectColor();
        BindWrongAnswer(palette, slots[k], copy);
    }
    return true;
}

Color DynamicWichFlag::HintColor() const
{
    const ColorLibrary* library = ColorLibrary::Instance();
    return library != nullptr && !library->greyScale.empty() ? library->greyScale[0] : Color{128, 128, 128, 255};
}

void DynamicWichFlag::RecolourCopiesForContinue()
{
    for (const Handle<Flag>& fake : fakeFlags)
    {
        if (Flag* copy = fake.Get())
        {
            copy->SetupCorrectColor();
        }
    }
}
}
