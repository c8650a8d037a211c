/*
 * Runs the stage scene through StageDriver and checks what StageManager shows and allows: the
 * header, the booster pack, the offers, the toasts and the delays. Tests start a stage by its id,
 * step or run the harness, and then read the manager's fields and the log. Stages with ids such as
 * w1s5 are not added by the tests, while t1 is a record made here and has to be added before it is
 * started. The mechanic that plays the flags is a separate object, which may be absent while the
 * manager already shows the stage.
 */
#include "tests/game/stage/StageTestKit.h"

#include "game/stage/BoosterButtonUI.h"
#include "game/stage/LevelMechanics.h"
#include "game/stage/FreeBoosterPopup.h"
#include "game/stage/LifesUIController.h"
#include "game/stage/TimerUIController.h"

namespace pq
{
using stagetest::FixtureStage;
using stagetest::StageDriver;

namespace
{
class StageManagerTest : public ::testing::Test
{
protected:
    GameHarness harness;
    StageDriver stage{harness};
};
}

TEST_F(StageManagerTest, TheHeaderShowsTheStageNumberItsMechanicItsStarTargetsAndItsLives)
{
    stage.Start("w1s5");
    StageManager& manager = stage.Manager();
    EXPECT_EQ(manager.stageNameText->text, "5");
    EXPECT_EQ(manager.stageDynamicNameText->text, "Missing Colour");
    EXPECT_EQ(manager.star1StarsLeft->text, "4");
    EXPECT_TRUE(manager.star1StarsLeft->GetNode().ActiveSelf());
    EXPECT_FALSE(manager.star2StarsLeft->GetNode().ActiveSelf());
    EXPECT_EQ(manager.lifesUIController->IconCount(), 5u);
    EXPECT_FALSE(manager.timeUIController->GetNode().ActiveSelf()) << "a stage with lives shows no timer";
    EXPECT_TRUE(manager.HasBoosterPack());
    EXPECT_TRUE(manager.rocketBooster->GetNode().ActiveSelf());
    EXPECT_FALSE(manager.hintBooster->GetNode().ActiveSelf()) << "w1s5 lists the rocket only";
    EXPECT_EQ(manager.rocketBooster->boosterCountText->text, "2");
    EXPECT_TRUE(manager.helpController->ActiveSelf());
}

TEST_F(StageManagerTest, AMissionShowsItsNameAndOneStar)
{
    stage.Start("ConoSur");
    StageManager& manager = stage.Manager();
    EXPECT_TRUE(manager.IsMission());
    EXPECT_EQ(manager.stageNameText->text, "");
    EXPECT_TRUE(manager.missionNameText->GetNode().ActiveSelf());
    EXPECT_FALSE(manager.missionNameText->text.empty());
    EXPECT_FALSE(manager.star2Main->ActiveSelf());
    EXPECT_FALSE(manager.star3Main->ActiveSelf());
}

TEST_F(StageManagerTest, AStageWithoutARecordStaysIdle)
{
    stage.Start("nowhere");
    harness.RunFor(1);
    EXPECT_EQ(stage.Manager().StageData(), nullptr);
    EXPECT_EQ(stage.Manager().StageDynamic(), nullptr);
    EXPECT_FALSE(stage.Manager().helpController->ActiveSelf());
    // A missing record is logged and leaves both the data and the mechanic null, so callers of
    // these getters have to allow for null.
    EXPECT_TRUE(harness.Log().Contains("No stage record for \"nowhere\""));
}

// A level type can name no mechanic at all, as Basic does, or not be built, as Random is not; the
// table answers the two questions separately.
TEST_F(StageManagerTest, TheLevelTypeTableAttachesOnlyWhatIsBuiltAndSaysWhyNot)
{
    EXPECT_EQ(LevelMechanics::MechanicName(LEVELTYPE::LostColor), "DynamicLosedColor");
    EXPECT_EQ(LevelMechanics::MechanicName(LEVELTYPE::CountryOf), "DynamicDataButton");
    EXPECT_EQ(LevelMechanics::MechanicName(LEVELTYPE::Basic), "");
    EXPECT_TRUE(LevelMechanics::IsBuilt(LEVELTYPE::LostColor));
    EXPECT_FALSE(LevelMechanics::IsBuilt(LEVELTYPE::Random));
    // A stage whose level type names no mechanic loads and idles.
    StageDO record = FixtureStage("t1", 3, {1, 2, 3}, 3);
    record.levelType = LEVELTYPE::Basic;
    stage.AddStage(record);
    stage.Start("t1");
    EXPECT_EQ(stage.Manager().StageDynamic(), nullptr);
    EXPECT_TRUE(harness.Log().Contains("is of level type Basic, which names no mechanic; it idles"));
}

TEST_F(StageManagerTest, TheSixEarlyStagesStartWithoutTheirPackAndARetryGrantsIt)
{
    stage.Start("w1s1");
    EXPECT_FALSE(stage.Manager().HasBoosterPack());
    // The pack is granted with the retry, so the same stage that began without it has it one step
    // after the reset.
    stage.Manager().ResetStage();
    harness.Step();
    EXPECT_TRUE(stage.Manager().HasBoosterPack());
    for (const char* id : {"w1s1", "w1s2", "w1s3", "w1s6", "w1s11", "w1s13"})
    {
        EXPECT_TRUE(StageManager::StartsWithoutBoosterPack(id)) << id;
    }
    EXPECT_FALSE(StageManager::StartsWithoutBoosterPack("w1s5"));
}

TEST_F(StageManagerTest, OnW1s3TheFreeOfferAttachesTheMechanicHoldingThePack)
{
    // This stage starts without a mechanic, which is attached only when the offer is accepted.
    // Until then the manager alone answers the buttons.
    stage.Start("w1s3");
    StageManager& manager = stage.Manager();
    EXPECT_EQ(manager.StageDynamic(), nullptr);
    EXPECT_TRUE(manager.boosterGroup->ActiveSelf());
    EXPECT_TRUE(manager.rocketBooster->GetNode().ActiveSelf());
    // Pause during the wait for the offer only turns the pause button off.
    ASSERT_TRUE(harness.Tap(&manager.pauseButton->GetNode()));
    harness.RunFor(0.5);
    EXPECT_FALSE(manager.pauseButton->IsInteractable());
    EXPECT_EQ(harness.Find("PausePopup(Clone)"), nullptr);

    ASSERT_TRUE(harness.Tap(&manager.rocketBooster->boosterButton->GetNode()));
    ASSERT_NE(harness.Find("FreeBoosterPopup(Clone)"), nullptr);
    harness.Step();
    EXPECT_EQ(harness.Find("FreeBoosterPopup(Clone)/PopupBg/BoosterItems/RocketBooster(Clone)/CountGroup/BoosterCountText")->GetComponent<Text>()->text, "2");
    ASSERT_TRUE(harness.Tap("FreeBoosterPopup(Clone)/ButtonsGroup/FreeButton"));
    ASSERT_NE(stage.Mechanic(), nullptr);
    EXPECT_TRUE(manager.HasBoosterPack());
    harness.Step(2);
    EXPECT_EQ(stage.Mechanic()->RocketBoosterAmount(), 2) << "the new mechanic takes the pack at its start";
    EXPECT_EQ(stage.Mechanic()->GameState(), GAME_STATE::Playing);
    EXPECT_TRUE(manager.pauseButton->IsInteractable());
    harness.RunFor(1.1);
    EXPECT_EQ(harness.Find("FreeBoosterPopup(Clone)"), nullptr);
    // A flag played to success shows that the mechanic attached late works with the scene like one
    // attached at the start.
    stage.PlayFlag(true);
    EXPECT_EQ(stage.Mechanic()->SuccesFlagCount(), 1);
}

TEST_F(StageManagerTest, W1s13ShowsTheStagesSecondsBeforeAnyMechanic)
{
    stage.Start("w1s13");
    EXPECT_EQ(stage.Manager().StageDynamic(), nullptr);
    const int seconds = stage.Stage().LoseCondiditon().AmountCondition();
    EXPECT_EQ(stage.Manager().timeLeftText->text, std::to_string(seconds) + "s");
}

TEST_F(StageManagerTest, FlagsLeftToastsAtTheMilestonesOrWhenForced)
{
    stage.Start("w1s5");
    StageManager& manager = stage.Manager();
    harness.RunFor(3.2);
    // Without force, toasts come at 25, 20, 15, 10, 5, 3, 2 and 1 flags left. 24, 4 and 0 stay
    // silent, and force shows 0 and 7 all the same.
    const struct
    {
        int left;
        bool force;
        bool shown;
    } cases[] = {{25, false, true}, {24, false, false}, {20, false, true}, {15, false, true}, {10, false, true}, {5, false, true},
        {4, false, false}, {3, false, true}, {2, false, true}, {1, false, true}, {0, false, false}, {0, true, true}, {7, true, true}};
    for (const auto& c : cases)
    {
        // No frame runs inside the loop, so earlier toasts get no time to expire and a rising
        // child count means this call added one.
        const size_t before = manager.flagAlertParent->ChildCount();
        manager.ShowFlagsLeftAlert(c.left, c.force);
        EXPECT_EQ(manager.flagAlertParent->ChildCount() > before, c.shown) << c.left;
    }
}

TEST_F(StageManagerTest, BoosterCountsBeforeThePackLeaveTheButtonTappable)
{
    stage.Start("w1s5");
    StageManager& manager = stage.Manager();
    manager.SetHasBoosterPack(false);
    // A count of 0 means two things: before the pack it hides the number and keeps the button
    // live, so the player can reach the offer; with the pack it means used up and turns the button
    // off.
    manager.UpdateBoosterUI(INGAMEBOOSTERTYPE::Rocket, 0);
    EXPECT_FALSE(manager.rocketBooster->countGroup->ActiveSelf());
    EXPECT_TRUE(manager.rocketBooster->boosterButton->IsInteractable()) << "a tap still leads to the offer";
    manager.SetHasBoosterPack(true);
    manager.UpdateBoosterUI(INGAMEBOOSTERTYPE::Rocket, 0);
    EXPECT_FALSE(manager.rocketBooster->boosterButton->IsInteractable());
    manager.UpdateBoosterUI(INGAMEBOOSTERTYPE::PirateFlag, 3);
}

TEST_F(StageManagerTest, NoNameBannerOnStagesWhoseAnswersAreTheNames)
{
    StageDO record = FixtureStage("t1", 3, {1, 2, 3}, 3);
    record.levelType = LEVELTYPE::CountryOf;
    stage.AddStage(record);
    stage.Start("t1");
    // On a CountryOf stage the name is the answer, so the request is dropped and no banner text or
    // node is made.
    stage.Manager().EnableFlagName("Italy");
    EXPECT_EQ(stage.Manager().CurrentFlagText(), nullptr);
    EXPECT_EQ(stage.Manager().flagNameParent->ChildCount(), 0u);
}

TEST_F(StageManagerTest, TheDelaysAreSceneDataAndABadValueFallsBackAlone)
{
    stage.Start("w1s5");
    EXPECT_FLOAT_EQ(stage.Manager().GetNextFlagDelay(), 1.2f);
    EXPECT_FLOAT_EQ(stage.Manager().GetShowWinDelay(), 1.0f);
    EXPECT_FLOAT_EQ(stage.Manager().GetLoseDelay(), 1.5f);
    EXPECT_FLOAT_EQ(stage.Manager().GetCloseMemoryPopupDelay(), 1.0f);

    Resources resources;
    resources.AddText("Scenes/StageScene", R"({"nextFlagDelay": -3, "showWinDelay": 0.5})");
    const StageDelays read = StageDelays::Load(resources);
    // -3 is replaced by the default 1.2 and logged, while the 0.5 beside it is kept: each field is
    // judged on its own.
    EXPECT_FLOAT_EQ(read.nextFlagDelay, 1.2f);
    EXPECT_FLOAT_EQ(read.showWinDelay, 0.5f);
    EXPECT_TRUE(harness.Log().Contains("nextFlagDelay = -3 is no delay"));
    resources.AddText("Scenes/StageScene", "not json");
    EXPECT_FLOAT_EQ(StageDelays::Load(resources).showLoseDelay, 1.5f);
}

TEST_F(StageManagerTest, TheFlagComesBackForTheFlagItWasStartedWith)
{
    stage.Start("w1s5");
    DynamicLosedColor* mechanic = stage.Mechanic();
    Flag* flag = stage.CurrentFlag();
    mechanic->Pause();
    // Runs long enough for the flag to hide; continuing then shows it again within one step.
    harness.RunFor(1.2);
    ASSERT_FALSE(flag->GetNode().ActiveSelf());
    mechanic->ContinueAfterPause();
    harness.Step();
    EXPECT_TRUE(flag->GetNode().ActiveSelf());
    // The watch ends with its flag: a flag gone before it is shown again is simply forgotten.
    mechanic->Pause();
    mechanic->EnableFlagForContinue();
    // The flag pointer is not to be used after this; the run only has to pass with the mechanic
    // still in place.
    harness.GetDevice().Destroy(&flag->GetNode());
    harness.RunFor(1.5);
    EXPECT_EQ(stage.Mechanic(), mechanic);
}
}
