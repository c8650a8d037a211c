/*
 * Tests the bot that plays online matches, from the moves a mechanic offers it up to whole runs it
 * plays alone. The fixture tests attach the which-flag mechanic to a match whose opponent values
 * the test sets, then compare the offered moves with what taps, boosters and pauses leave open. A
 * move list describes one moment only, so the tests ask for a new one after each change. The plain
 * tests build their own harness to check how a move is chosen, when the bot is added and how it
 * gets from the first launch to a match.
 */
#include "OnlineTestKit.h"

#include "engine/app/CommandLine.h"
#include "engine/ui/Button.h"
#include "game/online/AutoPlay.h"
#include "game/online/ODynamicWichFlag.h"
#include "game/stage/PaletteWC.h"

#include <algorithm>

namespace pq
{
namespace
{
using onlinetest::OnlineMatchFixture;

// Sets the option as a command line would. AddWhenAsked returns null without it, so this has to
// come before that call, or before loading the scene that leads to it.
void AskForTheBot(Device& device)
{
    auto options = std::make_unique<GameOptions>();
    options->values[std::string(AutoPlay::optionName)] = "on";
    device.Set<GameOptions>(std::move(options));
}

class WichFlagBotTest : public OnlineMatchFixture
{
protected:
    // The record is in place before Start attaches the mechanic, which leaves a test room to
    // change match.stage in between.
    WichFlagBotTest()
    {
        match.stage = onlinetest::WichFlagRecord();
    }

