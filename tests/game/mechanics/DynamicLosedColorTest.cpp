/*
 * Checks the lost-colour mechanic by playing small made-up stages in the harness: flag and
 * palette, toasts, stars, the continue, the boosters, losing and retrying. Most tests build a
 * stage record, start it through the fixture, play flags right or wrong and then read the
 * mechanic, the stage's interface and the recorded events. Tests that need several stages or a
 * fresh state use a harness and driver of their own. Delays matter throughout, so many checks come
 * after a measured run of game time.
 */
#include "tests/game/stage/StageTestKit.h"

#include "engine/physics/Collider2D.h"
#include "game/stage/BoosterButtonUI.h"
#include "game/stage/ColorPointsUI.h"
#include "game/stage/LifesUIController.h"

namespace pq
{
using stagetest::FixtureStage;
using stagetest::StageDriver;

namespace
{
class LostColorTest : public ::testing::Test
{
protected:
    // The record has to be added before the start, which finds it by its id. The ASSERT leaves
    // only this helper; the body of the calling test goes on.
    void Start(const StageDO& record)
    {
        stage.AddStage(record);
        stage.Start(record.id);
        ASSERT_NE(stage.Mechanic(), nullptr);
    }

    // Must stay declared before the driver, which is built from it.
    GameHarness harness;
    StageDriver stage{harness};
};
}

TEST_F(LostColorTest, TheFlagShowsItsLostRegionGreyAndThePaletteOffersItsColourAmongDecoys)
{
    // The arguments are the id, the number of flags, the three star targets and the lives. Here
    // that is three flags, stars at 1, 2 and 3 right flags, and three lives.
    Start(FixtureStage("t1", 3, {1, 2, 3}, 3));
    const Flag* flag = stage.CurrentFlag();
    ASSERT_NE(flag, nullptr);
    const Color lost = flag->GetLosedColor().value();
    int touchable = 0;
    for (const ColorMapping& region : flag->ColorMap())
    {
        const bool isLost = region.image == flag->losedColorImage;
        const Collider2D* collider = region.image->GetNode().GetComponent<Collider2D>();
        // A collider that is present but disabled takes no touch, so it is not counted.
        touchable += collider != nullptr && collider->Enabled() ? 1 : 0;
        // The lost region is recognised by its alpha of 120, while the others keep the alpha of
        // their own colour.
        EXPECT_EQ(region.image->color.a, isLost ? 120 : region.color.a);
    }
    EXPECT_EQ(touchable, 1) << "only the lost region takes a touch";
    const std::vector<Color>& offered = stage.Mechanic()->paletteColors;
    ASSERT_EQ(offered.size(), 3u);
    // Exactly one of the three offered colours is the lost one; a second copy would make two
    // buttons right.
    EXPECT_EQ(std::count(offered.begin(), offered.end(), lost), 1);
    for (Color color : offered)
    {
        const std::vector<Color> own = flag->GetFlagColors();
        EXPECT_TRUE(color == lost || std::find(own.begin(), own.end(), color) == own.end()) << "decoys are never the flag's colours";
    }
    // A touch without a chosen colour is ignored.
    stage.TouchLostRegion();
    EXPECT_EQ(stage.Mechanic()->FlagsLeft().size(), 3u);
}

TEST_F(LostColorTest, FlagsLeftToastsShowAtTheMilestonesOnly)
{
    Start(FixtureStage("t1", 6, {1, 2, 6}, 3));
    EXPECT_EQ(stage.Toasts(), std::vector<std::string>{"6 FLAGS LEFT"}) << "forced at the start";
    // The toasts of finished flags, each looked at right after its touch.
    std::vector<std::string> shown;
    auto playAndRead = [&](bool right) {
        // The number of toasts before the touch is kept, so a toast left from an earlier flag is
        // not read a second time.
        const size_t before = stage.Manager().flagAlertParent->ChildCount();
        stage.PlayFlag(right);
        const Node* parent = stage.Manager().flagAlertParent.Get();
        if (parent->ChildCount() > before)
        {
            shown.push_back(parent->Children().back()->GetComponentInChildren<Text>(true)->text);
        }
    };
    playAndRead(true);  // 5 left
    playAndRead(true);  // 4 left: no toast
    playAndRead(false); // given up: no toast
    playAndRead(true);  // 2 left
    playAndRead(true);  // 1 left
    // The five touches take the count through 5, 4, 3, 2 and 1, and three of them show a toast.
    EXPECT_EQ(shown, (std::vector<std::string>{"5 FLAGS LEFT", "2 FLAGS LEFT", "1 FLAGS LEFT"}));
}

TEST_F(LostColorTest, EachStarIsAnnouncedOnceAsTheScoreCrossesItsTarget)
{
    Start(FixtureStage("t1", 5, {2, 3, 5}, 3));
    std::vector<int> starsAfter;
    for (int i = 0; i < 5; ++i)
    {
        stage.PlayFlag(true);
        starsAfter.push_back(stage.Mechanic()->Stars());
    }
    // With targets 2, 3 and 5 the scores 1 to 5 give 0, 1, 2, 2 and 3 stars: the fourth flag
    // crosses no target.
    EXPECT_EQ(starsAfter, (std::vector<int>{0, 1, 2, 2, 3}));
    // One sound per star, three in all, so the fourth flag did not announce the second star again.
    EXPECT_EQ(stage.CountEvents("sound", "star 0.1"), 3u);
    EXPECT_TRUE(stage.Manager().star3->ActiveSelf());
    EXPECT_FALSE(stage.Manager().star2StarsLeft->GetNode().ActiveSelf());
}

// The continue is offered when the last life goes only when a star can still be reached and
// more than three quarters of the first target (in whole numbers) are done.
TEST_F(LostColorTest, TheContinueIsOfferedByTheThresholdOfTheFirstTarget)
{
    // The rows fit target / 4 * 3 in whole numbers, dividing first: 6 for a target of 10, 3 for 5
    // and 0 for 3. The finished flags must exceed that, so 7 of 10 gets the offer and 6 does not.
    const struct
    {
        int target;
        int finished;
        bool offered;
    } cases[] = {{10, 7, true}, {10, 6, false}, {5, 4, true}, {5, 3, false}, {3, 1, true}, {3, 0, false}};
    for (const auto& c : cases)
    {
        GameHarness local;
        StageDriver driver(local);
        // One life makes the first mistake the last. Two flags more than the target keep a star
        // within reach in every row, so the threshold alone decides: with 6 of 10 done, 5 of the
        // 12 flags remain after the mistake.
        StageDO record = FixtureStage("t1", c.target + 2, {c.target, c.target + 1, c.target + 2}, 1);
        record.inGameBoosters = {INGAMEBOOSTERTYPE::ExtraContinue};
        driver.AddStage(record);
        driver.Start("t1");
        for (int i = 0; i < c.finished; ++i)
        {
            driver.PlayFlag(true);
        }
        driver.PlayFlag(false);
        // The popup comes after the lose delay, so the check is made just past it.
        local.RunFor(driver.Manager().GetLoseDelay() + 0.1);
        EXPECT_EQ(local.Find("PreLosePopup(Clone)") != nullptr, c.offered) << "target " << c.target << ", " << c.finished << " done";
        // Holds in both cases: with an offer the lose popup has to wait for the answer, and
        // without one it comes a little later, as the wait below shows.
        EXPECT_EQ(local.Find("LosePopup(Clone)") == nullptr, true);
        if (!c.offered)
        {
            EXPECT_TRUE(driver.WaitFor("LosePopup(Clone)")) << "target " << c.target;
        }
    }
}

TEST_F(LostColorTest, AWrongTouchOnTheLastFlagWithLivesLeftLosesWithoutAnOffer)
{
    // After one right and one wrong flag nothing is left to play, so the target of 2 is out of
    // reach although two lives remain.
    StageDO record = FixtureStage("t1", 2, {2, 2, 2}, 3);
    record.inGameBoosters = {INGAMEBOOSTERTYPE::ExtraContinue};
    Start(record);
    stage.PlayFlag(true);
    stage.PlayFlag(false);
    EXPECT_EQ(stage.Mechanic()->Lifes(), 2);
    EXPECT_EQ(stage.Mechanic()->GameState(), GAME_STATE::WaitingForPopup);
    EXPECT_NE(stage.CurrentPalette(), nullptr) << "the flag and the palette stay as they are";
    ASSERT_TRUE(stage.WaitFor("LosePopup(Clone)"));
    EXPECT_EQ(harness.Find("PreLosePopup(Clone)"), nullptr);
}

TEST_F(LostColorTest, ARightTouchOnTheLastFlagBelowTheTargetLosesAfterTheLoseDelay)
{
    // Two flags can't meet a target of 3, so even faultless play loses.
    Start(FixtureStage("t1", 2, {3, 3, 3}, 3));
    stage.PlayFlag(true);
    stage.PlayFlag(true);
    EXPECT_EQ(stage.Mechanic()->GameState(), GAME_STATE::WaitingForPopup);
    // Stops 0.1 short of the delay, where the lose sound must not have been played yet.
    harness.RunFor(stage.Manager().GetLoseDelay() - 0.1);
    EXPECT_FALSE(harness.Events().Contains("sound", "lose")) << "the lose sequence waits for the lose delay";
    EXPECT_TRUE(stage.WaitFor("LosePopup(Clone)", 3));
    EXPECT_EQ(harness.Find("PreLosePopup(Clone)"), nullptr);
}

TEST_F(LostColorTest, TheContinueBringsTheSameFlagBackTouchableWithTheColourStillChosen)
{
    GameHarness local;
    StageDriver driver(local);
    // One life and a first target of 2: with one flag done, the threshold of 2 / 4 * 3 = 0 is
    // passed, so the mistake brings the offer.
    StageDO oneLife = FixtureStage("t2", 3, {2, 2, 3}, 1);
    oneLife.inGameBoosters = {INGAMEBOOSTERTYPE::ExtraContinue};
    driver.AddStage(oneLife);
    driver.Start("t2");
    driver.PlayFlag(true);
    const Flag* flag = driver.CurrentFlag();
    // Choosing and touching are separate steps here so that the chosen colour can be noted in
    // between and compared after the continue.
    ASSERT_TRUE(driver.PickWrongColor());
    const Color chosen = driver.Mechanic()->CurrentColor();
    driver.TouchLostRegion();
    ASSERT_TRUE(driver.WaitFor("PreLosePopup(Clone)"));
    EXPECT_EQ(local.Events().Count("ads"), 0u);
    ASSERT_TRUE(local.Tap("PreLosePopup(Clone)/ButtonsGroup/PayButton"));
    EXPECT_EQ(driver.Mechanic()->Lifes(), 2);
    EXPECT_EQ(driver.Manager().lifesUIController->IconCount(), 2u);
    EXPECT_EQ(driver.Store().ItemStorage().Coins(), 2);
    // Compares pointers: the continue has to keep the very same flag, not build another of the
    // same kind.
    EXPECT_EQ(driver.CurrentFlag(), flag);
    EXPECT_EQ(driver.Mechanic()->CurrentColor(), chosen);
    // Time for the flag to come back before its grey region, its collider and the game state are
    // read.
    local.RunFor(1.2);
    EXPECT_TRUE(flag->GetNode().ActiveSelf());
    EXPECT_EQ(flag->losedColorImage->color.a, 120);
    EXPECT_TRUE(flag->losedColorImage->GetNode().GetComponent<Collider2D>()->Enabled());
    EXPECT_EQ(driver.Mechanic()->GameState(), GAME_STATE::Playing);
    EXPECT_TRUE(driver.Manager().pauseButton->IsInteractable());
    // Paint it right now: the attempt goes on.
    driver.PaintRight();
    // One flag from before the mistake and this one, so the continue has kept the earlier score.
    EXPECT_EQ(driver.Mechanic()->SuccesFlagCount(), 2);
}

TEST_F(LostColorTest, TheRocketTakesADecoyNeverTheLostColourAndClearsAChosenColourItTakes)
{
    StageDO record = FixtureStage("t1", 3, {1, 2, 3}, 3);
    // Six colours on offer, the lost one and five decoys, which is what the five shots below use
    // up.
    record.palette = PALETTE_TYPE::Palette6;
    record.inGameBoosters = {INGAMEBOOSTERTYPE::Rocket};
    record.rocketBoosterStartPack = 9;
    Start(record);
    const Color lost = stage.CurrentFlag()->GetLosedColor().value();
    // Choose every decoy in turn; the rocket that takes the chosen one clears the choice.
    bool clearedOnce = false;
    for (int shot = 0; shot < 5; ++shot)
    {
        // A decoy is chosen before each shot, so each shot has a chance of taking the chosen
        // colour.
        ASSERT_TRUE(stage.PickWrongColor());
        const Color chosen = stage.Mechanic()->CurrentColor();
        ASSERT_TRUE(harness.Tap(&stage.Manager().rocketBooster->boosterButton->GetNode()));
        // Lets the rocket finish and remove its button before the palette is read.
        harness.RunFor(1.1);
        const auto& colorsLeft = stage.CurrentPalette()->colorButtons;
        bool lostOffered = false;
        for (size_t i = 0; i < colorsLeft.size(); ++i)
        {
            lostOffered = lostOffered || stage.CurrentPalette()->ButtonImageAt(i)->color == lost;
        }
        EXPECT_TRUE(lostOffered) << "shot " << shot;
        // If the chosen colour is still on a button, the rocket took another decoy and there is
        // nothing to check about the choice.
        const bool chosenGone = std::none_of(colorsLeft.begin(), colorsLeft.end(), [&](const Handle<Node>& b) { return b->GetComponent<UiImage>()->color == chosen; });
        if (chosenGone)
        {
            // Color::Clear() stands for no chosen colour, so a touch now must not paint with a
            // colour that is no longer offered.
            EXPECT_EQ(stage.Mechanic()->CurrentColor(), Color::Clear());
            clearedOnce = true;
        }
    }
    EXPECT_EQ(stage.CurrentPalette()->colorButtons.size(), 1u) << "five decoys gone, the lost colour stays";
    // Nine rockets at the start less five shots leave four.
    EXPECT_EQ(stage.Mechanic()->RocketBoosterAmount(), 4);
    // Does not depend on luck: at the fifth shot a single decoy is left, so the one chosen is the
    // one taken.
    EXPECT_TRUE(clearedOnce);
    // With no decoy left the rocket does nothing and spends nothing.
    ASSERT_TRUE(harness.Tap(&stage.Manager().rocketBooster->boosterButton->GetNode()));
    EXPECT_EQ(stage.Mechanic()->RocketBoosterAmount(), 4);
}

TEST_F(LostColorTest, TheHintPaintsTheLostRegionFromTheHintButtonAndEarnsNoColourPoint)
{
    StageDO record = FixtureStage("t1", 3, {1, 2, 3}, 3);
    record.number = 20;
    record.inGameBoosters = {INGAMEBOOSTERTYPE::ColorHint};
    record.hintBoosterStartPack = 1;
    Start(record);
    const Flag* flag = stage.CurrentFlag();
    // Read before the tap, because the trail recorded by the tap is compared with this position.
    const Vec2 anchor = stage.Manager().hintBooster->target3d->WorldPosition();
    ASSERT_TRUE(harness.Tap(&stage.Manager().hintBooster->boosterButton->GetNode()));
    EXPECT_EQ(stage.Mechanic()->SuccesFlagCount(), 1);
    EXPECT_EQ(stage.Mechanic()->ColorPoints(), 0);
    EXPECT_EQ(stage.Mechanic()->HintBoosterAmount(), 0);
    EXPECT_TRUE(stage.Mechanic()->CompletedFlags().front() == flag->flagType);
    std::ostringstream trail;
    trail << "trail from " << anchor.x << "," << anchor.y;
    EXPECT_TRUE(harness.Events().Contains("fx", trail.str())) << "the trail starts at the hint button's anchor";
    EXPECT_TRUE(stage.Manager().hintBooster->cdActive);
    // No hint left: the next flag is not touched.
    ASSERT_TRUE(stage.WaitForNextFlag(flag));
    ASSERT_TRUE(harness.Tap(&stage.Manager().hintBooster->boosterButton->GetNode()));
    // With no hints left the tap changes nothing, and the count stays at the one flag the hint
    // painted.
    EXPECT_EQ(stage.Mechanic()->SuccesFlagCount(), 1);
    // A right touch earns a colour point on a stage that earns points.
    stage.PaintRight();
    // Two flags are done but only one point is held: the touch earned it and the hint did not.
    EXPECT_EQ(stage.Mechanic()->ColorPoints(), 1);
    EXPECT_EQ(stage.Manager().colorPointsUI->currentPoints, 1);
    EXPECT_TRUE(stage.Manager().colorPointsUI->GetNode().Parent()->ActiveSelf());
}

TEST_F(LostColorTest, TheWildCardBringsAnOwnedFlagFromOutsideTheStageThatIsNeverSaved)
{
    StageDO record = FixtureStage("t1", 3, {1, 2, 3}, 3);
    record.inGameBoosters = {INGAMEBOOSTERTYPE::WildCard};
    record.wildBoosterStartPack = 3;
    stage.AddStage(record);
    stage.Start("t1");
    EXPECT_FALSE(stage.Mechanic()->IsWildCardAvaiable()) << "nothing owned yet";
    ASSERT_TRUE(harness.Tap(&stage.Manager().wildCardBooster->boosterButton->GetNode()));
    // A tap with no eligible flag spends nothing, so all three wild cards are still there.
    EXPECT_EQ(stage.Mechanic()->WildBoosterAmount(), 3) << "no wild card without an eligible flag";

    stage.Store().AddFlagAndSave(FLAG_TYPE::Italy); // one of the stage's flags: not eligible
    EXPECT_FALSE(stage.Mechanic()->IsWildCardAvaiable());
    stage.Store().AddFlagAndSave(FLAG_TYPE::Japan);
    ASSERT_TRUE(stage.Mechanic()->IsWildCardAvaiable());
    // Kept from before the tap, so the wait below can tell the wild card's flag from the one it
    // replaces.
    const Flag* replaced = stage.CurrentFlag();
    ASSERT_TRUE(harness.Tap(&stage.Manager().wildCardBooster->boosterButton->GetNode()));
    EXPECT_EQ(stage.Mechanic()->WildFlags(), std::vector<FLAG_TYPE>{FLAG_TYPE::Japan});
    EXPECT_FALSE(stage.Mechanic()->IsWildCardAvaiable()) << "each owned flag comes once";
    ASSERT_TRUE(stage.WaitForNextFlag(replaced));
    EXPECT_EQ(stage.CurrentFlag()->flagType, FLAG_TYPE::Japan);
    // The first of these three flags is the wild card's, so it counts towards the win although it
    // must not be saved.
    stage.PlayFlag(true);
    stage.PlayFlag(true);
    stage.PlayFlag(true);
    ASSERT_TRUE(stage.WaitFor("WinPopup(Clone)"));
    // Both saved lists are searched, as the wild flag may be stored neither as completed nor as
    // failed.
    const auto& succeeded = stage.Store().GetCompletedFlagsAtLevel("w1", "t1");
    EXPECT_EQ(std::count(succeeded.begin(), succeeded.end(), FLAG_TYPE::Japan), 0);
    const auto& failed = stage.Store().GetFailedFlagsAtLevel("w1", "t1");
    EXPECT_EQ(std::count(failed.begin(), failed.end(), FLAG_TYPE::Japan), 0);
}

TEST_F(LostColorTest, TheContinueAddsTwoLivesOrFortyOneSecondsShownAsForty)
{
    Start(FixtureStage("t1", 3, {1, 2, 3}, 5));
    // Called directly with all five lives left, and the count becomes 2: the continue sets the
    // lives and does not add to the old number. The label still reads "+2".
    stage.Mechanic()->ContinuePlaying();
    EXPECT_EQ(stage.Mechanic()->Lifes(), 2);
    EXPECT_EQ(stage.Manager().lifesUIController->IconCount(), 2u);
    EXPECT_EQ(stage.Manager().extraTextParent->Children().back()->GetComponentInChildren<Text>()->text, "+2");

    GameHarness local;
    StageDriver timed(local);
    StageDO record = FixtureStage("t2", 3, {1, 2, 3}, 0);
    record.loseCondition = {LOSECONDITION::Time, 30};
    timed.AddStage(record);
    timed.Start("t2");
    EXPECT_EQ(timed.Manager().timeLeftText->text, "0:30");
    timed.Mechanic()->ContinuePlaying();
    // 30 seconds plus 41 are 71, shown as 1:11, while the label announces 40.
    EXPECT_FLOAT_EQ(timed.Mechanic()->TimeLeft(), 71);
    EXPECT_EQ(timed.Manager().extraTextParent->Children().back()->GetComponentInChildren<Text>()->text, "+40");
    EXPECT_EQ(timed.Manager().timeLeftText->text, "1:11");
}

TEST_F(LostColorTest, ARetryDuringTheNextFlagDelayLeavesOneFlagAndOnePalette)
{
    Start(FixtureStage("t1", 4, {1, 2, 4}, 3));
    // A long delay leaves room to pause and retry while the next flag is still on its way.
    stage.Manager().nextFlagDelay = 3;
    stage.PaintRight();
    EXPECT_EQ(stage.Mechanic()->SuccesFlagCount(), 1);
    // Pause and retry before the next flag comes.
    ASSERT_TRUE(harness.Tap(&stage.Manager().pauseButton->GetNode()));
    ASSERT_TRUE(stage.WaitFor("PausePopup(Clone)"));
    // Lets the popup settle before its button is tapped.
    harness.RunFor(0.8);
    ASSERT_TRUE(harness.Tap("PausePopup(Clone)/ButtonsGroup/RetryButton"));
    // Longer than the delay of 3, so a next-flag step left over from the old attempt would have
    // run by now and shown up as a second flag or palette.
    harness.RunFor(5);
    EXPECT_EQ(stage.ActiveFlags(), 1u);
    EXPECT_EQ(stage.Palettes(), 1u);
    EXPECT_EQ(stage.Mechanic()->SuccesFlagCount(), 0);
    // All four flags are to be played again, including the one already painted before the retry.
    EXPECT_EQ(stage.Mechanic()->FlagsLeft().size(), 4u);
    EXPECT_EQ(stage.Mechanic()->GameState(), GAME_STATE::Playing);
    EXPECT_EQ(stage.Mechanic()->Lifes(), 3);
    // The new attempt plays to its win.
    for (int i = 0; i < 4; ++i)
    {
        stage.PlayFlag(true);
    }
    EXPECT_TRUE(stage.WaitFor("WinPopup(Clone)"));
}

TEST_F(LostColorTest, ARetryAfterALossStartsAFreshAttemptWithTheContinueAvailableAgain)
{
    // With one life and a first target of 2, one right flag followed by a mistake is enough to
    // bring the offer.
    StageDO record = FixtureStage("t1", 3, {2, 2, 3}, 1);
    record.inGameBoosters = {INGAMEBOOSTERTYPE::ExtraContinue};
    Start(record);
    stage.PlayFlag(true);
    stage.PlayFlag(false);
    ASSERT_TRUE(stage.WaitFor("PreLosePopup(Clone)"));
    // Declining the offer is what leads to the lose popup, from which the retry is made.
    ASSERT_TRUE(harness.Tap("PreLosePopup(Clone)/ButtonsGroup/DeclineButton"));
    ASSERT_TRUE(stage.WaitFor("LosePopup(Clone)", 5));
    harness.RunFor(0.3);
    ASSERT_TRUE(harness.Tap("LosePopup(Clone)/ButtonsGroup/RetryButton"));
    harness.RunFor(2);
    EXPECT_EQ(harness.Find("LosePopup(Clone)"), nullptr);
    EXPECT_EQ(stage.ActiveFlags(), 1u);
    EXPECT_EQ(stage.Palettes(), 1u);
    EXPECT_FALSE(stage.Mechanic()->PreLoseUsed());
    // The one viewed flag is the flag now on show; nothing is carried over from the lost attempt.
    EXPECT_TRUE(stage.Mechanic()->ViewedFlags().size() == 1 && stage.Mechanic()->CompletedFlags().empty());
    EXPECT_FALSE(stage.Manager().star1->ActiveSelf());
    // The counter is back at the whole first target of 2, although one flag had been done before.
    EXPECT_EQ(stage.Manager().star1StarsLeft->text, "2");
    stage.PlayFlag(true);
    stage.PlayFlag(false);
    EXPECT_TRUE(stage.WaitFor("PreLosePopup(Clone)")) << "the continue is offered again in the new attempt";
}

// A retry before the first stage's tutorial builds its palette leaves one palette: the
// tutorial's palette step builds nothing while one stands.
TEST(LostColorTutorial, ARetryBeforeThePaletteStepLeavesOnePalette)
{
    GameHarness harness;
    StageDriver stage(harness);
    stage.Start("w1s1");
    ASSERT_NE(stage.Mechanic(), nullptr);
    EXPECT_EQ(stage.CurrentPalette(), nullptr) << "the tutorial brings the palette";
    // Called while the first attempt still has no palette, so its pending palette step could run
    // in addition to that of the new attempt.
    stage.Manager().ResetStage();
    // Long enough for the tutorial to reach its palette step and for play to begin; a second
    // palette would be standing by then.
    harness.RunFor(8);
    EXPECT_EQ(stage.Palettes(), 1u);
    EXPECT_EQ(stage.Mechanic()->GameState(), GAME_STATE::Playing);
    stage.PlayFlag(true);
    EXPECT_EQ(stage.Mechanic()->SuccesFlagCount(), 1);
}
}
