#pragma once

#include "game/mechanics/DynamicDataButton.h"
#include "game/mechanics/DynamicMemory.h"
#include "game/mechanics/DynamicPickFlag.h"
#include "game/mechanics/DynamicQuestion.h"
#include "game/stage/PaletteQuestion.h"
#include "game/stage/PaletteWC.h"
#include "tests/game/stage/StageTestKit.h"

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>

namespace pq::quiztest
{
// Shipped stages of world 1 whose level type is one of `levelTypes`, by id.
inline std::vector<std::string> ShippedStages(const std::set<LEVELTYPE>& levelTypes)
{
    return stagetest::ShippedStageIds(levelTypes);
}

// A fixture stage of one of the quiz types: the flags given, star targets, a lose rule.
inline StageDO QuizStage(std::string id, LEVELTYPE levelType, PALETTE_TYPE palette, std::vector<FLAG_TYPE> flags,
    std::vector<int> targets, LoseCondition rule)
{
    StageDO stage = stagetest::FixtureStage(std::move(id), 0, std::move(targets), rule.AmountCondition());
    stage.levelType = levelType;
    stage.palette = palette;
    stage.flagsRounds = {RoundDO{}};
    stage.flagsRounds[0].flags = std::move(flags);
    stage.loseCondition = rule;
    return stage;
}

// Plays the quiz and memory mechanics as a player would: taps on answers, colours and regions.
class QuizDriver
{
public:
    explicit QuizDriver(GameHarness& harness) : harness(harness), stage(harness) {}

    Dynamic* Mechanic() const { return stage.Manager().StageDynamic(); }
    template <class T>
    T* As() const
    {
        return dynamic_cast<T*>(Mechanic());
    }

    // Waits until a question (or a flag to repaint) is in play and takes taps.
    bool WaitForQuestion(double seconds = 20)
    {
        return harness.RunUntil(
            [&] {
                const Dynamic* mechanic = Mechanic();
                return mechanic != nullptr && mechanic->GameState() == GAME_STATE::Playing && mechanic->FlagInPlay() != nullptr &&
                    mechanic->CurrentPalette() != nullptr;
            },
            seconds);
    }

    Node* CorrectButton() const
    {
        if (const auto* pick = As<DynamicPickFlag>())
        {
            return pick->correctButton.Get();
        }
        if (const auto* data = As<DynamicDataButton>())
        {
            return data->correctButton.Get();
        }
        if (const auto* question = As<DynamicQuestion>())
        {
            const bool isTrue = question->questionData.Questions()[question->randomIndex].IsCorrect();
            return question->CurrentPalette()->colorButtons[isTrue ? 0 : 1].Get();
        }
        return nullptr;
    }

    // The first answer that is wrong and still takes taps.
    Node* WrongButton() const
    {
        const Palette* palette = Mechanic()->CurrentPalette();
        const Node* right = CorrectButton();
        for (const Handle<Node>& button : palette->colorButtons)
        {
            const Button* face = button->GetComponent<Button>();
            if (button.Get() != right && face->IsInteractable() && button->ActiveSelf())
            {
                return button.Get();
            }
        }
        return nullptr;
    }

    // Repaints every region of the memory flag in play that is not painted yet.
    void RepaintMemoryFlag()
    {
        DynamicMemory* memory = As<DynamicMemory>();
        Flag* flag = memory->FlagInPlay();
        ASSERT_NE(flag, nullptr);
        const std::vector<ColorMapping> regions = flag->ColorMap();
        const Handle<Flag> watched(flag);
        for (const ColorMapping& region : regions)
        {
            if (!watched || region.targetedColor == region.color)
            {
                continue;
            }
            ASSERT_TRUE(PickColour(region.color)) << "the palette offers every colour of the flag";
            harness.TouchWorld(region.image->GetNode().Child("Anchor")->WorldPosition());
        }
    }

    bool PickColour(Color color)
    {
        const Palette* palette = Mechanic()->CurrentPalette();
        for (size_t i = 0; palette != nullptr && i < palette->colorButtons.size(); ++i)
        {
            if (palette->ButtonImageAt(i)->color == color)
            {
                return harness.Tap(palette->colorButtons[i].Get());
            }
        }
        return false;
    }

    // Answers the question in play right (or repaints the memory flag).
    void AnswerRight()
    {
        if (As<DynamicMemory>() != nullptr)
        {
            RepaintMemoryFlag();
            return;
        }
        Node* button = CorrectButton();
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(harness.Tap(button));
    }

    void AnswerWrong()
    {
        Node* button = WrongButton();
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(harness.Tap(button));
    }

    // Every question answered right until the run ends; false when play stalled.
    bool PlayAllRight()
    {
        for (int guard = 0; guard < 200; ++guard)
        {
            if (harness.Find("WinPopup(Clone)") != nullptr || harness.Find("LosePopup(Clone)") != nullptr)
            {
                return true;
            }
            if (!WaitForQuestion())
            {
                return harness.RunUntil([&] { return harness.Find("WinPopup(Clone)") != nullptr; }, 10);
            }
            AnswerRight();
            if (::testing::Test::HasFatalFailure())
            {
                return false;
            }
        }
        return false;
    }

    // Live palettes of the scene, not counting those on their way out.
    size_t LivePalettes() const
    {
        size_t count = 0;
        for (const Palette* palette : harness.GetDevice().FindObjectsOfType<Palette>(true))
        {
            count += palette->GetNode().DestroyQueued() ? 0 : 1;
        }
        return count;
    }

    GameHarness& harness;
    stagetest::StageDriver stage;
};
}
