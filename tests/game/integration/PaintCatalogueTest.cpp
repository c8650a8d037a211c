#include "tests/game/stage/StageTestKit.h"

#include "game/data/StoredSettings.h"
#include "game/stage/BoosterButtonUI.h"

#include <fstream>
#include <nlohmann/json.hpp>

namespace pq
{
using stagetest::StageDriver;

namespace
{
// The stages of the shipped catalogue played by the painting mechanics, by id.
std::vector<std::string> PaintStages()
{
    return stagetest::ShippedStageIds({LEVELTYPE::OneByOne, LEVELTYPE::ComboPoints, LEVELTYPE::WichColorIncorrect,
        LEVELTYPE::MultiFlags, LEVELTYPE::OneByFull});
}

class PaintCatalogue : public ::testing::TestWithParam<std::string>
{
};
}

TEST(PaintCatalogueList, HoldsTheNinetyFourStagesOfTheFiveMechanics)
{
    EXPECT_EQ(PaintStages().size(), 94u);
}

// Each stage from its first flag to its win, every flag painted right; the result is saved, and
// a league keeps its score under its own key.
TEST_P(PaintCatalogue, EveryStagePlaysToItsSavedWin)
{
    const std::string id = GetParam();
    GameHarness harness;
    StageDriver stage(harness);
    stage.Start(id);
    if (StageManager::HasFreeBoosterOffer(id))
    {
        // The mechanic, or its pack, comes with the free booster offer the tutorial points to.
        BoosterButtonUI* booster = stage.Manager().hintBooster.Get();
        ASSERT_TRUE(harness.RunUntil([&] { return booster->GetNode().ActiveInHierarchy(); }, 15)) << id;
        ASSERT_TRUE(harness.Tap(&booster->boosterButton->GetNode()));
        ASSERT_TRUE(harness.Tap("FreeBoosterPopup(Clone)/ButtonsGroup/FreeButton"));
        ASSERT_TRUE(harness.RunUntil([&] { return harness.Find("FreeBoosterPopup(Clone)") == nullptr; }, 2));
    }
    ASSERT_TRUE(stage.WaitUntilReady(15)) << id << " starts";
    EXPECT_FALSE(harness.Log().Contains("is not built yet")) << id;
    stage.PlayToTheEnd();
    ASSERT_FALSE(HasFatalFailure()) << id;
    ASSERT_TRUE(stage.WaitFor("WinPopup(Clone)")) << id;
    const StageDO& record = stage.Stage();
    const int targets = static_cast<int>(record.Stars().size());
    EXPECT_EQ(stage.Store().GetStageStars("w1", id), targets == 3 ? 3 : targets) << id;
    size_t flags = 0;
    for (const RoundDO& round : record.FlagsRounds())
    {
        flags += round.Flags().size();
    }
    EXPECT_EQ(stage.Store().GetCompletedFlagsAtLevel("w1", id).size(), flags) << id;
    if (DynamicComboPoints::IsLeague(id))
    {
        const int best = StoredSettings::GetInt(harness.GetDevice().Settings(), StorageManager::LeagueKey(id));
        EXPECT_EQ(best, stage.As<DynamicComboPoints>()->Score()) << id << " keeps its league score";
        EXPECT_GT(best, 0) << id;
    }
}

INSTANTIATE_TEST_SUITE_P(Shipped, PaintCatalogue, ::testing::ValuesIn(PaintStages()),
    [](const ::testing::TestParamInfo<std::string>& stageInfo) { return stageInfo.param; });
}
