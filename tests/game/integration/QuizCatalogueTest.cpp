#include "tests/game/mechanics/QuizTestKit.h"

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
