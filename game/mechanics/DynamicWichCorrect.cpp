/*
 * Supplies the wrong answers for a question whose copies all show the same flag, and runs the
 * clock of a timed stage. CreateWrongCopies gives each wrong slot its own colouring index and
 * records the pair in fakeMapsPending; a pick strikes its pair out, and a continue re-applies
 * those still listed. OnFrame counts timeLeft down and hands over to TimeOut, which ends the stage
 * as a win or a delayed loss.
 */
#include "game/mechanics/DynamicWichCorrect.h"

#include "engine/core/Device.h"
#include "engine/core/Log.h"
#include "game/data/ColorLibrary.h"
#include "game/data/StageDO.h"
#include "game/stage/PaletteWC.h"
#include "game/stage/StageManager.h"
#include "game/stage/TimerUIController.h"

#include <numeric>

namespace pq
{
bool DynamicWichCorrect::CreateWrongCopies(PaletteWC& palette, const Flag& correct, const std::vector<size_t>& slots)
{
    fakeMapsPending.clear();
    const int available = static_cast<int>(correct.FakeMaps().size());
    std::vector<int> colourings;
    // The two-answer palette draws one colouring from the whole set. Otherwise the first ones are
    // taken, as many as there are slots: with five prepared and three slots, indices 0, 1 and 2
    // are used.
    if (Stage().Palette() == PALETTE_TYPE::PaletteWC2)
    {
        if (available > 0)
        {
            colourings.push_back(GetDevice().GetRandom().Range(0, available));
        }
    }
    else if (available >= static_cast<int>(slots.size()))
    {
        colourings.resize(slots.size());
        std::iota(colourings.begin(), colourings.end(), 0);
    }
    // Checked before the first copy is made, so too few colourings leave no half-filled palette
    // behind.
    if (colourings.size() < slots.size())
    {
        Log::Error("Flag ", EnumName(correct.flagType), " has ", available, " wrong colourings for ", slots.size(), " wrong answers");
        return false;
    }
    // Without the shuffle, colouring 0 would sit in the first wrong slot in every question of the
    // larger palette.
    GetDevice().GetRandom().Shuffle(colourings);
    for (size_t k = 0; k < slots.size(); ++k)
    {
        Flag* copy = CreateCopy(palette, slots[k], correct.flagType);
        if (copy == nullptr)
        {
            return false;
        }
        copy->SetupFlagForWichCorrectDynamic(colourings[k]);
        fakeMapsPending.emplace_back(copy, colourings[k]);
        BindWrongAnswer(palette, slots[k], copy);
    }
    return true;
}

void DynamicWichCorrect::OnCopyPicked(Flag& picked)
{
    // Also drops entries whose copy no longer exists, so the list holds only live copies after a
    // pick.
    std::erase_if(fakeMapsPending, [&picked](const auto& entry) { return entry.first.Get() == &picked || entry.first.Get() == nullptr; });
}

Color DynamicWichCorrect::HintColor() const
{
    const ColorLibrary* library = ColorLibrary::Instance();
    return library != nullptr && library->greyScale.size() > 3 ? library->greyScale[3] : Color{128, 128, 128, 255};
}

void DynamicWichCorrect::RecolourCopiesForContinue()
{
    for (const auto& [copy, colouring] : fakeMapsPending)
    {
        if (Flag* flag = copy.Get())
        {
            flag->SetupFlagForWichCorrectDynamic(colouring);
        }
    }
}

void DynamicWichCorrect::ChooseRetryFlags()
{
    fakeMapsPending.clear();
    const std::vector<RoundDO>& rounds = Stage().FlagsRounds();
    flagsLeft = rounds.empty() ? std::vector<FLAG_TYPE>{} : rounds.front().Flags();
}

void DynamicWichCorrect::OnFrame()
{
    if (gameState != GAME_STATE::Playing || !timeMode || Stage().LoseCondiditon().Condition() != LOSECONDITION::Time)
    {
        return;
    }
    // Runs below zero on the last frame, which is why the display is clamped: 0.01 s left and a
    // 0.016 s frame give -0.006, shown as 0.
    timeLeft -= static_cast<float>(GetDevice().DeltaTime());
    if (StageManager* manager = GetStageManager())
    {
        if (TimerUIController* timer = manager->timeUIController.Get())
        {
            timer->SetupTime(std::max(timeLeft, 0.0f));
        }
    }
    if (timeLeft <= 0)
    {
        TimeOut();
    }
}

void DynamicWichCorrect::TimeOut()
{
    if (Flag* correct = CurrentFlag(); correct != nullptr && correct->GetNode().ActiveInHierarchy())
    {
        correct->SetupAllColorsAfterFail();
    }
    for (const Handle<Flag>& fake : fakeFlags)
    {
        if (Flag* copy = fake.Get(); copy != nullptr && copy->GetNode().ActiveInHierarchy())
        {
            copy->SetupAllColorsAfterFail();
        }
    }
    if (CheckWin(succesFlagCount))
    {
        // The pending steps go before the win is declared, so a question already scheduled cannot
        // open behind it.
        StopAllRoutines();
        Win();
        return;
    }
    SetGameState(GAME_STATE::WaitingForPopup);
    // Time can run out between a pick and the next question. No flag is in play then, and removing
    // the first of flagsLeft would discard one that was not asked.
    if (FlagInPlay() != nullptr)
    {
        RemoveFirstFlagLeft();
        AddToMemory(CurrentFlag());
        LeavePlay();
    }
    DestroyCurrentPalette();
    // Pending questions, toasts and removals do not happen.
    StopAllRoutines();
    // Scheduled after StopAllRoutines, which would otherwise drop this step with the others and
    // leave the stage waiting.
    LineTimeDelayer([this] { Lose(); }, GetStageManager()->GetLoseWCDelay());
}
}
