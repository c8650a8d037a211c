/*
 * Plays the mechanic in which the player picks the named flag among decoys, by clicking palette
 * buttons and letting simulated time pass. The fixture puts a suitable record into the scripted
 * match, Start attaches the mechanic and keeps a pointer to it, and the helpers find the right or
 * a wrong button through that pointer. The tests then compare the scores, lives and turns recorded
 * by the script with the mechanic's own lists of decoy, pirate and wild flags.
 */
#include "OnlineTestKit.h"

#include "engine/ui/Button.h"
#include "game/online/ODynamicWichFlag.h"
#include "game/stage/PaletteWC.h"

namespace pq
{
namespace
{
using onlinetest::OnlineMatchFixture;

class WichFlagTest : public OnlineMatchFixture
{
protected:
    WichFlagTest()
    {
        // Done in the constructor so that the record is in place before Start attaches the
        // mechanic.
        match.stage = onlinetest::WichFlagRecord();
    }

    // Has to come before PickRight and ADecoyButton, which both work through the stored pointer.
    ODynamicWichFlag& Start() { return *(run = &AttachMechanic<ODynamicWichFlag>()); }
    // Picks the named flag and waits for the next question.
    void PickRight()
    {
        Button* button = run->CorrectButton() != nullptr ? run->CorrectButton()->GetComponent<Button>() : nullptr;
        // A failed assertion leaves only this helper, not the test that called it, so later checks
        // of that test still run. The button is null when no question is on show.
        ASSERT_NE(button, nullptr);
        button->Click();
        // The margin of 0.4 s over the script's delay gives the next question time to be ready for
        // the following pick.
        harness.RunFor(match.NextFlagDelay() + 0.4);
    }
    Button* ADecoyButton()
    {
        auto* palette = dynamic_cast<PaletteWC*>(run->CurrentPalette());
        for (const Handle<Node>& node : palette->colorButtons)
        {
            // Returns the first button that is not the right one, or null when the palette has no
            // other.
            if (node.Get() != run->CorrectButton())
            {
                return node->GetComponent<Button>();
            }
        }
        return nullptr;
    }

