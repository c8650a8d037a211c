/*
 * Runs tutorial stages on a simulated device and checks, at chosen moments, which hint text and
 * which pointer are on screen. The fixture owns one harness and one stage driver; a test starts a
 * stage through the driver, advances time with the harness, then reads the controller's anchors
 * and icons. Each wait counts from the step before it, so changing one shifts the checks that
 * follow. The geometry helpers lower down compare world rectangles, to show that pointers reach
 * their targets and stay clear of the hints.
 */
#include "tests/game/stage/StageTestKit.h"

#include "game/frame/AlphaZigZagUI.h"
#include "game/stage/BoosterButtonUI.h"
#include "game/stage/FlagNameTextUI.h"
#include "game/stage/HelpController.h"

namespace pq
{
using stagetest::StageDriver;

namespace
{
class HelpControllerTest : public ::testing::Test
{
protected:
    HelpController& Help() { return *stage.Manager().helpController->GetComponent<HelpController>(); }

    // The text of the hint on screen at an anchor, or empty.
    std::string HintAt(const Handle<Node>& anchor)
    {
        // Inactive children are skipped and the first active one decides the answer, so an anchor
        // with two hints up reports just the earlier. An active child must carry a FlagNameTextUI,
        // since its text is read straight away.
        for (const auto& child : anchor->Children())
        {
            if (child->ActiveSelf())
            {
                return child->GetComponent<FlagNameTextUI>()->mainText->text;
            }
        }
        return {};
    }

