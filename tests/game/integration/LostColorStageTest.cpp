/*
 * Plays stage w1s5 in the harness through StageDriver, once to a win and once to a loss, and
 * checks what each leaves in the store and on screen. Both tests copy the drawn flag order before
 * playing, then use it as the expected result, so they don't depend on a particular shuffle. The
 * saved results are read only after the end popup has appeared.
 */
#include "tests/game/stage/StageTestKit.h"

#include "game/data/RewardManager.h"
#include "game/stage/LifesUIController.h"

#include <filesystem>

namespace pq
{
using stagetest::StageDriver;

// Every flag of a real stage of the catalogue, painted as a player would, to the win popup.
TEST(LostColorStage, PlayedFromTheFirstFlagToTheWinIsSavedWithItsStarsAndFlags)
{
    GameHarness harness;
    StageDriver stage(harness);
    stage.Start("w1s5");
    ASSERT_NE(stage.Mechanic(), nullptr);
    // The stage shuffles its flags; the attempt plays them in the order drawn.
    const std::vector<FLAG_TYPE> flags = stage.Mechanic()->FlagsLeft();
    std::vector<FLAG_TYPE> recorded = stage.Stage().FlagsRounds().front().Flags();
    // Order is ignored but length and repeats count, so a flag dropped or drawn twice by the
    // shuffle would fail.
    EXPECT_TRUE(std::is_permutation(flags.begin(), flags.end(), recorded.begin(), recorded.end()));
    EXPECT_EQ(stage.ActiveFlags(), 1u);

    for (size_t i = 0; i < flags.size(); ++i)
    {
        // Stops the test at the first flag out of order, before a wrong one is played.
        ASSERT_EQ(stage.CurrentFlag()->flagType, flags[i]) << "flag " << i;
        stage.PlayFlag(true);
    }
    EXPECT_EQ(stage.Mechanic()->SuccesFlagCount(), 6);
    EXPECT_EQ(stage.Mechanic()->Stars(), 3);
    ASSERT_TRUE(stage.WaitFor("WinPopup(Clone)"));
    // Gives the popup time to bring in its stars, which arrive one by one, before they are looked
    // up.
    harness.RunFor(1.5);

    EXPECT_EQ(stage.Store().GetStageStars("w1", "w1s5"), 3);
    // The saved list must match in order too, not just in content.
    EXPECT_EQ(stage.Store().GetCompletedFlagsAtLevel("w1", "w1s5"), flags);
    for (FLAG_TYPE flag : flags)
    {
        EXPECT_TRUE(stage.Store().FlagsStorage().Contains(EnumName(flag))) << EnumName(flag) << " joins the collection";
    }
    EXPECT_TRUE(std::filesystem::exists(harness.DataDir() / "dat" / "dat.json"));
    // The win shows three stars one after another, the mini flags of the attempt in colour.
    EXPECT_TRUE(harness.Find("WinPopup(Clone)/PopupBg/StarsGroup/Star3Main/Star3") != nullptr);
    EXPECT_EQ(harness.Find("WinPopup(Clone)/PopupBg/MiniFlagGroup")->ChildCount(), 6u);
    EXPECT_TRUE(harness.Events().Contains("analytics", "Stage 5"));
    EXPECT_TRUE(harness.Events().Contains("achievement", "all stars"));
    EXPECT_TRUE(stage.Manager().fireworks0->ActiveSelf());
}

TEST(LostColorStage, LosingEveryLifeSavesTheAttemptAsLostWithEveryFlagShown)
{
    GameHarness harness;
    StageDriver stage(harness);
    stage.Start("w1s5");
    const std::vector<FLAG_TYPE> flags = stage.Mechanic()->FlagsLeft();
    stage.PlayFlag(true);
    // One right flag and then five wrong ones bring the lives to exactly 0.
    for (int i = 0; i < 5; ++i)
    {
        stage.PlayFlag(false);
    }
    EXPECT_EQ(stage.Mechanic()->Lifes(), 0);
    ASSERT_TRUE(stage.WaitFor("LosePopup(Clone)"));
    EXPECT_EQ(harness.Find("PreLosePopup(Clone)"), nullptr) << "w1s5 lists no extra continue";
    harness.RunFor(0.5);
    EXPECT_EQ(stage.Store().GetStageStars("w1", "w1s5"), 0);
    EXPECT_TRUE(stage.Store().GetCompletedFlagsAtLevel("w1", "w1s5").empty());
    // The failed list holds the whole attempt in drawn order, including the flag painted right,
    // while the completed list stays empty.
    EXPECT_EQ(stage.Store().GetFailedFlagsAtLevel("w1", "w1s5"), flags);
    EXPECT_TRUE(stage.Store().FlagsStorage().Empty()) << "a lost attempt adds nothing to the collection";
    EXPECT_EQ(harness.Find("LosePopup(Clone)/PopupBg/MemoryFlagsGroup")->ChildCount(), flags.size());
}
}
