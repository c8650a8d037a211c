/*
 * Checks the scoring, difficulty, flag-drawing and stall-timing rules of an online run by calling
 * them directly, with no scene or device. The difficulty and draw tests walk tables of cases,
 * while the score and stall tests drive one object through a sequence, so their later expectations
 * depend on the calls before them. Draws use a seeded random source, which keeps a failure
 * repeatable.
 */
#include "engine/core/Random.h"
#include "game/online/OnlineRunRules.h"

#include <gtest/gtest.h>

#include <set>

namespace pq
{
namespace
{
using D = FLAG_DIFICULTY;
using F = FLAG_TYPE;

TEST(OnlineRunRules, DifficultyFollowsEachMechanicsBands)
{
    struct Case
    {
        LEVELTYPE mechanic;
        int score;
        D difficulty;
    };
    // Scores sit on both sides of a band edge, and the edges differ by mechanic: a score of 8 is
    // VeryHard for LostColor but still Hard for Memory, which turns VeryHard at 9.
    const Case cases[] = {
        {LEVELTYPE::WichFlag, 0, D::Normal}, {LEVELTYPE::WichFlag, 3, D::Normal}, {LEVELTYPE::WichFlag, 4, D::Hard},
        {LEVELTYPE::LostColor, 7, D::Hard}, {LEVELTYPE::LostColor, 8, D::VeryHard}, {LEVELTYPE::LostColor, 12, D::VeryHard},
        {LEVELTYPE::Memory, 3, D::Normal}, {LEVELTYPE::Memory, 8, D::Hard}, {LEVELTYPE::Memory, 9, D::VeryHard},
        {LEVELTYPE::OneByOne, 1, D::Easy}, {LEVELTYPE::OneByOne, 2, D::Normal}, {LEVELTYPE::OneByFull, 6, D::Normal},
        {LEVELTYPE::OneByFull, 7, D::Hard}, {LEVELTYPE::OneByFull, 9, D::Hard}, {LEVELTYPE::OneByOne, 10, D::VeryHard},
        {LEVELTYPE::Question, 5, D::Hard},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(OnlineRunRules::DifficultyFor(c.mechanic, c.score), c.difficulty) << EnumName(c.mechanic) << " at " << c.score;
    }
}

// Four tiny buckets: Easy two flags, Normal one, Hard three, VeryHard none.
std::vector<DificultMapData> TinyBuckets()
{
    return {
        {D::Easy, {F::Spain, F::Italy}},
        {D::Normal, {F::Chad}},
        {D::Hard, {F::Japan, F::Peru, F::Japan}},
        {D::VeryHard, {}},
    };
}

TEST(OnlineRunRules, DrawsTakeOnlyEligibleFlagsAndFallBackToTheNearestBucket)
{
    const auto buckets = TinyBuckets();
    Random random(7);
    struct Case
    {
        const char* what;
        D difficulty;
        std::vector<F> excluded;
        std::set<F> possible;
    };
    const Case cases[] = {
        {"the bucket's own flags, repeats counted once", D::Hard, {}, {F::Japan, F::Peru}},
        {"excluded flags are never drawn", D::Hard, {F::Japan}, {F::Peru}},
        {"an exhausted bucket takes the easier neighbour first", D::Normal, {F::Chad}, {F::Spain, F::Italy}},
        {"an empty bucket takes its neighbour", D::VeryHard, {}, {F::Japan, F::Peru}},
        {"further out when the neighbour is spent", D::VeryHard, {F::Japan, F::Peru}, {F::Chad}},
        {"the harder side when the easier is spent", D::Easy, {F::Spain, F::Italy}, {F::Chad}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::set<F> seen;
        // A single draw could only show that a flag is possible. Two hundred draws per case let
        // the set fill up, so the equality below catches a flag that never comes as well as one
        // that should not.
        for (int i = 0; i < 200; ++i)
        {
            const std::optional<F> flag = OnlineRunRules::DrawFlag(buckets, c.difficulty, c.excluded, random);
            ASSERT_TRUE(flag.has_value());
            seen.insert(*flag);
        }
        EXPECT_EQ(seen, c.possible) << "every eligible flag is drawn, nothing else";
    }
    // With the five flags of the buckets excluded, no neighbour can help, so the draw must return
    // empty instead of searching on. The next check does the same with no buckets at all.
    const std::vector<F> all = {F::Spain, F::Italy, F::Chad, F::Japan, F::Peru};
    EXPECT_FALSE(OnlineRunRules::DrawFlag(buckets, D::Hard, all, random).has_value()) << "no eligible flag: none, no loop";
    EXPECT_FALSE(OnlineRunRules::DrawFlag({}, D::Hard, {}, random).has_value());
}

TEST(OnlineRunRules, ThePublishedScoreLeavesPirateFlagsOutAndStaysWithinTwelve)
{
    OnlineRunScore score;
    for (int i = 0; i < 4; ++i)
    {
        score.Complete(false);
    }
    // Pirate flags raise Completed but not Published: after four normal and three pirate flags the
    // published score is still 4, and one more normal flag gives 5 published and 8 completed.
    score.Complete(true);
    score.Complete(true);
    score.Complete(true);
    EXPECT_EQ(score.Published(), 4);
    score.Complete(false);
    EXPECT_EQ(score.Published(), 5) << "which-flag: five after the three pirate flags";
    EXPECT_EQ(score.Completed(), 8);
    // Twenty more normal flags would bring the published score to 25, so 12 here can only come
    // from the cap.
    for (int i = 0; i < 20; ++i)
    {
        score.Complete(false);
    }
    EXPECT_EQ(score.Published(), 12);
}

TEST(OpponentStallGuard, FiresOnceAfterTwoMinutesWithoutAChangeWhileWaiting)
{
    OpponentStallGuard guard;
    auto run = [&](double seconds, bool ownRunOver, int score, int lives = 3, int turn = 0) {
        bool fired = false;
        for (double t = 0; t < seconds; t += 0.5)
        {
            // Update stands left of the || so that it still runs after the guard has fired; the
            // other way round, short-circuiting would stop feeding it time.
            fired = guard.Update(ownRunOver, score, lives, turn, 0.5) || fired;
        }
        return fired;
    };
    EXPECT_FALSE(run(300, false, 4)) << "the own run still going never counts";
    // The guard keeps its count between these runs. Without the restarts, the second 100 seconds
    // would pass the 120-second limit; after the lives change, 100 and then 21 unchanged seconds
    // make 121 and fire it.
    EXPECT_FALSE(run(100, true, 4));
    EXPECT_FALSE(run(100, true, 5)) << "a new score starts the count again";
    EXPECT_FALSE(run(100, true, 5, 2)) << "so do lives";
    EXPECT_TRUE(run(21, true, 5, 2));
    EXPECT_TRUE(guard.Fired());
    EXPECT_FALSE(run(200, true, 5, 2)) << "once";
}
}
}
