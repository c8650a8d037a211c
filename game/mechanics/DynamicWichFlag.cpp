/*
 * Builds questions whose wrong answers are different flags. FlagsOfNextQuestion draws them early
 * and stores them with the flag they belong to; CreateWrongCopies uses that stored draw if it
 * still fits the question and draws afresh if not. Both go through DrawOtherFlags, so the same
 * exclusions hold either way.
 */
#include "game/mechanics/DynamicWichFlag.h"

#include "engine/core/Device.h"
#include "engine/core/Log.h"
#include "game/data/ColorLibrary.h"
#include "game/data/LocalizationManager.h"
#include "game/data/StageDO.h"
#include "game/mechanics/QuizDraw.h"
#include "game/stage/PaletteWC.h"

#include <algorithm>

namespace pq
{
std::vector<FLAG_TYPE> DynamicWichFlag::DrawOtherFlags(FLAG_TYPE named, size_t count) const
{
    const LocalizationManager* localization = LocalizationManager::Instance();
    if (localization == nullptr)
    {
        Log::Error("No flag data to draw other flags from");
        return {};
    }
    // Can return fewer flags than asked for when the candidates run short; CreateWrongCopies
    // checks the size before it uses them.
    return QuizDraw::DrawDistinct(QuizDraw::OtherFlags(named, flagsLeft, *localization), count, GetDevice().GetRandom());
}

std::vector<FLAG_TYPE> DynamicWichFlag::FlagsOfNextQuestion()
{
    drawnAhead.clear();
    if (flagsLeft.empty())
    {
        return {};
    }
    drawnFor = flagsLeft.front();
    // One other flag for the two-answer palette, three otherwise, so the returned list has two or
    // four flags when enough candidates exist, with the named one in front.
    drawnAhead = DrawOtherFlags(drawnFor, Stage().Palette() == PALETTE_TYPE::PaletteWC2 ? 1 : 3);
    std::vector<FLAG_TYPE> shown = drawnAhead;
    shown.insert(shown.begin(), drawnFor);
    return shown;
}

bool DynamicWichFlag::CreateWrongCopies(PaletteWC& palette, const Flag& correct, const std::vector<size_t>& slots)
{
    // The flags drawn ahead serve while none of them has become one still to ask.
    const bool ahead = drawnFor == correct.flagType && drawnAhead.size() == slots.size() &&
        std::none_of(drawnAhead.begin(), drawnAhead.end(),
            [this](FLAG_TYPE flag) { return std::find(flagsLeft.begin(), flagsLeft.end(), flag) != flagsLeft.end(); });
    // The stored draw is copied here, so clearing it on the next line does not touch the answers
    // in use. The clearing makes each draw serve one question at most.
    const std::vector<FLAG_TYPE> others = ahead ? drawnAhead : DrawOtherFlags(correct.flagType, slots.size());
    drawnAhead.clear();
    // Precedes the first CreateCopy, so a shortage fails without leaving some answers built.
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

// No record per copy is needed: each one simply gets its true colours back, and copies already
// gone are skipped.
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
