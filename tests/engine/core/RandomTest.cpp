/*
 * Runs fixed-seed generators many times and compares what comes out with what the ranges, GUID
 * format and shuffle promise. Since each seed is constant, the statistical checks give the same
 * result on every run of a given build. Most tests gather draws into a set or a running minimum
 * and maximum, then judge the whole sample at the end.
 */
#include "engine/core/Random.h"

#include <gtest/gtest.h>
#include <climits>
#include <regex>
#include <set>

namespace pq
{
TEST(Random, SeededRunsRepeatAndSeedsDiffer)
{
    auto draw = [](uint64_t seed) {
        Random random(seed);
        std::vector<std::string> out;
        for (int i = 0; i < 20; ++i)
        {
            out.push_back(std::to_string(random.Range(0, 1000)) + " " + std::to_string(random.Range(0.0f, 1.0f)) + " " +
                random.NewGuid().ToString());
        }
        return out;
    };
    EXPECT_EQ(draw(42), draw(42));
    EXPECT_NE(draw(42), draw(43));

    Random reseeded(7);
    // The wide range makes an accidental match after reseeding very unlikely, so equality shows
    // that Seed restarts the sequence.
    const int first = reseeded.Range(0, INT_MAX);
    reseeded.Seed(7);
    EXPECT_EQ(reseeded.Range(0, INT_MAX), first);
}

TEST(Random, IntegerRangesExcludeTheUpperBoundAndReachEveryOtherValue)
{
    struct Case
    {
        int min;
        int max;
    };
    const Case cases[] = {{0, 1}, {-3, 3}, {0, 10}, {5, 5}, {5, 2}};
    Random random(1);
    for (const Case& c : cases)
    {
        std::set<int> seen;
        // With at most ten possible values, 2000 draws leave practically no chance that a
        // reachable value is missed.
        for (int i = 0; i < 2000; ++i)
        {
            seen.insert(random.Range(c.min, c.max));
        }
        std::set<int> expected;
        for (int v = c.min; v < c.max; ++v)
        {
            expected.insert(v);
        }
        if (expected.empty())
        {
            expected.insert(c.min); // an empty range gives its lower bound
        }
        EXPECT_EQ(seen, expected) << c.min << ".." << c.max;
    }
    for (int i = 0; i < 1000; ++i)
    {
        // The width of this range, 2^32 - 1, does not fit in an int, so a plain max - min would
        // overflow.
        const int v = random.Range(INT_MIN, INT_MAX);
        EXPECT_LT(v, INT_MAX);
    }
}

TEST(Random, FloatRangeStaysWithinItsBounds)
{
    Random random(3);
    // Both start outside the range on the opposite side, so the first draw replaces them.
    float lowest = 10;
    float highest = -10;
    for (int i = 0; i < 5000; ++i)
    {
        const float v = random.Range(-2.0f, 2.0f);
        lowest = std::min(lowest, v);
        highest = std::max(highest, v);
    }
    EXPECT_GE(lowest, -2.0f);
    EXPECT_LE(highest, 2.0f);
    // The lowest 0.1 of a range 4 wide is 2.5% of it, about 125 of the 5000 draws.
    EXPECT_LT(lowest, -1.9f);
    EXPECT_GT(highest, 1.9f);
}

TEST(Random, GuidsAreVersionFourTextsAndUnique)
{
    Random random(5);
    const std::regex format("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$");
    std::set<std::string> seen;
    for (int i = 0; i < 1000; ++i)
    {
        const std::string text = random.NewGuid().ToString();
        ASSERT_TRUE(std::regex_match(text, format)) << text;
        seen.insert(text);
    }
    EXPECT_EQ(seen.size(), 1000u);
}

TEST(Random, ShuffleIsAPermutationThatMovesEveryItemAround)
{
    Random random(9);
    const std::vector<int> original{0, 1, 2, 3, 4, 5, 6, 7};
    // Indexed by item value: positions[3] collects the indexes where item 3 landed. Full coverage
    // means eight different indexes for each item.
    std::vector<std::set<int>> positions(original.size());
    for (int round = 0; round < 400; ++round)
    {
        std::vector<int> items = original;
        random.Shuffle(items);
        // Sorts a copy, because the shuffled order is still needed below.
        std::vector<int> sorted = items;
        std::sort(sorted.begin(), sorted.end());
        ASSERT_EQ(sorted, original);
        for (size_t i = 0; i < items.size(); ++i)
        {
            positions[static_cast<size_t>(items[i])].insert(static_cast<int>(i));
        }
    }
    for (const auto& seen : positions)
    {
        EXPECT_EQ(seen.size(), original.size());
    }

    std::vector<std::string> a{"x", "y", "z"};
    std::vector<std::string> b = a;
    Random r1(11);
    Random r2(11);
    r1.Shuffle(a);
    r2.Shuffle(b);
    EXPECT_EQ(a, b) << "a seeded shuffle repeats";
    std::vector<int> empty;
    random.Shuffle(empty);
    EXPECT_TRUE(empty.empty());
}
}
