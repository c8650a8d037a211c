/*
 * Plays the online mode in which one highlighted region of a flag at a time takes a colour, and
 * checks its scores, lives, palettes, boosters, count-down and statistics. A PaintRun object
 * bundles the harness, the scripted match and the painting helpers; the tests set up its match,
 * call Start and then play through it. After a right region the mode highlights another and brings
 * a new palette, so both are read afresh after such a step. Lives, scores and endings are judged
 * by what the match has recorded.
 */
#include "OnlinePaintKit.h"

#include "game/data/StoredSettings.h"
#include "game/online/ODynamicOneByFull.h"
#include "game/stage/ColorMapping.h"

namespace pq
{
namespace
{
using onlinetest::PaintRun;
using B = INGAMEBOOSTERTYPE;
using OneZoneRun = PaintRun<ODynamicOneByFull>;

// Needs a flag in play, as the pointer is not checked. The reference points into that flag's own
// map and names the region highlighted at the time of the call, so it is fetched anew after a
// region is painted.
const ColorMapping& Highlighted(const ODynamicOneByFull& run)
{
    return run.FlagInPlay()->ColorMap()[static_cast<size_t>(run.currentRandomIndexZone)];
}

bool Offers(const std::vector<Color>& colors, Color color)
{
    return std::find(colors.begin(), colors.end(), color) != colors.end();
}

TEST(OnlineOneByFull, TwelvePaintedFlagsPublishScoresUpToTwelveAndOpenOneResult)
{
    OneZoneRun play(LEVELTYPE::OneByFull);
    ODynamicOneByFull& run = play.Start();
    ASSERT_NE(run.FlagInPlay(), nullptr);
    EXPECT_EQ(play.PaintToTheEnd(), 12);
    EXPECT_EQ(play.match.published, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
    EXPECT_EQ(play.match.ownTurn, 1);
    // Equal scores of 12 make the match a draw, and the opponent's finished turn allows the result
    // to open.
    play.match.opponentScore = 12;
    play.match.opponentTurn = 1;
    play.harness.RunFor(3);
    EXPECT_TRUE(play.ResultOpen());
    EXPECT_EQ(StoredSettings::GetInt(play.harness.GetDevice().Settings(), PREFSKEYS::drawCount), 1);
    EXPECT_EQ(play.match.waitingTextsDestroyed, 1) << "the wait text leaves before the result";
    EXPECT_EQ(run.StatsAdquired().size(), 2u);
}

TEST(OnlineOneByFull, OnlyTheHighlightedRegionTakesTouchesAndAWrongOneKeepsIt)
{
    OneZoneRun play(LEVELTYPE::OneByFull, {FLAG_TYPE::Germany, FLAG_TYPE::Italy});
    ODynamicOneByFull& run = play.Start();
    const int zone = run.currentRandomIndexZone;
    const std::vector<Color> palette = play.PaletteColors();
    ASSERT_TRUE(play.Play(false));
    // Gives the wrong colour time to fade, so that the region can be compared with the highlight
    // again.
    play.harness.RunFor(2);
    EXPECT_EQ(run.currentRandomIndexZone, zone);
    EXPECT_EQ(play.PaletteColors(), palette) << "a wrong touch keeps the palette";
    EXPECT_EQ(Highlighted(run).image->color, run.highLightedMap.color) << "the region fades back to the highlight";
    // Another region is dark and takes no touch, whatever the colour chosen.
    const size_t other = zone == 0 ? 1 : 0;
    // Picks a region that is sure to differ from the highlighted one. The life count stays at the
    // single entry of 2, so the touch was ignored and not counted as an error.
    ASSERT_TRUE(play.harness.TouchRegion(run.FlagInPlay()->GetNode(), other));
    EXPECT_EQ(play.match.sentLifes, (std::vector<int>{2}));
    ASSERT_TRUE(play.Play(false));
    ASSERT_TRUE(play.Play(false));
    EXPECT_EQ(play.match.sentLifes, (std::vector<int>{2, 1, 0}));
    EXPECT_EQ(play.match.ownTurn, 1);
    EXPECT_EQ(run.FlagInPlay(), nullptr);
}

TEST(OnlineOneByFull, APaletteShorterThanTheAllowedColoursStillOffersTheHighlightedColour)
{
    // Six colours on three buttons: the list is cut, the highlighted colour kept.
    OneZoneRun play(LEVELTYPE::OneByFull, {FLAG_TYPE::SouthAfrica, FLAG_TYPE::Seychelles});
    // Set before Start so that the first palette is already short.
    play.match.stage.palette = PALETTE_TYPE::Palette3;
    ODynamicOneByFull& run = play.Start();
    for (int flags = 0; flags < 2; ++flags)
    {
        const Flag* flag = run.FlagInPlay();
        ASSERT_NE(flag, nullptr);
        EXPECT_GT(flag->GetFlagColors().size(), 3u) << "the fixture needs more colours than buttons";
        // Runs until the flag is completed and checks the palette before each region, because the
        // colour that has to be kept changes with the highlight.
        while (run.FlagInPlay() == flag)
        {
            const std::vector<Color> offered = play.PaletteColors();
            EXPECT_EQ(offered.size(), 3u);
            EXPECT_TRUE(Offers(offered, Highlighted(run).color));
            ASSERT_TRUE(play.PaintRight());
        }
    }
    EXPECT_EQ(play.match.published.back(), 2);
    EXPECT_TRUE(play.harness.Log().Contains("keeps the highlighted region's colour"));
}

TEST(OnlineOneByFull, APendingPirateFlagIsAnnouncedAsItIsPutIn)
{
    // After 4 flags others remain behind the one in play; after 11 the one in play is the last.
    // The two cases are announced differently.
    for (int pirateAfter : {4, 11})
    {
        SCOPED_TRACE(pirateAfter);
        OneZoneRun play(LEVELTYPE::OneByFull);
        ODynamicOneByFull& run = play.Start();
        for (int i = 0; i < pirateAfter; ++i)
        {
            ASSERT_TRUE(play.PaintFlag());
        }
        // The request comes while a counted flag is in play; completing that flag is what puts the
        // pirate flag in.
        run.ActivatePirateFlag();
        ASSERT_TRUE(play.PaintFlag());
        const bool flagsWereLeft = pirateAfter < 11;
        size_t pirateClips = 0;
        for (const RecordedEvent& event : play.harness.Events().OfKind("sound"))
        {
            // Adds the comparison's result, so matching clips count 1 and others 0.
            pirateClips += event.detail == "pirateAlert";
        }
        EXPECT_EQ(pirateClips, flagsWereLeft ? 1u : 0u);
        // With flags left the clip is heard; after the last flag the match's alert is raised
        // instead, and the clip is not played.
        EXPECT_EQ(play.match.pirateAlerts, flagsWereLeft ? 0 : 1);
        ASSERT_NE(run.FlagInPlay(), nullptr);
        EXPECT_TRUE(run.FrontIsPirate());
        // After 4 + 1 flags, 7 counted ones and the pirate remain, which is 8 = 12 - 4. After 11 +
        // 1, the pirate alone remains, which is 1.
        EXPECT_EQ(play.PaintToTheEnd(), 12 - pirateAfter);
        EXPECT_EQ(play.match.published.back(), 12);
        EXPECT_EQ(play.match.ownTurn, 1);
    }
}

TEST(OnlineOneByFull, TheRocketNeverTakesTheHighlightedColourAndTheHintPaintsTheHighlight)
{
    OneZoneRun play(LEVELTYPE::OneByFull, {FLAG_TYPE::Germany, FLAG_TYPE::Italy, FLAG_TYPE::France});
    ODynamicOneByFull& run = play.Start();
    const size_t buttons = play.PaletteColors().size();
    run.RocketBooster();
    run.RocketBooster();
    EXPECT_EQ(run.BoosterAmount(B::Rocket), 0);
    play.harness.RunFor(0.5);
    EXPECT_EQ(play.PaletteColors().size(), buttons - 1);
    EXPECT_TRUE(Offers(play.PaletteColors(), Highlighted(run).color));
    EXPECT_EQ(run.colorsDestroyed.size(), 1u);

    // Saved before the hint, since painting the region moves the highlight on and the index with
    // it.
    const int zone = run.currentRandomIndexZone;
    run.HintBooster();
    EXPECT_EQ(run.BoosterAmount(B::ColorHint), 1);
    const ColorMapping& hinted = run.FlagInPlay()->ColorMap()[static_cast<size_t>(zone)];
    EXPECT_EQ(hinted.targetedColor, hinted.color);
    // Pressed at once and again after 0.3 seconds, both before the next highlight; the amount must
    // stay at 1.
    run.HintBooster();
    play.harness.RunFor(0.3);
    run.HintBooster();
    EXPECT_EQ(run.BoosterAmount(B::ColorHint), 1) << "nothing is spent before the next region is highlighted";
    // By now the next region is highlighted with its new palette, so the last press can act and
    // take the amount to 0.
    play.harness.RunFor(1);
    EXPECT_EQ(run.colorsDestroyed.size(), 1u) << "the rocket's taken colours survive a new palette";
    run.HintBooster();
    EXPECT_EQ(run.BoosterAmount(B::ColorHint), 0);
}

TEST(OnlineOneByFull, IdlenessOnceTheOpponentIsDoneEndsTheRunAndTheOpponentLeavingOpensTheResult)
{
    OneZoneRun idle(LEVELTYPE::OneByFull);
    ODynamicOneByFull& idleRun = idle.Start();
    idle.match.opponentScore = 12;
    // No preview precedes the first flag here, so 3.3 seconds of idleness from the start are
    // enough.
    idle.harness.RunFor(3.3);
    EXPECT_TRUE(idleRun.InactiveRoutineLaunched());
    ASSERT_TRUE(idle.PaintFlag());
    EXPECT_FALSE(idleRun.InactiveRoutineLaunched());
    // The first part brings the count-down back after the painted flag, and the 20.2 seconds run
    // it out.
    idle.harness.RunFor(3.3 + 20.2);
    EXPECT_EQ(idle.match.sentLifes, (std::vector<int>{0}));
    EXPECT_EQ(idle.match.ownTurn, 1);

    OneZoneRun left(LEVELTYPE::OneByFull);
    ODynamicOneByFull& leftRun = left.Start();
    left.match.opponentScore = 12;
    left.harness.RunFor(3.3);
    ASSERT_TRUE(leftRun.InactiveRoutineLaunched());
    // Paints one right region, so a new palette is pending when the opponent leaves on the next
    // line.
    ASSERT_TRUE(left.Play(true));
    left.match.opponentInRoom = false;
    left.harness.RunFor(2);
    EXPECT_TRUE(left.ResultOpen());
    EXPECT_FALSE(leftRun.InactiveRoutineLaunched()) << "the count-down leaves with the run";
    EXPECT_EQ(left.match.countDownStops, 1);
    EXPECT_EQ(left.PaletteCount(), 0) << "the palette due after the right region never comes";
    EXPECT_EQ(leftRun.GameState(), GAME_STATE::WaitingForPopup);
}

TEST(OnlineOneByFull, StatisticsChangeKnowledgeThenEndurance)
{
    using S = STATS;
    // The rows fit a base change plus one point for each flag of the margin: a win by one gives 41
    // and 51 against 40 and 50 when the opponent leaves at 0 to 0. The pause row costs 60 in both
    // statistics despite its lead of one flag.
    const std::vector<std::pair<S, int>> strong = {{S::Knowledge, 1500}};
    const std::vector<std::pair<S, int>> weak = {{S::Knowledge, 1200}};
    onlinetest::ExpectStatsChanges<ODynamicOneByFull>(LEVELTYPE::OneByFull, {
        {"victory by one flag", 1, 0, false, false, strong, weak, {{S::Knowledge, 41}, {S::Endurance, 51}}},
        {"draw", 0, 0, false, false, strong, weak, {{S::Knowledge, 20}, {S::Endurance, 20}}},
        {"defeat", 0, 12, false, false, {{S::Knowledge, 2000}}, {}, {{S::Knowledge, -72}, {S::Endurance, -52}}},
        {"paused during the match", 1, 0, false, true, strong, weak, {{S::Knowledge, -60}, {S::Endurance, -60}}},
        {"opponent gone", 0, 0, true, false, strong, weak, {{S::Knowledge, 40}, {S::Endurance, 50}}},
    });
}
}
}
