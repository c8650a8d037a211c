/*
 * Checks a booster button made from its template: the cool-down image, the count badge and when
 * the button accepts taps. The fixture places one hint booster on a canvas and counts the taps
 * that reach its listener, so tests judge locking by real taps rather than by a flag. Cool-down
 * tests move time forward in pieces that stop just before and just after the expected end.
 */
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"
#include "game/stage/BoosterButtonUI.h"
#include "tests/support/GameHarness.h"

#include <gtest/gtest.h>

namespace pq
{
namespace
{
class BoosterButtonTest : public ::testing::Test
{
protected:
    BoosterButtonTest()
    {
        Node* bar = Canvas::Create(harness.GetDevice(), "Canvas")->GetNode().CreateChild("BoosterGroup");
        RectLayout::Place(*bar, {0, 0}, {0, 1640}, {1080, 240});
        booster = harness.GetDevice().Instantiate("Hud/HintBooster", bar)->GetComponent<BoosterButtonUI>();
        // The listener captures the fixture and raises its counter, which is how Tapped() learns
        // whether a tap got through.
        booster->boosterButton->AddListener([this] { ++taps; });
        harness.Step();
    }

    UiImage& CoolDown() const { return *booster->cdImage; }
    // Compares the counter before and after one tap, so earlier taps in the same test do not
    // matter.
    bool Tapped()
    {
        const int before = taps;
        harness.Tap(&booster->boosterButton->GetNode());
        return taps > before;
    }

    GameHarness harness;
    BoosterButtonUI* booster = nullptr;
    int taps = 0;
};
}

// With a length of 1.5, the fill is about 0.5 after 0.75 seconds. The cool-down is still active at
// 1.45 and over at 1.55.
TEST_F(BoosterButtonTest, TheCoolDownDrainsOverItsLengthThenHides)
{
    EXPECT_FALSE(CoolDown().GetNode().ActiveSelf());
    booster->StartCd(1.5f);
    EXPECT_TRUE(CoolDown().GetNode().ActiveSelf());
    EXPECT_FLOAT_EQ(CoolDown().fillAmount, 1);
    harness.RunFor(0.75);
    EXPECT_NEAR(CoolDown().fillAmount, 0.5f, 0.02f);
    harness.RunFor(0.7);
    EXPECT_TRUE(booster->cdActive);
    harness.RunFor(0.1);
    EXPECT_FALSE(booster->cdActive);
    EXPECT_FALSE(CoolDown().GetNode().ActiveSelf());
    EXPECT_TRUE(Tapped()) << "the cool-down only shows; the button still takes taps";
}

// The second start asks for 3 seconds at 0.5 and is ignored. At 1.05 the first has ended; a
// restart would still be running then.
TEST_F(BoosterButtonTest, StartingACoolDownWhileOneRunsChangesNothing)
{
    booster->StartCd(1);
    harness.RunFor(0.5);
    booster->StartCd(3);
    EXPECT_FLOAT_EQ(booster->maxTime, 1);
    harness.RunFor(0.55);
    EXPECT_FALSE(booster->cdActive) << "the first one ends on time";

    // The first cool-down has ended by now, so these two calls are refused for their length and
    // not because one is running.
    booster->StartCd(0);
    booster->StartCd(-1);
    EXPECT_FALSE(booster->cdActive) << "no cool-down without a length";
    EXPECT_FALSE(CoolDown().GetNode().ActiveSelf());
}

// The badge shows only for amounts above zero, while the text shows the number as given, even -2.
// Taps are refused only when the amount is zero or less and the pack is held.
TEST_F(BoosterButtonTest, TheCountShowsWhatIsLeftAndAnEmptyButtonLocksOnlyOnceThePackIsHeld)
{
    struct Case
    {
        int amount;
        bool pack;
        const char* text;
        bool badge;
        bool takesTaps;
    };
    const std::vector<Case> table{
        {3, true, "3", true, true},
        {0, true, "0", false, false},
        {1, false, "1", true, true},
        // Before the pack is held an empty button still takes the tap that opens the offer.
        {0, false, "0", false, true},
        {-2, true, "-2", false, false},
    };
    for (const Case& c : table)
    {
        SCOPED_TRACE(c.amount);
        // A row may leave the button locked, so it is unlocked here to keep each result
        // independent of the row before.
        booster->boosterButton->SetInteractable(true);
        booster->UpdateCount(c.amount, c.pack);
        EXPECT_EQ(booster->boosterCountText->text, c.text);
        EXPECT_EQ(booster->countGroup->ActiveSelf(), c.badge);
        EXPECT_EQ(Tapped(), c.takesTaps);
    }
}

TEST_F(BoosterButtonTest, ClearingEmptiesAndLocksTheButton)
{
    booster->UpdateCount(2, true);
    booster->ClearCount();
    EXPECT_EQ(booster->boosterCountText->text, "");
    EXPECT_FALSE(booster->countGroup->ActiveSelf());
    EXPECT_FALSE(Tapped());
    booster->UpdateCount(1, true);
    EXPECT_TRUE(Tapped()) << "a new pack unlocks it";
}

// Each template is made under the existing booster, and its references must point to real parts.
// The 3D target must also sit below the template's own node.
TEST_F(BoosterButtonTest, EveryBoosterTemplateHasItsParts)
{
    for (const char* name : {"Hud/HintBooster", "Hud/RocketBooster", "Hud/WildCardBooster", "Hud/EraserBooster", "Hud/SimpleEraser"})
    {
        SCOPED_TRACE(name);
        auto* ui = harness.GetDevice().Instantiate(name, &booster->GetNode())->GetComponent<BoosterButtonUI>();
        ASSERT_NE(ui, nullptr);
        EXPECT_TRUE(ui->boosterCountText && ui->countGroup && ui->boosterButton && ui->target3d && ui->cdImage && ui->helpIcon && ui->addTextPath);
        EXPECT_FALSE(ui->helpIcon->ActiveSelf()) << "the tutorial shows it";
        EXPECT_TRUE(ui->target3d->IsDescendantOf(ui->GetNode()));
    }
}
}