    ODynamicWichFlag* run = nullptr;
};

TEST_F(WichFlagTest, TwelveRightPicksEndTheRunWithScoreTwelveAndOneResult)
{
    ODynamicWichFlag& mechanic = Start();
    ASSERT_NE(mechanic.CurrentFlag(), nullptr);
    // Three decoys and the right flag make four buttons.
    EXPECT_EQ(mechanic.FakeFlags().size(), 3u);
    for (const Handle<Flag>& decoy : mechanic.FakeFlags())
    {
        EXPECT_NE(decoy->flagType, mechanic.CurrentFlag()->flagType);
    }
    for (int i = 0; i < 12; ++i)
    {
        PickRight();
    }
    EXPECT_EQ(match.published.back(), 12);
    EXPECT_EQ(match.ownTurn, 1);
    match.opponentScore = 8;
    match.opponentTurn = 1;
    harness.RunFor(2);
    EXPECT_TRUE(ResultOpen());
    EXPECT_EQ(Setting(PREFSKEYS::victoryCount), 1);
    // This mechanic changes three statistics, where the one-colour one changes two.
    EXPECT_EQ(mechanic.StatsAdquired().size(), 3u);
}

TEST_F(WichFlagTest, APirateFlagAfterTheFourthPickMeansThreeExtraQuestions)
{
    ODynamicWichFlag& mechanic = Start();
    for (int i = 0; i < 4; ++i)
    {
        PickRight();
    }
    // Arrives while the fifth question is open, so that question is finished first and still
    // counts.
    mechanic.ActivatePirateFlag();
    PickRight();
    EXPECT_TRUE(mechanic.FrontIsPirate()) << "the fifth pick puts a pirate flag in front";
    PickRight();
    EXPECT_EQ(match.published.back(), 5) << "the pirate flag does not count";
    // Four picks, the fifth and the first pirate flag have been made by now.
    int picks = 6;
    // The bound of 30 ends the test if the run never finishes.
    while (match.ownTurn == 0 && picks < 30)
    {
        PickRight();
        ++picks;
    }
    // Twelve flags that count and three pirate flags that do not: 12 + 3 = 15.
    EXPECT_EQ(picks, 15);
    EXPECT_EQ(match.published.back(), 12);
    EXPECT_EQ(mechanic.PirateFlags().size(), 3u);
}

TEST_F(WichFlagTest, WrongPicksSendTheLivesLeftAndTheThirdEndsTheRun)
{
    ODynamicWichFlag& mechanic = Start();
    for (int i = 0; i < 3; ++i)
    {
        Button* decoy = ADecoyButton();
        ASSERT_NE(decoy, nullptr);
        decoy->Click();
        // One frame is enough between wrong picks, because the question stays open and no new flag
        // has to arrive.
        harness.Step();
    }
    EXPECT_EQ(match.sentLifes, (std::vector<int>{2, 1, 0}));
    EXPECT_EQ(match.ownTurn, 1);
    EXPECT_EQ(match.ownGreyed, 1);
    EXPECT_EQ(mechanic.GameState(), GAME_STATE::WaitingForPopup);
}

TEST_F(WichFlagTest, IdlenessAfterTheOpponentIsDoneLosesTheRunUnlessAPickComesFirst)
{
    ODynamicWichFlag& mechanic = Start();
    // All twelve flags done means that the opponent is only waiting, which is when idleness starts
    // to count.
    match.opponentScore = 12;
    harness.RunFor(3.5);
    EXPECT_TRUE(mechanic.InactiveRoutineLaunched());
    PickRight();
    EXPECT_FALSE(mechanic.InactiveRoutineLaunched()) << "a right pick stops the count-down";
    EXPECT_GE(match.countDownStops, 1);
    // The first 3.5 s start the count-down again and the other 10.5 s let it run out.
    harness.RunFor(3.5 + 10.5);
    EXPECT_EQ(match.sentLifes.back(), 0);
    EXPECT_EQ(match.ownTurn, 1);
}

TEST_F(WichFlagTest, NoCountDownWhileTheOpponentStillPlays)
{
    ODynamicWichFlag& mechanic = Start();
    match.opponentScore = 7;
    // Longer than the 14 s that lose the run in the test above, so only the opponent's unfinished
    // score of 7 explains the silence.
    harness.RunFor(15);
    EXPECT_FALSE(mechanic.InactiveRoutineLaunched());
    EXPECT_EQ(match.countDowns, 0);
    EXPECT_EQ(match.ownTurn, 0);
}

TEST_F(WichFlagTest, BoostersHonourTheirGatesAndSpendOnlyWhenTheyAct)
{
    ODynamicWichFlag& mechanic = Start();
    const int wilds = mechanic.BoosterAmount(INGAMEBOOSTERTYPE::WildCard);
    mechanic.WildCardBooster();
    mechanic.WildCardBooster();
    EXPECT_EQ(mechanic.BoosterAmount(INGAMEBOOSTERTYPE::WildCard), wilds - 1) << "the second press within 1 s does nothing";
    EXPECT_EQ(mechanic.WildFlags().size(), 1u);
    // The replacement flag needs the usual delay before it is in play, and by then the gate of one
    // second concerns only the wild card.
    harness.RunFor(match.NextFlagDelay() + 0.4);
    ASSERT_NE(mechanic.CurrentFlag(), nullptr);
    EXPECT_EQ(mechanic.CurrentFlag()->flagType, mechanic.WildFlags().front());

    const int hints = mechanic.BoosterAmount(INGAMEBOOSTERTYPE::ColorHint);
    mechanic.HintBooster();
    mechanic.HintBooster();
    EXPECT_EQ(mechanic.BoosterAmount(INGAMEBOOSTERTYPE::ColorHint), hints - 1) << "one hint per second";
    auto* palette = dynamic_cast<PaletteWC*>(mechanic.CurrentPalette());
    ASSERT_NE(palette, nullptr);
    // The hint takes one wrong answer away: four buttons become three, and three decoys become
    // two.
    EXPECT_EQ(palette->colorButtons.size(), 3u);
    EXPECT_EQ(mechanic.FakeFlags().size(), 2u);
}

TEST(WichFlagDecoys, LookAlikeFlagsAreNeverDecoysOfEachOther)
{
    EXPECT_TRUE(ODynamicWichFlag::LookAlike(FLAG_TYPE::Chad, FLAG_TYPE::Romania));
    // Asked in both orders, since a pair has to be excluded whichever of the two is the right
    // answer.
    EXPECT_TRUE(ODynamicWichFlag::LookAlike(FLAG_TYPE::Romania, FLAG_TYPE::Chad));
    EXPECT_FALSE(ODynamicWichFlag::LookAlike(FLAG_TYPE::Chad, FLAG_TYPE::Spain));
}
}
}
