/*
 * Plays whole matches of the one-colour mechanic through PaintRun, which pairs a game harness with
 * a scripted match, and checks what the run sends out and what it leaves on screen. A test builds
 * the run, adjusts the script where it needs to, calls Start to get the mechanic, then alternates
 * moves with stretches of simulated time. Outcomes are read from three places: the values the
 * script recorded (scores, lives, turns, count-downs), the mechanic's own state and the counters
 * stored on the device. The waits matter: most of them sit just before or just after a delay of
 * the mechanic, so changing one can move a check to the wrong side of it.
 */
#include "OnlinePaintKit.h"

#include "game/data/StoredSettings.h"
#include "game/online/ODynamicOneByFull.h"
#include "game/online/ODynamicOneByOne.h"
#include "game/online/OnlineMechanics.h"
#include "game/stage/ColorMapping.h"

namespace pq
{
namespace
{
using onlinetest::PaintRun;
using B = INGAMEBOOSTERTYPE;
using OneColourRun = PaintRun<ODynamicOneByOne>;

// Reads from the run's own device rather than from a shared store, so tests that build several
// runs look at the counters of the run they pass in.
int Setting(OneColourRun& play, PREFSKEYS key)
{
    return StoredSettings::GetInt(play.harness.GetDevice().Settings(), key);
}

// The colours the unpainted regions of the flag still need.
std::vector<Color> NeededColors(const Flag& flag)
{
    std::vector<Color> needed;
    for (const ColorMapping& region : flag.ColorMap())
    {
        // A region counts as painted once both colours agree; until then its color field is the
        // one a palette has to offer. Two unpainted regions of one colour add two entries, so the
        // size of the result is the number of regions left, which the wild card test uses to stop
        // one region before the end.
        if (region.targetedColor != region.color)
        {
            needed.push_back(region.color);
        }
    }
    return needed;
}

bool HasPirateFrame(const Flag& flag)
{
    for (const auto& child : flag.GetNode().Children())
    {
        // A substring is enough, so a suffix on the name of an instantiated node does not matter.
        // Only direct children are searched; a frame nested deeper would not be found.
        if (child->Name().find("PirateFlagFrame") != std::string::npos)
        {
            return true;
        }
    }
    return false;
}

TEST(OnlineOneByOne, TheMatchAttachesBothPaintingMechanicsByLevelType)
{
    GameHarness harness;
    Node* node = harness.GetDevice().CreateNode("OnLineStageManager");
    // Both mechanics go onto the same node. The cast checks the concrete class behind the returned
    // pointer, since a wrong mapping from level type to mechanic would still give a pointer that
    // is not null.
    EXPECT_NE(dynamic_cast<ODynamicOneByOne*>(OnlineMechanics::Attach(LEVELTYPE::OneByOne, *node)), nullptr);
    EXPECT_NE(dynamic_cast<ODynamicOneByFull*>(OnlineMechanics::Attach(LEVELTYPE::OneByFull, *node)), nullptr);
}

TEST(OnlineOneByOne, TwelvePaintedFlagsPublishScoresUpToTwelveAndOpenOneResult)
{
    OneColourRun play(LEVELTYPE::OneByOne);
    ODynamicOneByOne& run = play.Start();
    ASSERT_NE(run.FlagInPlay(), nullptr);
    EXPECT_EQ(play.PaintToTheEnd(), 12);
    // Comparing the whole list catches a skipped, repeated or reordered score, which a look at the
    // last value alone would miss.
    EXPECT_EQ(play.match.published, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
    EXPECT_EQ(play.match.ownTurn, 1);
    EXPECT_TRUE(play.match.sentLifes.empty());
    // Twelve flags with at least two regions each give at least 24 points; the exact total depends
    // on which flags the match holds.
    EXPECT_GE(run.ColorPoints(), 24) << "one colour point a region";
    play.harness.RunFor(3);
    EXPECT_FALSE(play.ResultOpen()) << "the result waits for the opponent's run";
    // The opponent's score alone would not release the result: its turn has to be over as well.
    // With 12 against 9 the run is a victory.
    play.match.opponentScore = 9;
    play.match.opponentTurn = 1;
    play.harness.RunFor(3);
    EXPECT_TRUE(play.ResultOpen());
    EXPECT_EQ(Setting(play, PREFSKEYS::victoryCount), 1);
    EXPECT_EQ(play.match.opponentGreyed, 1);
    // A departure is also a way to end a match, so this makes sure that it cannot count a second
    // victory once the result has been given.
    play.match.opponentInRoom = false;
    play.harness.RunFor(2);
    EXPECT_EQ(Setting(play, PREFSKEYS::victoryCount), 1) << "one result per match";
}

TEST(OnlineOneByOne, AReceivedPirateFlagIsOneExtraFlagThatNeverCounts)
{
    // After the fifth flag with flags left, and after the twelfth, which makes it a thirteenth.
    for (int pirateAfter : {4, 11})
    {
        SCOPED_TRACE(pirateAfter);
        OneColourRun play(LEVELTYPE::OneByOne);
        ODynamicOneByOne& run = play.Start();
        // With pirateAfter at 4 the fifth flag is in play when the pirate flag arrives; with 11 it
        // is the twelfth. The flag in play is finished first and still counts, so the score
        // reaches 5 or 12 before the pirate flag shows.
        for (int i = 0; i < pirateAfter; ++i)
        {
            ASSERT_TRUE(play.PaintFlag());
        }
        run.ActivatePirateFlag();
        ASSERT_TRUE(play.PaintFlag());
        EXPECT_EQ(play.match.published.back(), pirateAfter + 1);
        ASSERT_EQ(run.PirateFlags().size(), 1u);
        ASSERT_NE(run.FlagInPlay(), nullptr);
        EXPECT_EQ(run.FlagInPlay()->flagType, run.PirateFlags().front());
        EXPECT_TRUE(HasPirateFrame(*run.FlagInPlay()));
        EXPECT_EQ(play.match.ownTurn, 0) << "the pirate flag is still to play";
        // Sent while the first pirate flag is in play. It must not queue another one, which the
        // total of 13 and the single entry in PirateFlags confirm at the end.
        run.ActivatePirateFlag();
        ASSERT_TRUE(play.PaintFlag());
        EXPECT_EQ(play.match.published.back(), pirateAfter + 1) << "the pirate flag does not count";
        // The 2 stands for the flag that was in play at the activation and the pirate flag itself.
        // For 4 the rest is seven flags, 4 + 2 + 7 = 13; for 11 nothing is left, 11 + 2 + 0 = 13.
        const int painted = pirateAfter + 2 + play.PaintToTheEnd();
        EXPECT_EQ(painted, 13);
        EXPECT_EQ(play.match.published.back(), 12);
        // The last score could be 12 even if a 13 had been published on the way, so the highest
        // one is checked too.
        EXPECT_EQ(*std::max_element(play.match.published.begin(), play.match.published.end()), 12);
        EXPECT_EQ(run.PirateFlags().size(), 1u) << "a second pirate flag received changes nothing";
        EXPECT_EQ(play.match.ownTurn, 1);
    }
}

TEST(OnlineOneByOne, WrongRegionsCostLivesOnlyUnderTheLivesRule)
{
    OneColourRun play(LEVELTYPE::OneByOne);
    ODynamicOneByOne& run = play.Start();
    play.LoseAllLives();
    // Each lost life sends the number remaining, not the number lost, and the zero ends the run.
    EXPECT_EQ(play.match.sentLifes, (std::vector<int>{2, 1, 0}));
    EXPECT_EQ(play.match.ownTurn, 1);
    EXPECT_EQ(play.match.ownGreyed, 1);
    // Twelve flags at the start, minus the one on which the last life went.
    EXPECT_EQ(run.FlagsLeft().size(), 11u) << "the flag lost leaves the queue";
    EXPECT_TRUE(play.match.published.empty()) << "no score is raised";
    EXPECT_EQ(run.FlagInPlay(), nullptr);
    // Leaves time for any palette or flag that was already due, so the checks after it show that
    // nothing arrives late.
    play.harness.RunFor(1.5);
    EXPECT_EQ(play.PaletteCount(), 0);
    EXPECT_EQ(run.GameState(), GAME_STATE::WaitingForPopup);

    OneColourRun free(LEVELTYPE::OneByOne);
    // Set before Start so that the run begins without the lives rule.
    free.match.stage.loseCondition = {LOSECONDITION::None, 0};
    ODynamicOneByOne& freeRun = free.Start();
    const Flag* flag = freeRun.FlagInPlay();
    // Four wrong moves are one more than the three lives of the other rule, so a run that still
    // counted lives would be over by now.
    for (int i = 0; i < 4; ++i)
    {
        ASSERT_TRUE(free.Play(false));
    }
    EXPECT_TRUE(free.match.sentLifes.empty());
    EXPECT_EQ(free.match.ownTurn, 0);
    // The same pointer means the same flag object, not just another flag of the same type.
    EXPECT_EQ(freeRun.FlagInPlay(), flag) << "a wrong region changes neither the flag nor the palette's colour";
    EXPECT_TRUE(free.Play(true));
}

TEST(OnlineOneByOne, OnceTheOpponentIsDoneThreeIdleSecondsStartACountDownThatAFinishedFlagCancels)
{
    OneColourRun play(LEVELTYPE::OneByOne);
    ODynamicOneByOne& run = play.Start();
    // A score of 12 means that the opponent has painted its whole set, which is one of the two
    // states that let idleness count.
    play.match.opponentScore = 12;
    // Stops just short of the three idle seconds; the next step of 0.4 s brings the total to 3.2 s
    // and passes them.
    play.harness.RunFor(2.8);
    EXPECT_EQ(play.match.countDowns, 0);
    play.harness.RunFor(0.4);
    EXPECT_EQ(play.match.countDowns, 1);
    EXPECT_TRUE(run.InactiveRoutineLaunched());
    ASSERT_TRUE(play.PaintFlag());
    EXPECT_FALSE(run.InactiveRoutineLaunched()) << "a finished flag stops the count-down";
    EXPECT_GE(play.match.countDownStops, 1);
    play.harness.RunFor(3.3);
    EXPECT_TRUE(run.InactiveRoutineLaunched()) << "three seconds later it starts again";
    EXPECT_EQ(play.match.ownTurn, 0);
    // The count-down lasts about twenty seconds. It began near the third of the 3.3 idle seconds
    // above, so 20.2 s more carries the run past its end.
    play.harness.RunFor(20.2);
    // Running out of time sends a single zero instead of 2, 1, 0: all the lives go at once.
    EXPECT_EQ(play.match.sentLifes, (std::vector<int>{0}));
    EXPECT_EQ(run.Lifes(), 0);
    EXPECT_EQ(play.match.ownTurn, 1);
    // One flag was painted and one was lost to the count-down, 12 - 2 = 10, while only the painted
    // one raised the score.
    EXPECT_EQ(run.FlagsLeft().size(), 10u);
    EXPECT_EQ(play.match.published, (std::vector<int>{1}));
}

TEST(OnlineOneByOne, TheCountDownStartsOnlyOnceTheOpponentIsDoneAndRunsThroughAPause)
{
    struct Case
    {
        const char* what;
        int opponentScore;
        int opponentLifes;
        bool countDown;
    };
    // Finishing means a score of 12 or no lives left, so the last case has to start the count-down
    // even though its score is only 4.
    const Case cases[] = {
        {"opponent still playing", 7, 3, false},
        {"opponent finished", 12, 3, true},
        {"opponent out of lives", 4, 0, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        OneColourRun play(LEVELTYPE::OneByOne);
        ODynamicOneByOne& run = play.Start();
        play.match.opponentScore = c.opponentScore;
        run.SetOponentLifes(c.opponentLifes);
        play.harness.RunFor(1);
        // Pausing after one second puts the start of the count-down inside the pause: 1 + 2.5 =
        // 3.5 s is past the three idle seconds, and 20.3 s more is past the end of the count-down.
        run.Pause();
        play.harness.RunFor(2.5);
        EXPECT_EQ(run.InactiveRoutineLaunched(), c.countDown);
        play.harness.RunFor(20.3);
        EXPECT_EQ(play.match.ownTurn, c.countDown ? 1 : 0) << "a pause cannot hold the opponent's wait";
        run.Resume();
        // Steps that fell due during the pause run at the resume, so the time after it shows
        // whether one of them brings a flag or palette back into a finished run.
        play.harness.RunFor(1.5);
        if (c.countDown)
        {
            EXPECT_EQ(run.FlagInPlay(), nullptr);
            EXPECT_EQ(play.PaletteCount(), 0);
            EXPECT_EQ(run.GameState(), GAME_STATE::WaitingForPopup) << "the resume brings nothing back after the end";
        }
        else
        {
            ASSERT_NE(run.FlagInPlay(), nullptr);
            EXPECT_TRUE(run.FlagInPlay()->GetNode().ActiveSelf());
            EXPECT_EQ(run.GameState(), GAME_STATE::Playing);
            EXPECT_TRUE(play.Play(true));
        }
    }
}

TEST(OnlineOneByOne, EachPaletteOffersExactlyOneColourThatAnUnpaintedRegionStillNeeds)
{
    OneColourRun play(LEVELTYPE::OneByOne, {FLAG_TYPE::Austria, FLAG_TYPE::Spain, FLAG_TYPE::Thailand, FLAG_TYPE::Latvia});
    ODynamicOneByOne& run = play.Start();
    bool repeatedColour = false;
    for (int flags = 0; flags < 4; ++flags)
    {
        const Flag* flag = run.FlagInPlay();
        ASSERT_NE(flag, nullptr);
        // GetFlagColors is shorter than GetAllFlagColors when two regions share a colour. One such
        // flag among the four is enough, and the check after the loop makes sure that the case was
        // really met.
        repeatedColour = repeatedColour || flag->GetFlagColors().size() < flag->GetAllFlagColors().size();
        // Goes on until the flag is finished and leaves play. Both lists are taken afresh on each
        // pass, because painting a region changes what is needed and brings a new palette.
        while (run.FlagInPlay() == flag)
        {
            const std::vector<Color> needed = NeededColors(*flag);
            const std::vector<Color> offered = play.PaletteColors();
            const auto neededOffered = std::count_if(offered.begin(), offered.end(),
                [&](Color c) { return std::find(needed.begin(), needed.end(), c) != needed.end(); });
            // Zero would leave the player without a right move, and two would make a decoy that is
            // in fact a right answer.
            EXPECT_EQ(neededOffered, 1) << "one needed colour, and no decoy that another region needs";
            ASSERT_TRUE(play.PaintRight()) << "the offered colour never runs dry";
        }
    }
    EXPECT_TRUE(repeatedColour) << "the fixture needs a flag with two regions of one colour";
    EXPECT_EQ(play.match.published.back(), 4);
}

TEST(OnlineOneByOne, BoostersKeepTheirOneSecondGatesAndSpendOnlyWhenTheyAct)
{
    OneColourRun play(LEVELTYPE::OneByOne, {FLAG_TYPE::Germany, FLAG_TYPE::Italy, FLAG_TYPE::France});
    ODynamicOneByOne& run = play.Start();
    run.HintBooster();
    EXPECT_EQ(run.BoosterAmount(B::ColorHint), 1);
    EXPECT_EQ(run.ColorPoints(), 1) << "the hint paints a region";
    // Pressed at once and again after 0.6 s, both within the second that follows the first hint.
    // The third press comes at 1.1 s and acts.
    run.HintBooster();
    play.harness.RunFor(0.6);
    run.HintBooster();
    EXPECT_EQ(run.BoosterAmount(B::ColorHint), 1) << "no hint before the next palette nor within the gate's second";
    play.harness.RunFor(0.5);
    run.HintBooster();
    EXPECT_EQ(run.BoosterAmount(B::ColorHint), 0);

    play.harness.RunFor(0.6);
    // Counted only after the last hint's palette has had time to appear; otherwise the number
    // would belong to the wrong palette.
    const size_t buttons = play.PaletteColors().size();
    run.RocketBooster();
    // The second press has to leave the amount at zero and must not take another button, which the
    // count below confirms.
    run.RocketBooster();
    EXPECT_EQ(run.BoosterAmount(B::Rocket), 0);
    play.harness.RunFor(0.5);
    EXPECT_EQ(play.PaletteColors().size(), buttons - 1) << "one button taken";
    EXPECT_TRUE(play.Play(true)) << "the rocket spares the colour the flag needs";
}

TEST(OnlineOneByOne, AWildCardActsOnlyOnAFlagInPlayAndItsFlagTakesNoTouchWhileItFades)
{
    OneColourRun play(LEVELTYPE::OneByOne, {FLAG_TYPE::Italy, FLAG_TYPE::France, FLAG_TYPE::Germany});
    ODynamicOneByOne& run = play.Start();
    const std::vector<AutoPlayMove> moves = run.AutoPlayMoves();
    const auto wrong = std::find_if(moves.begin(), moves.end(), [](const AutoPlayMove& m) { return !m.right; });
    ASSERT_NE(wrong, moves.end());
    // A move takes two taps. The first tap of a wrong move is made here and the second only after
    // the wild card, so the move ends on a flag that has already been replaced.
    play.harness.TouchWorld(wrong->taps[0]);
    ASSERT_TRUE(play.Play(true)) << "a right region; its next palette is due in 0.5 s";
    // Copied before the wild card acts, because the front of the queue is what it replaces.
    const FLAG_TYPE replaced = run.FlagsLeft().front();
    run.WildCardBooster();
    run.WildCardBooster();
    EXPECT_EQ(run.BoosterAmount(B::WildCard), 0);
    ASSERT_EQ(run.WildFlags().size(), 1u);
    EXPECT_EQ(run.FlagsLeft().front(), run.WildFlags().front());
    EXPECT_NE(run.FlagsLeft().front(), replaced);
    play.harness.TouchWorld(wrong->taps[1]);
    EXPECT_TRUE(play.match.sentLifes.empty()) << "the replaced flag takes no touch";
    // Runs past both the next flag's delay and the 0.5 s palette that was due for the old flag, so
    // a leftover palette would show as a second one.
    play.harness.RunFor(play.match.NextFlagDelay() + 0.6);
    ASSERT_NE(run.FlagInPlay(), nullptr);
    EXPECT_EQ(run.FlagInPlay()->flagType, run.WildFlags().front());
    EXPECT_EQ(play.PaletteCount(), 1) << "the palette due for the replaced flag is dropped";
    EXPECT_TRUE(play.Play(true));

    OneColourRun between(LEVELTYPE::OneByOne, {FLAG_TYPE::Japan, FLAG_TYPE::Poland, FLAG_TYPE::Ukraine});
    ODynamicOneByOne& betweenRun = between.Start();
    // Stops with one region to paint. The Play after the loop finishes the flag without waiting
    // for the next, which leaves the run in the gap between two flags.
    while (betweenRun.FlagInPlay() != nullptr && NeededColors(*betweenRun.FlagInPlay()).size() > 1)
    {
        ASSERT_TRUE(between.PaintRight());
    }
    ASSERT_TRUE(between.Play(true));
    betweenRun.WildCardBooster();
    EXPECT_EQ(betweenRun.BoosterAmount(B::WildCard), 1) << "between two flags the wild card does nothing";
    EXPECT_TRUE(betweenRun.WildFlags().empty());
}

TEST(OnlineOneByOne, NothingIsCreatedAfterTheOpponentLeftMidRun)
{
    struct Case
    {
        const char* what;
        bool lastRegion;
    };
    for (const Case c : {Case{"a palette due", false}, Case{"the next flag due", true}})
    {
        SCOPED_TRACE(c.what);
        OneColourRun play(LEVELTYPE::OneByOne, {FLAG_TYPE::Italy, FLAG_TYPE::France, FLAG_TYPE::Germany});
        ODynamicOneByOne& run = play.Start();
        // One region is painted and the next Play paints the second, so a palette is due. In the
        // other case one more region is painted first, so that Play finishes the flag and the next
        // flag is due.
        ASSERT_TRUE(play.PaintRight());
        if (c.lastRegion)
        {
            ASSERT_TRUE(play.PaintRight());
        }
        const Flag* flag = run.FlagInPlay();
        ASSERT_TRUE(play.Play(true));
        EXPECT_EQ(run.FlagInPlay() == nullptr, c.lastRegion);
        play.match.opponentInRoom = false;
        // Short enough that the pending step has not come yet; the two seconds after it are long
        // enough for it to have come.
        play.harness.RunFor(0.1);
        EXPECT_TRUE(play.ResultOpen()) << "the result opens at once";
        play.harness.RunFor(2);
        EXPECT_EQ(play.PaletteCount(), 0);
        EXPECT_TRUE(run.FlagInPlay() == nullptr || run.FlagInPlay() == flag);
        int shownFlags = 0;
        for (const auto& child : play.match.flagParent->Children())
        {
            // Counts flags that are still visible: inactive nodes, nodes waiting to be destroyed
            // and the flag the run already had are left out.
            shownFlags += child->ActiveSelf() && !child->DestroyQueued() && child.get() != &flag->GetNode();
        }
        EXPECT_EQ(shownFlags, 0) << "no next flag";
        EXPECT_EQ(run.GameState(), GAME_STATE::WaitingForPopup);
        EXPECT_EQ(Setting(play, PREFSKEYS::victoryCount), 0) << "a victory by departure counts nothing";
    }
}

TEST(OnlineOneByOne, StatisticsChangeIntuitionThenEndurance)
{
    using S = STATS;
    using onlinetest::StatsCase;
    const std::vector<std::pair<S, int>> strong = {{S::Intuition, 1500}};
    const std::vector<std::pair<S, int>> weak = {{S::Intuition, 1200}};
    // The figures fit a base and the difference in flags. A victory gives 40 where the player's
    // count is the higher one and 50 otherwise, so one flag ahead makes 41 and 51. The defeat by
    // twelve gives -60 - 12 = -72 for the stronger statistic and -40 - 12 = -52 for the other. A
    // pause during the match turns a winning score into -60 for both.
    onlinetest::ExpectStatsChanges<ODynamicOneByOne>(LEVELTYPE::OneByOne, {
        {"victory by one flag", 1, 0, false, false, strong, weak, {{S::Intuition, 41}, {S::Endurance, 51}}},
        {"draw", 0, 0, false, false, strong, weak, {{S::Intuition, 20}, {S::Endurance, 20}}},
        {"defeat", 0, 12, false, false, {{S::Intuition, 2000}}, {}, {{S::Intuition, -72}, {S::Endurance, -52}}},
        {"paused during the match", 1, 0, false, true, strong, weak, {{S::Intuition, -60}, {S::Endurance, -60}}},
        {"opponent gone", 0, 0, true, false, strong, weak, {{S::Intuition, 40}, {S::Endurance, 50}}},
    });
}
}
}
