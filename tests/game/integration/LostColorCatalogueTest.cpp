#include "tests/game/stage/StageTestKit.h"

#include "game/stage/BoosterButtonUI.h"

#include <fstream>
#include <nlohmann/json.hpp>

namespace pq
{
using stagetest::StageDriver;

namespace
{
// The lost-colour stages of the shipped catalogue, by id.
std::vector<std::string> LostColorStages()
{
    return stagetest::ShippedStageIds({LEVELTYPE::LostColor});
}

class LostColorCatalogue : public ::testing::TestWithParam<std::string>
{
};
}

// Each stage from its first flag to its win, each flag painted right; the result is saved.
TEST_P(LostColorCatalogue, EveryStagePlaysToItsSavedWin)
{
    const std::string id = GetParam();
    GameHarness harness;
    StageDriver stage(harness);
    stage.Start(id);
    if (id == "w1s3")
    {
        // Its mechanic comes with the free booster offer.
        ASSERT_TRUE(harness.Tap(&stage.Manager().rocketBooster->boosterButton->GetNode()));
        ASSERT_TRUE(harness.Tap("FreeBoosterPopup(Clone)/ButtonsGroup/FreeButton"));
        ASSERT_TRUE(harness.RunUntil([&] { return harness.Find("FreeBoosterPopup(Clone)") == nullptr; }, 2));
    }
    ASSERT_NE(stage.Mechanic(), nullptr) << id;
    // The first stage's palette comes with its tutorial.
    ASSERT_TRUE(harness.RunUntil([&] { return stage.CurrentPalette() != nullptr; }, 10)) << id;
    const size_t flags = stage.Mechanic()->FlagsLeft().size();
    for (size_t i = 0; i < flags; ++i)
    {
        stage.PlayFlag(true);
        if (HasFatalFailure())
        {
            return;
        }
    }
    ASSERT_TRUE(stage.WaitFor("WinPopup(Clone)")) << id;
    const int targets = static_cast<int>(stage.Stage().Stars().size());
    EXPECT_EQ(stage.Store().GetStageStars("w1", id), targets == 3 ? 3 : targets) << id;
    EXPECT_EQ(stage.Store().GetCompletedFlagsAtLevel("w1", id).size(), flags) << id;
}

INSTANTIATE_TEST_SUITE_P(Shipped, LostColorCatalogue, ::testing::ValuesIn(LostColorStages()),
    [](const ::testing::TestParamInfo<std::string>& stageInfo) { return stageInfo.param; });
}