    ODynamicWichFlag& Start() { return AttachMechanic<ODynamicWichFlag>(); }
    static std::vector<AutoPlayMove> Right(const std::vector<AutoPlayMove>& moves)
    {
        std::vector<AutoPlayMove> right;
        std::copy_if(moves.begin(), moves.end(), std::back_inserter(right), [](const AutoPlayMove& m) { return m.right; });
        return right;
    }
};

// The number of moves goes 4 at the start, 3 after a wrong pick, 2 after the hint, 0 while paused,
// 2 again, 0 after the right pick and 4 for the next question.
TEST_F(WichFlagBotTest, TheMovesAreTheAnswersStillTakingTapsWithOnlyTheNamedFlagRight)
{
    ODynamicWichFlag& mechanic = Start();
    std::vector<AutoPlayMove> moves = mechanic.AutoPlayMoves();
    ASSERT_EQ(moves.size(), 4u);
    ASSERT_EQ(Right(moves).size(), 1u);
    ASSERT_EQ(Right(moves).front().taps.size(), 1u);
    EXPECT_TRUE(mechanic.CorrectButton()->WorldRect().Contains(Right(moves).front().taps.front()))
        << "the right tap lands on the named flag's button";

    // A wrong pick under Errors takes that answer out; the question stays open.
    const auto wrong = std::find_if(moves.begin(), moves.end(), [](const AutoPlayMove& m) { return !m.right; });
    // The iterator points into moves, so its tap has to be used before moves is assigned again
    // below.
    harness.TouchWorld(wrong->taps.front());
    harness.Step();
    ASSERT_EQ(match.sentLifes, std::vector<int>{2});
    moves = mechanic.AutoPlayMoves();
    EXPECT_EQ(moves.size(), 3u);
    EXPECT_EQ(Right(moves).size(), 1u);

    // The hint greys one more decoy: it is no longer a move.
    mechanic.HintBooster();
    EXPECT_EQ(mechanic.AutoPlayMoves().size(), 2u);

    // Paused, nothing can be played; resumed, the same answers come back.
    mechanic.Pause();
    EXPECT_TRUE(mechanic.AutoPlayMoves().empty());
    mechanic.Resume();
    harness.RunFor(1);
    EXPECT_EQ(mechanic.AutoPlayMoves().size(), 2u);

    // Between a right pick and the next question there is nothing to tap.
    harness.TouchWorld(Right(mechanic.AutoPlayMoves()).front().taps.front());
    harness.Step();
    EXPECT_EQ(match.published, std::vector<int>{1});
    EXPECT_TRUE(mechanic.AutoPlayMoves().empty());
    harness.RunFor(match.NextFlagDelay() + 0.4);
    EXPECT_EQ(mechanic.AutoPlayMoves().size(), 4u) << "the next question";
}

TEST_F(WichFlagBotTest, AfterTheRunEndsThereIsNoMove)
{
    ODynamicWichFlag& mechanic = Start();
    // A question has four answers and one is right, so its three wrong ones are just enough to use
    // up the three lives. The moves are read again each round because an answer already picked is
    // no longer offered.
    for (int life = 0; life < 3; ++life)
    {
        const std::vector<AutoPlayMove> moves = mechanic.AutoPlayMoves();
        const auto wrong = std::find_if(moves.begin(), moves.end(), [](const AutoPlayMove& m) { return !m.right; });
        ASSERT_NE(wrong, moves.end());
        harness.TouchWorld(wrong->taps.front());
        harness.Step();
    }
    EXPECT_TRUE(mechanic.RunEnded());
    EXPECT_TRUE(mechanic.AutoPlayMoves().empty());
}

// The bot in the scene plays the whole run by presses through the input layer, at its pace,
// with a few wrong picks along the way.
TEST_F(WichFlagBotTest, TheBotPlaysARunToItsEndThroughTheTouchPathAtASteadyPace)
{
    // Without a lose rule the bot's wrong picks cannot end the run before the twelfth flag.
    match.stage.loseCondition = {LOSECONDITION::None, 0};
    AskForTheBot(harness.GetDevice());
    AutoPlay* bot = AutoPlay::AddWhenAsked(harness.GetDevice());
    ASSERT_NE(bot, nullptr);
    // A fixed seed repeats the same draws, so the checks on wrong moves do not change from run to
    // run.
    bot->Seed(7);
    Start();
    const double started = harness.GetDevice().Time();
    ASSERT_TRUE(harness.RunUntil([&] { return match.ownTurn == 1; }, 120)) << "the bot finishes the run";
    const double took = harness.GetDevice().Time() - started;

    EXPECT_EQ(match.published.back(), 12);
    EXPECT_EQ(bot->RightMoves(), 12) << "every right move completed a flag";
    EXPECT_GT(bot->WrongMoves(), 0) << "now and then a wrong one";
    EXPECT_LT(bot->WrongMoves(), bot->RightMoves());
    EXPECT_EQ(bot->Taps(), bot->RightMoves() + bot->WrongMoves()) << "one tap a which-flag move";
    // The pace sets the gaps between taps, one fewer than the taps: 14 taps have 13 gaps.
    EXPECT_GE(took, AutoPlay::moveGapMin * (bot->Taps() - 1)) << "never faster than its pace";
    EXPECT_LT(took, 60) << "steady, not idle: " << took << " s";

    // The result comes, and stays open: the bot taps nothing more.
    match.opponentScore = 9;
    match.opponentTurn = 1;
    ASSERT_TRUE(harness.RunUntil([&] { return ResultOpen(); }, 10));
    const int taps = bot->Taps();
    harness.RunFor(8);
    EXPECT_TRUE(ResultOpen());
    EXPECT_EQ(bot->Taps(), taps);
}

TEST(AutoPlay, WrongMovesComeAboutOnceInSixOrSevenAndOnlyWhenThereAreAny)
{
    GameHarness harness;
    AutoPlay* bot = harness.GetDevice().CreateNode("AutoPlay")->AddComponent<AutoPlay>();
    bot->Seed(3);
    const AutoPlayMove right{{{10, 10}}, true};
    const AutoPlayMove wrong{{{20, 20}}, false};
    const AutoPlayMove nothing{{}, true};

    // The last entry is marked right but has no taps, so a choice made by the right mark alone
    // would take it.
    const std::vector<AutoPlayMove> mixed = {wrong, right, wrong, wrong, nothing};
    int wrongs = 0;
    constexpr int draws = 4000;
    for (int i = 0; i < draws; ++i)
    {
        const std::optional<size_t> pick = bot->ChooseMove(mixed);
        ASSERT_TRUE(pick);
        ASSERT_NE(*pick, 4u) << "a move without taps is never taken";
        wrongs += mixed[*pick].right ? 0 : 1;
    }
    // An even pick among the four moves with taps would be wrong three times in four, far outside
    // this margin of 120 draws in 4000.
    EXPECT_NEAR(static_cast<double>(wrongs) / draws, AutoPlay::wrongChance, 0.03);

    const struct
    {
        std::vector<AutoPlayMove> moves;
        // Empty means that no move may be chosen; otherwise it tells which kind must be taken.
        // With only one kind on offer, that kind is taken whatever the draw says.
        std::optional<bool> takenRight;
    } cases[] = {
        {{right, right}, true},
        {{wrong}, false},
        {{}, std::nullopt},
        {{nothing}, std::nullopt},
    };
    for (const auto& c : cases)
    {
        // One draw could agree by luck; fifty make it very likely that both a right and a wrong
        // move are asked for.
        for (int i = 0; i < 50; ++i)
        {
            const std::optional<size_t> pick = bot->ChooseMove(c.moves);
            ASSERT_EQ(pick.has_value(), c.takenRight.has_value());
            if (pick)
            {
                EXPECT_EQ(c.moves[*pick].right, *c.takenRight);
            }
        }
    }
}

TEST(AutoPlay, OnlyAGameRunWithTheOptionHasTheBot)
{
    GameHarness harness;
    EXPECT_EQ(AutoPlay::AddWhenAsked(harness.GetDevice()), nullptr);
    AskForTheBot(harness.GetDevice());
    EXPECT_NE(AutoPlay::AddWhenAsked(harness.GetDevice()), nullptr);
}

// From a first launch the bot passes the consent, keeps the drawn avatar and takes the home
// screen's online entry, as a player on the way to a match would.
TEST(AutoPlay, FromAFirstLaunchTheBotReachesTheOnlineMatchByItself)
{
    GameHarness harness;
    // The returned object is never read, but naming it keeps it alive until the test ends.
    [[maybe_unused]] platform::FakeServices fakes = platform::InstallFakeServices(harness.GetDevice());
    AskForTheBot(harness.GetDevice());
    harness.LoadScene("Boot");
    std::vector<std::string> passed;
    ASSERT_TRUE(harness.RunUntil([&] {
        const std::string scene = harness.GetDevice().ActiveSceneName();
        // The condition also keeps the log: a scene is added only when it differs from the last
        // one, so many frames spent in Boot leave a single entry.
        if (passed.empty() || passed.back() != scene)
        {
            passed.push_back(scene);
        }
        return scene == "MultiOnLineScene";
    }, 60)) << "stuck in " << harness.GetDevice().ActiveSceneName();
    EXPECT_EQ(passed, (std::vector<std::string>{"Boot", "RandomAvatarScene", "WorldSelectionScene", "MultiOnLineScene"}));
    EXPECT_EQ(harness.GetDevice().Settings().GetInt("privacyPolicy"), 1);
    EXPECT_TRUE(harness.GetDevice().Settings().HasKey("DefaultAvatar"));
    harness.Step();
    EXPECT_NE(harness.FindComponent<AutoPlay>(), nullptr) << "the match scene has its bot too";
}
}
}
