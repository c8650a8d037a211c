/*
 * Checks what the online mechanics share by running the base ODynamic directly: boosters, lives,
 * the end of a run, pausing, delayed steps and the draw of pirate flags and match types. The
 * fixture holds a game harness and a scripted match that stands for the other player; a test
 * attaches the mechanic, drives it by hand with calls such as CompleteFlag and EndRun, and lets
 * simulated time pass so that it notices changes in the script. Nothing is painted here, so a
 * score is simply the number of flags completed by call.
 */
#include "engine/ui/Canvas.h"
#include "game/data/StorageManager.h"
#include "game/data/StoredSettings.h"
#include "game/online/ODynamic.h"
#include "OnlineTestKit.h"
#include "engine/app/CommandLine.h"
#include "game/online/OnlineMechanics.h"
#include "game/scenes/PersistentManagers.h"
#include "game/stage/Flag.h"
#include "game/stage/Palette.h"
#include "platform/PlatformServices.h"
#include "tests/support/GameHarness.h"

#include <gtest/gtest.h>

namespace pq
{
namespace
{
using B = INGAMEBOOSTERTYPE;
using onlinetest::Record;
using onlinetest::ScriptedMatch;

class ODynamicTest : public onlinetest::OnlineMatchFixture
{
protected:
    ODynamic& Attach() { return AttachMechanic<ODynamic>(); }
};

TEST_F(ODynamicTest, StartsWithRoundZeroAndThePackIncludingOnePirateFlag)
{
    for (int rounds : {1, 3})
    {
        SCOPED_TRACE(rounds);
        match.boosterUi.clear();
        // The record has to be in place before Attach, since the checks that follow look at the
        // state the mechanic starts with. With three rounds the flags left are still the two of
        // round zero.
        match.stage = Record(LEVELTYPE::OneByOne, {B::Rocket, B::ColorHint, B::WildCard}, rounds);
        ODynamic& run = Attach();
        EXPECT_EQ(run.FlagsLeft(), (std::vector<FLAG_TYPE>{FLAG_TYPE::Spain, FLAG_TYPE::Italy}));
        EXPECT_EQ(run.BoosterAmount(B::PirateFlag), 1) << "the pack holds a pirate flag the record does not list";
        EXPECT_EQ(run.BoosterAmount(B::ColorHint), 2);
        EXPECT_EQ(run.Lifes(), 3);
        EXPECT_EQ(run.OponentLifes(), 3);
        const std::vector<std::pair<B, int>> packShown = {{B::ColorHint, 2}, {B::Rocket, 1}, {B::WildCard, 1}, {B::PirateFlag, 1}};
        ASSERT_GE(match.boosterUi.size(), packShown.size());
        // Only the last four updates are compared, so earlier ones are allowed, but the pack must
        // come last and in this order.
        EXPECT_EQ(std::vector(match.boosterUi.end() - 4, match.boosterUi.end()), packShown);
        // Removes the mechanic before the next pass attaches another, and the step gives the
        // destruction a frame to take effect.
        harness.GetDevice().Destroy(&run.GetNode());
        harness.Step();
    }
}

TEST_F(ODynamicTest, OnePirateFlagPerMatchAndAmountsNeverBelowZero)
{
    ODynamic& run = Attach();
    run.PirateBooster();
    run.PirateBooster();
    EXPECT_EQ(match.piratesSent, 1);
    run.ActivatePirateFlag();
    run.ActivatePirateFlag();
    EXPECT_TRUE(run.PirateFlagWaiting());
    // The pack holds one wild card and one rocket, so four presses would end at -3 if an empty
    // amount could still be spent.
    for (int i = 0; i < 4; ++i)
    {
        run.WildCardBooster();
        run.RocketBooster();
    }
    EXPECT_EQ(run.BoosterAmount(B::WildCard), 0);
    EXPECT_EQ(run.BoosterAmount(B::Rocket), 0);
    // Values from the other device are held between 0 and the stage's three lives: -4 becomes 0
    // and 99 becomes 3.
    run.SetOponentLifes(-4);
    EXPECT_EQ(run.OponentLifes(), 0);
    run.SetOponentLifes(99);
    EXPECT_EQ(run.OponentLifes(), 3) << "the other device's lives stay within the stage's amount";
}

TEST_F(ODynamicTest, AFullRunWaitsForTheOpponentThenShowsOneResult)
{
    ODynamic& run = Attach();
    for (int i = 0; i < 12; ++i)
    {
        run.CompleteFlag(FLAG_TYPE::Spain, false);
    }
    EXPECT_EQ(match.published.back(), 12);
    run.EndRun();
    // Ending twice must hand over the turn only once, as the count of 1 below shows.
    run.EndRun();
    EXPECT_EQ(match.ownTurn, 1);
    EXPECT_EQ(run.GameState(), GAME_STATE::WaitingForPopup);
    // The opponent has a score but no finished turn yet, so the run keeps waiting even though the
    // numbers could already be compared.
    match.opponentScore = 9;
    harness.RunFor(3);
    EXPECT_FALSE(ResultOpen()) << "the opponent has not finished";
    EXPECT_EQ(match.waitingTexts, 1);
    match.opponentTurn = 1;
    harness.RunFor(1);
    ASSERT_TRUE(ResultOpen());
    EXPECT_EQ(match.opponentGreyed, 1);
    EXPECT_EQ(match.ownGreyed, 0);
    EXPECT_EQ(Setting(PREFSKEYS::victoryCount), 1);

    // The opponent leaving after the result changes nothing more.
    match.opponentInRoom = false;
    harness.RunFor(0.5);
    EXPECT_EQ(Setting(PREFSKEYS::victoryCount), 1);
    // A second popup would mean that the departure had opened a result of its own.
    EXPECT_EQ(harness.GetDevice().FindObjectsOfType<OResultPopup>().size(), 1u);
}

TEST_F(ODynamicTest, EqualScoresGreyNeitherAvatar)
{
    ODynamic& run = Attach();
    run.CompleteFlag(FLAG_TYPE::Spain, false);
    match.opponentScore = 1;
    // The opponent is already done when the run ends, so the result needs no further change in the
    // script.
    match.opponentTurn = 1;
    run.EndRun();
    harness.RunFor(2);
    ASSERT_TRUE(ResultOpen());
    // Both are counts that start at zero, so a sum of zero means that neither avatar was greyed.
    EXPECT_EQ(match.opponentGreyed + match.ownGreyed, 0);
    EXPECT_EQ(Setting(PREFSKEYS::drawCount), 1);
}

TEST_F(ODynamicTest, TheOpponentLeavingMidRunEndsItAtOnceWithoutACounter)
{
    ODynamic& run = Attach();
    run.CreateNextFlag();
    run.CreatePalette();
    harness.Step();
    ASSERT_NE(run.CurrentFlag(), nullptr);
    bool stepRan = false;
    // Due in one second, while the opponent leaves before that. The 1.5 s run below passes the due
    // time, so the flag stays false only if the end of the run disarms the step.
    run.LineTimeDelayer([&] { stepRan = true; }, 1);
    match.opponentInRoom = false;
    harness.Step(2);
    EXPECT_TRUE(ResultOpen());
    EXPECT_EQ(run.GameState(), GAME_STATE::WaitingForPopup);
    EXPECT_EQ(run.CurrentPalette(), nullptr) << "the palette goes";
    harness.RunFor(1.5);
    EXPECT_FALSE(stepRan) << "a delayed step after the end does nothing";
    // The result is shown as a victory, but a win by departure is not added to the stored count.
    EXPECT_EQ(Setting(PREFSKEYS::victoryCount), 0);
    // One-colour changes intuition and endurance; equal counts read as the weaker player.
    ASSERT_EQ(run.StatsAdquired().size(), 2u);
    EXPECT_EQ(run.StatsAdquired()[0].Count(), 50);
}

TEST_F(ODynamicTest, ALostConnectionIsADefeatNotTheOpponentLeaving)
{
    ODynamic& run = Attach();
    run.CompleteFlag(FLAG_TYPE::Spain, false);
    match.connectionLost = true;
    // A device without a connection also sees an empty room, so both signs are set together. The
    // lost connection has to weigh more, even with the player ahead by one flag to none.
    match.opponentInRoom = false;
    harness.Step(2);
    ASSERT_TRUE(ResultOpen());
    EXPECT_EQ(Setting(PREFSKEYS::defeatCount), 1);
    EXPECT_EQ(Setting(PREFSKEYS::victoryCount), 0);
}

TEST_F(ODynamicTest, DelayedStepsDueDuringAPauseRunAtTheResume)
{
    ODynamic& run = Attach();
    run.CreateNextFlag();
    harness.Step();
    int ran = 0;
    // Falls due at 0.5 s, inside the one-second pause, so it has to be kept and not dropped.
    run.LineTimeDelayer([&] { ++ran; }, 0.5);
    run.Pause();
    EXPECT_EQ(run.GameState(), GAME_STATE::WaitingForPopup);
    harness.RunFor(1);
    EXPECT_FALSE(run.CurrentFlag()->GetNode().ActiveSelf()) << "the pause hides the flag";
    EXPECT_EQ(ran, 0);
    run.Resume();
    // Checked before any further frame: the kept step runs inside Resume itself, and once only.
    // The flag's visibility is checked a frame later.
    EXPECT_EQ(ran, 1);
    EXPECT_EQ(run.GameState(), GAME_STATE::Playing) << "the interrupted state comes back";
    harness.Step();
    EXPECT_TRUE(run.CurrentFlag()->GetNode().ActiveSelf());
}

TEST_F(ODynamicTest, AnOpponentThatStopsMovingIsGivenUpAfterTwoMinutes)
{
    ODynamic& run = Attach();
    run.CompleteFlag(FLAG_TYPE::Spain, false);
    // With 1 against 4 the scores alone would mean a defeat, yet in the end neither counter moves.
    match.opponentScore = 4;
    run.EndRun();
    // The limit is 120 seconds without progress: 100 is still below it, and 25 more makes 125.
    harness.RunFor(100);
    EXPECT_FALSE(ResultOpen());
    harness.RunFor(25);
    EXPECT_EQ(match.leaves, 1);
    ASSERT_TRUE(ResultOpen());
    EXPECT_EQ(Setting(PREFSKEYS::victoryCount), 0) << "as if it had left: a victory without a counter";
    EXPECT_EQ(Setting(PREFSKEYS::defeatCount), 0);
}

TEST_F(ODynamicTest, PirateDrawsSkipTheMatchFlagsAndEachOther)
{
    ODynamic& run = Attach();
    std::vector<FLAG_TYPE> drawn;
    for (int i = 0; i < 6; ++i)
    {
        // The result is optional because a draw can come back empty; here six draws in a row have
        // to succeed.
        const std::optional<FLAG_TYPE> flag = run.GetPirateRandomFlag(FLAG_DIFICULTY::Hard);
        ASSERT_TRUE(flag.has_value());
        EXPECT_NE(*flag, FLAG_TYPE::Spain);
        EXPECT_NE(*flag, FLAG_TYPE::Italy);
        // The list holds earlier draws only, since the new flag is added after this check.
        EXPECT_EQ(std::count(drawn.begin(), drawn.end(), *flag), 0);
        drawn.push_back(*flag);
    }
    EXPECT_EQ(run.PirateFlags().size(), 6u);
}

TEST_F(ODynamicTest, TheMatchTypeOptionNamesTheDrawnMechanicOnce)
{
    Device& device = harness.GetDevice();
    struct Case
    {
        const char* option;
        std::optional<LEVELTYPE> drawn;
    };
    // A name that is no match type, or an empty one, is no error: the draw falls back to a valid
    // type, which the test cannot name in advance.
    const Case cases[] = {{"Memory", LEVELTYPE::Memory}, {"OneByFull", LEVELTYPE::OneByFull}, {"Question", std::nullopt}, {"", std::nullopt}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.option);
        // Fresh options on each pass, because the draw removes the entry it has read.
        device.Set<GameOptions>(std::make_unique<GameOptions>()).values["match-type"] = c.option;
        const LEVELTYPE first = OnlineMechanics::DrawLevelType(device);
        EXPECT_TRUE(OnlineMechanics::IsMatchType(first));
        if (c.drawn)
        {
            EXPECT_EQ(first, *c.drawn);
        }
        EXPECT_FALSE(device.Find<GameOptions>()->values.contains("match-type")) << "the option acts once";
    }
}
}
}