    // Declared before the driver that is built from it: members are constructed in this order and
    // destroyed in reverse.
    GameHarness harness;
    StageDriver stage{harness};
};
}

TEST(HelpScreens, ScreensAreClassedByTheirRoundedRatio)
{
    // The ratio is width over height: 1125x2436 gives 0.4618 and 1080x2340 gives 0.4615, two sizes
    // that share the iphoneX band, while 1080x2400 gives 0.45 and falls in none. A zero width must
    // end in none as well.
    const struct
    {
        float width;
        float height;
        SCREENRATIO band;
    } cases[] = {{1080, 1920, SCREENRATIO::ratio169}, {1125, 2436, SCREENRATIO::iphoneX}, {1536, 2048, SCREENRATIO::ratio34},
        {1200, 1920, SCREENRATIO::ratio1610}, {1080, 2340, SCREENRATIO::iphoneX}, {1080, 2400, SCREENRATIO::none}, {0, 1920, SCREENRATIO::none}};
    for (const auto& c : cases)
    {
        EXPECT_EQ(HelpController::GetCurrentAspectRatio(c.width, c.height), c.band) << c.width << "x" << c.height;
    }
}

TEST_F(HelpControllerTest, TheFirstStageTeachesTheLostColourAndBuildsThePalette)
{
    stage.Start("w1s1");
    HelpController& help = Help();
    ASSERT_NE(stage.Mechanic(), nullptr);
    EXPECT_EQ(stage.CurrentPalette(), nullptr) << "no palette before the tutorial builds it";
    EXPECT_EQ(HintAt(help.topHelpPath), "One colour is missing from this flag!");
    EXPECT_TRUE(help.nameHelpIcon->GetNode().ActiveSelf());
    // After 4.4 s the second hint is up but there is no palette; the further 2.1 s, 6.5 s in all,
    // is enough for it. The stage is then in play, with the step counter still at 0.
    harness.RunFor(4.4);
    EXPECT_EQ(HintAt(help.botHelpPath), "Pick the missing colour from the palette.");
    EXPECT_EQ(stage.CurrentPalette(), nullptr);
    harness.RunFor(2.1);
    ASSERT_NE(stage.CurrentPalette(), nullptr);
    EXPECT_EQ(stage.Mechanic()->GameState(), GAME_STATE::Playing);
    EXPECT_EQ(help.helpStep, 0);

    ASSERT_TRUE(stage.PickColor(stage.CurrentFlag()->GetLosedColor().value()));
    harness.RunFor(0.5);
    EXPECT_EQ(help.helpStep, 1);
    EXPECT_EQ(HintAt(help.topHelpPath), "Now tap the grey area to paint it!");
    ASSERT_TRUE(help.targetMarker->ActiveSelf());
    const Flag* flag = stage.CurrentFlag();
    for (const ColorMapping& region : flag->ColorMap())
    {
        if (region.image == flag->losedColorImage)
        {
            EXPECT_EQ(help.targetMarker->WorldPosition(), region.target3d->WorldPosition()) << "the marker points at the lost region";
        }
    }
    stage.TouchLostRegion();
    harness.Step();
    EXPECT_EQ(help.helpStep, 2);
    EXPECT_FALSE(help.targetMarker->ActiveSelf());
    harness.RunFor(1.7);
    EXPECT_EQ(HintAt(help.topHelpPath), "Well done! Keep going!");
}

TEST_F(HelpControllerTest, AFirstFlagLostOnTheFirstStageGetsTheTryAgainHint)
{
    stage.Start("w1s1");
    harness.RunFor(6.6);
    stage.PaintWrong();
    harness.RunFor(2);
    EXPECT_EQ(HintAt(Help().topHelpPath), "Oops, wrong colour! Try again on the next flag.");
}

TEST_F(HelpControllerTest, TheFreeOfferStageWaitsForABoosterTapAndThenForThePack)
{
    stage.Start("w1s3");
    HelpController& help = Help();
    StageManager& manager = stage.Manager();
    EXPECT_EQ(HintAt(help.middleHelpPath), "Tap a booster to get a free pack!");
    EXPECT_TRUE(manager.rocketBooster->helpIcon->ActiveSelf());
    harness.RunFor(10);
    EXPECT_EQ(HintAt(help.middleHelpPath), "Tap a booster to get a free pack!") << "the hint stays until the player acts";

    ASSERT_TRUE(harness.Tap(&manager.rocketBooster->boosterButton->GetNode()));
    // Both the hint and the hand must be gone before the pack is accepted. The rocket's own tip
    // then comes in between 0.9 and 1.2 s after the tap on FreeButton.
    harness.RunFor(1.6);
    EXPECT_EQ(HintAt(help.middleHelpPath), "");
    EXPECT_FALSE(manager.rocketBooster->helpIcon->ActiveSelf());
    ASSERT_TRUE(harness.Tap("FreeBoosterPopup(Clone)/ButtonsGroup/FreeButton"));
    harness.RunFor(0.9);
    EXPECT_EQ(HintAt(help.botHelpPath) + HintAt(help.topHelpPath), "");
    harness.RunFor(0.3);
    // Over the booster bar it would hide the hand on the rocket: it sits under the flag.
    EXPECT_EQ(HintAt(help.topHelpPath), "The rocket knocks a wrong colour off the palette.");
    EXPECT_TRUE(manager.rocketBooster->helpIcon->ActiveSelf());
}

TEST_F(HelpControllerTest, ATallScreenLowersTheBottomHints)
{
    // The canvas size is set before the stage starts, so the tall ratio, about 0.46, is already in
    // force when the hints are placed.
    harness.GetDevice().SetCanvasSize({1125, 2436});
    stage.Start("w1s1");
    harness.RunFor(4.5);
    EXPECT_EQ(Help().botHelpPath->rect.anchoredPosition, (Vec2{0, -442}));
}

namespace
{
bool Overlap(const Rect& a, const Rect& b)
{
    // Strict comparisons let rectangles that merely share an edge pass as apart: with a spanning x
    // 0 to 10 and b starting at x 10, `b.x < a.x + a.w` is 10 < 10, so the result is false.
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

std::string Describe(const Rect& r)
{
    return "(" + std::to_string(r.x) + ", " + std::to_string(r.y) + ", " + std::to_string(r.w) + "x" + std::to_string(r.h) + ")";
}

// A pointer (ring and hand) must be whole on the screen, around its target, and not under a tip.
void ExpectPointerOn(const Node& ring, const Rect& target, const std::vector<Rect>& tips)
{
    const Rect screen{0, 0, 1080, 1920};
    ASSERT_TRUE(ring.ActiveInHierarchy()) << ring.Name();
    std::vector<const Node*> parts{&ring};
    if (const Node* hand = ring.Child("Pointer"))
    {
        parts.push_back(hand);
    }
    for (const Node* part : parts)
    {
        const Rect r = part->WorldRect();
        EXPECT_TRUE(screen.Contains({r.x, r.y}) && screen.Contains({r.x + r.w, r.y + r.h}))
            << ring.Name() << "/" << part->Name() << " leaves the screen: " << Describe(r);
        for (const Rect& tip : tips)
        {
            EXPECT_FALSE(Overlap(r, tip)) << ring.Name() << "/" << part->Name() << " " << Describe(r) << " is under the tip " << Describe(tip);
        }
    }
    // Both directions are needed: a huge ring could cover the target's centre while its own centre
    // lies elsewhere, and a small ring inside a wide target could miss the middle.
    EXPECT_TRUE(ring.WorldRect().Contains(target.Center()) && target.Contains(ring.WorldRect().Center()))
        << ring.Name() << " " << Describe(ring.WorldRect()) << " is off its target " << Describe(target);
}

std::vector<Rect> TipsOn(const HelpController& help)
{
    std::vector<Rect> tips;
    for (const Handle<Node>& anchor : {help.topHelpPath, help.middleHelpPath, help.botHelpPath})
    {
        for (const auto& child : anchor->Children())
        {
            if (child->ActiveInHierarchy())
            {
                tips.push_back(child->WorldRect());
            }
        }
    }
    return tips;
}
}

TEST_F(HelpControllerTest, EachTutorialPointerSitsWholeOnItsTargetAndClearOfTheTips)
{
    {
        SCOPED_TRACE("the flag's name on w1s1");
        stage.Start("w1s1");
        harness.RunFor(1);
        HelpController& help = Help();
        ExpectPointerOn(help.nameHelpIcon->GetNode(), stage.Manager().flagNameParent->WorldRect(), TipsOn(help));
    }
    {
        SCOPED_TRACE("the eraser booster on w1s13");
        // This stage gets its own harness and driver, so it does not continue from the w1s1 stage,
        // which the fixture still holds.
        GameHarness other;
        StageDriver second(other);
        second.Start("w1s13");
        other.RunFor(11);
        HelpController& help = *second.Manager().helpController->GetComponent<HelpController>();
        const BoosterButtonUI& eraser = *second.Manager().eraserBooster;
        ExpectPointerOn(help.getEraserBoosterIcon->GetNode(), eraser.boosterButton->GetNode().WorldRect(), TipsOn(help));
    }
    {
        SCOPED_TRACE("the rocket booster on w1s3");
        GameHarness other;
        StageDriver second(other);
        second.Start("w1s3");
        StageManager& manager = second.Manager();
        ASSERT_TRUE(other.Tap(&manager.rocketBooster->boosterButton->GetNode()));
        other.RunFor(1.6);
        ASSERT_TRUE(other.Tap("FreeBoosterPopup(Clone)/ButtonsGroup/FreeButton"));
        other.RunFor(1.5);
        HelpController& help = *manager.helpController->GetComponent<HelpController>();
        // With no tip up, the overlap loop would have nothing to compare and would pass; this
        // makes sure there is a tip to keep clear of.
        ASSERT_FALSE(TipsOn(help).empty());
        ExpectPointerOn(*manager.rocketBooster->helpIcon, manager.rocketBooster->boosterButton->GetNode().WorldRect(), TipsOn(help));
    }
}

TEST_F(HelpControllerTest, AStageWithoutAScriptShowsNoHints)
{
    stage.Start("w1s20");
    harness.RunFor(5);
    HelpController& help = Help();
    // Counting children, not just active ones, also catches a hint that was made and then hidden.
    EXPECT_EQ(help.topHelpPath->ChildCount() + help.middleHelpPath->ChildCount() + help.botHelpPath->ChildCount(), 0u);
}
}
