#include "tests/game/mechanics/QuizTestKit.h"

#include "game/data/LocalizationManager.h"
#include "game/stage/HelpController.h"

namespace pq
{
using quiztest::QuizDriver;

namespace
{
class QuizCatalogue : public ::testing::TestWithParam<std::string>
{
};

std::vector<std::string> QuizStages()
{
    return quiztest::ShippedStages({LEVELTYPE::Memory, LEVELTYPE::Question, LEVELTYPE::CapitalOf, LEVELTYPE::CountryOf,
        LEVELTYPE::ContinentOf, LEVELTYPE::WichCorrect, LEVELTYPE::WichFlag});
}
}

// Each stage from its first question to its win, every answer right (tutorial stages with their
// delayed start and texts); the result is saved.
TEST_P(QuizCatalogue, EveryStagePlaysToItsSavedWin)
{
    const std::string id = GetParam();
    GameHarness harness;
    QuizDriver quiz(harness);
    quiz.stage.Start(id);
    ASSERT_TRUE(quiz.PlayAllRight()) << id;
    ASSERT_TRUE(quiz.stage.WaitFor("WinPopup(Clone)")) << id;
    const StageDO& record = quiz.stage.Stage();
    EXPECT_FALSE(harness.Log().Contains("is not built yet")) << id;
    EXPECT_FALSE(harness.Log().Contains("cannot be built")) << id;
    const int targets = static_cast<int>(record.Stars().size());
    EXPECT_EQ(quiz.stage.Store().GetStageStars("w1", id), targets == 3 ? 3 : targets) << id;
    std::set<FLAG_TYPE> played;
    for (const RoundDO& round : record.FlagsRounds())
    {
        played.insert(round.Flags().begin(), round.Flags().end());
    }
    // True-or-false stages complete no flag for the collection, nor does the European Union challenge.
    const size_t completed = record.LevelType() == LEVELTYPE::Question || id == "EuropeanUnion28" ? 0 : played.size();
    EXPECT_EQ(quiz.stage.Store().GetCompletedFlagsAtLevel("w1", id).size(), completed) << id;
}

INSTANTIATE_TEST_SUITE_P(Shipped, QuizCatalogue, ::testing::ValuesIn(QuizStages()),
    [](const ::testing::TestParamInfo<std::string>& stageInfo) { return stageInfo.param; });
}

namespace pq
{
namespace
{
std::string HelpTextUnder(const Handle<Node>& path)
{
    for (const auto& child : path->Children())
    {
        if (const Text* text = child->GetComponentInChildren<Text>(true); text != nullptr && !child->DestroyQueued())
        {
            return text->text;
        }
    }
    return {};
}
}

// The tutorial stages of these mechanics: the tutorial's text shows at the start, the mechanic
// comes after its delay, and the stage then plays as any other.
TEST(QuizTutorials, TutorialStagesShowTheirTextAndAttachAfterTheirDelay)
{
    const struct
    {
        const char* id;
        double attachDelay;
        LOCALIZED_TEXT text;
    } cases[] = {{"w1s2", 5, LOCALIZED_TEXT::tut2Step1}, {"w1s5b", 4, LOCALIZED_TEXT::tut5Step1},
        {"w1s12b", 4, LOCALIZED_TEXT::tut11Step1}, {"w1s17", 5, LOCALIZED_TEXT::tut13Step1}, {"w1s32", 4, LOCALIZED_TEXT::tut17Step1},
        {"w1s44", 4, LOCALIZED_TEXT::tut18Step1}};
    for (const auto& c : cases)
    {
        GameHarness harness;
        QuizDriver quiz(harness);
        quiz.stage.Start(c.id);
        harness.RunFor(0.5);
        HelpController* help = harness.FindComponent<HelpController>();
        ASSERT_NE(help, nullptr) << c.id;
        EXPECT_EQ(HelpTextUnder(help->middleHelpPath), LocalizationManager::Instance()->GetLocalizedValue(c.text)) << c.id;
        harness.RunFor(c.attachDelay - 0.8);
        EXPECT_EQ(quiz.Mechanic(), nullptr) << c.id << " attaches its mechanic after its delay";
        harness.RunFor(0.5);
        ASSERT_NE(quiz.Mechanic(), nullptr) << c.id;
        if (std::string_view(c.id) == "w1s2")
        {
            // Once play begins, the lives are pointed at.
            ASSERT_TRUE(quiz.WaitForQuestion()) << c.id;
            harness.Step(2);
            EXPECT_EQ(HelpTextUnder(help->topHelpPath), LocalizationManager::Instance()->GetLocalizedValue(LOCALIZED_TEXT::tut2Step2));
        }
        ASSERT_TRUE(quiz.PlayAllRight()) << c.id;
        EXPECT_TRUE(quiz.stage.WaitFor("WinPopup(Clone)")) << c.id;
    }
}
}
