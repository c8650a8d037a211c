/*
 * Checks the built list of look-alike flag pairs from two sides: as data the game must read
 * without loss, and as a claim about pictures. The fixture parses the list once for the suite; a
 * test is skipped when no flags are compiled and fails when flags exist but the list does not. One
 * test resolves the names, rejects repeats and compares the game's own reading with the raw JSON.
 * The other shrinks both previews of a pair to the grid size stored in the list, then compares the
 * share of differing cells with the recorded one.
 */
#include "tests/content/ContentFiles.h"
#include "engine/core/Log.h"
#include "game/data/EnumNames.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <set>

// The look-alike list the flag compiler writes: what the game reads of it, and whether each
// pair really looks alike, judged again here from the compiled previews.
namespace
{
namespace fs = std::filesystem;
using nlohmann::json;

using content::builtAssets;
const fs::path listFile = builtAssets / "Flags" / "LookAlikes.json";

using Pixel = std::array<int, 4>;

// The preview's opaque body averaged down to width x height, colours weighted by alpha.
std::vector<Pixel> SmallRender(const fs::path& preview, int width, int height)
{
    const content::Picture picture = content::ReadPicture(preview);
    const auto at = [&](int x, int y) {
        const std::uint8_t* p = picture.At(x, y);
        return Pixel{p[0], p[1], p[2], p[3]};
    };
    // The box starts inside out, so the first opaque pixel sets all four sides, and right stays at
    // -1 when there is none.
    int left = picture.width, top = picture.height, right = -1, bottom = -1;
    for (int y = 0; y < picture.height; ++y)
    {
        for (int x = 0; x < picture.width; ++x)
        {
            if (at(x, y)[3] >= 128)
            {
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
            }
        }
    }
    // A preview without an opaque pixel has no body to scale; the caller asserts on the empty
    // result.
    if (right < 0)
    {
        return {};
    }
    // Per cell: three colour sums weighted by alpha, the alpha sum and the number of pixels.
    std::vector<std::array<double, 5>> sums(std::size_t(width) * height);
    for (int y = top; y <= bottom; ++y)
    {
        for (int x = left; x <= right; ++x)
        {
            const Pixel p = at(x, y);
            // Integer scaling maps the box onto the grid without reaching its far edge: in a body
            // 100 wide and a grid 10 wide, offset 0 falls in column 0 and offset 99 in 99 * 10 /
            // 100 = 9.
            auto& sum = sums[std::size_t((y - top) * height / (bottom - top + 1)) * width +
                             std::size_t((x - left) * width / (right - left + 1))];
            for (int c = 0; c < 3; ++c)
            {
                sum[std::size_t(c)] += double(p[std::size_t(c)]) * p[3];
            }
            sum[3] += p[3];
            sum[4] += 1;
        }
    }
    std::vector<Pixel> render;
    for (const auto& sum : sums)
    {
        // Covers a cell whose pixels are all transparent and one that got no pixel, as happens
        // when the body is smaller than the grid. Both divisors below are then nonzero.
        if (sum[3] == 0)
        {
            render.push_back({0, 0, 0, 0});
            continue;
        }
        // Colour is divided by alpha, alpha by pixel count. A pixel of red 200 at alpha 255 beside
        // a fully transparent one gives red 200 and alpha 127, which counts as not shown.
        render.push_back({int(sum[0] / sum[3]), int(sum[1] / sum[3]), int(sum[2] / sum[3]), int(sum[3] / sum[4])});
    }
    return render;
}

// Judged with a plain RGB distance of its own, not the compiler's colour science: 40 is about
// the compiler's colour threshold in the colours of flags. The two measures part by a fraction
// of a point on emblem edges; a wrong pair (two unrelated flags, a list older than the flags)
// parts by far more.
double DifferingShare(const std::vector<Pixel>& first, const std::vector<Pixel>& second)
{
    // Both renders must have the same grid size and at least one cell, since the first one's size
    // drives the loop and the division.
    std::size_t differing = 0;
    for (std::size_t p = 0; p < first.size(); ++p)
    {
        const bool shown = first[p][3] >= 128;
        // A cell shown in just one render differs whatever its colour; a cell hidden in both
        // matches.
        bool differs = shown != (second[p][3] >= 128);
        if (shown && !differs)
        {
            double squared = 0;
            for (std::size_t c = 0; c < 3; ++c)
            {
                squared += double(first[p][c] - second[p][c]) * double(first[p][c] - second[p][c]);
            }
            // Compares squares to spare the root: channel gaps of 30, 20 and 10 give 1400, under
            // 1600 and so alike, while 30, 30 and 0 give 1800 and differ.
            differs = squared > 40.0 * 40.0;
        }
        differing += differs ? 1 : 0;
    }
    return double(differing) / double(first.size());
}

class LookAlikesContent : public testing::Test
{
protected:
    // Runs once before the suite's tests. A missing file leaves the list null here, so that SetUp
    // can decide between a skip and a failure.
    static void SetUpTestSuite()
    {
        if (fs::exists(listFile))
        {
            list = content::ReadJson(listFile);
        }
    }

    void SetUp() override
    {
        // This must come before the checks on the list: without compiled flags a missing list is
        // expected, with them it is an error.
        if (!fs::exists(builtAssets / "Flags" / "index.json"))
        {
            GTEST_SKIP() << "no compiled flags in " << builtAssets << ": build the flags target first";
        }
        ASSERT_TRUE(fs::exists(listFile)) << "the flag compiler wrote no " << listFile;
        // A fatal failure here keeps the test body from running, so the tests can index the pairs
        // without checking again.
        ASSERT_TRUE(list.is_object() && list.contains("pairs") && list["pairs"].is_array()) << listFile;
    }

    static inline json list;
};

TEST_F(LookAlikesContent, EveryPairNamesTwoKnownFlagsOnceAndTheGameReadsThemAll)
{
    std::set<std::pair<std::string, std::string>> seen;
    for (const auto& pair : list["pairs"])
    {
        const std::string first = pair.value("first", "");
        const std::string second = pair.value("second", "");
        EXPECT_TRUE(pq::EnumFromName<pq::FLAG_TYPE>(first)) << "no flag " << first;
        EXPECT_TRUE(pq::EnumFromName<pq::FLAG_TYPE>(second)) << "no flag " << second;
        EXPECT_NE(first, second);
        // minmax puts the two names in order, so Chad/Romania and Romania/Chad become the same key
        // and the second one fails to insert.
        EXPECT_TRUE(seen.insert(std::minmax(first, second)).second) << first << "/" << second << " is listed twice";
    }

    // Catches what the game's reader logs, so that a complaint about an entry fails the test.
    pq::LogCapture log;
    log.Silence();
    const auto read = pq::LookAlikeFlags::FromText(content::ReadText(listFile));
    EXPECT_TRUE(log.Entries().empty()) << log.Entries().front().message;
    // Equal counts show that the reader dropped no pair and added none.
    EXPECT_EQ(read.Pairs().size(), list["pairs"].size());
    for (const auto& [first, second] : read.Pairs())
    {
        EXPECT_TRUE(read.LookAlike(first, second) && read.LookAlike(second, first))
            << pq::EnumName(first) << "/" << pq::EnumName(second);
    }
    // The two pairs whose pictures differ in nothing but proportions must be found.
    EXPECT_TRUE(read.LookAlike(pq::FLAG_TYPE::Romania, pq::FLAG_TYPE::Chad));
    EXPECT_TRUE(read.LookAlike(pq::FLAG_TYPE::Monaco, pq::FLAG_TYPE::Indonesia));
    // The counterexample: a comparison that ignored where the bands lie would wrongly accept this
    // pair.
    EXPECT_FALSE(read.LookAlike(pq::FLAG_TYPE::Poland, pq::FLAG_TYPE::Indonesia)) << "the same bands upside down";
}

TEST_F(LookAlikesContent, EveryPairReallyLooksAlikeInItsPreviews)
{
    // Missing fields fall back to 0 and fail the assertions below before any picture is read.
    const int width = list.value("width", 0);
    const int height = list.value("height", 0);
    const double threshold = list.value("maxDifferingShare", 0.0);
    ASSERT_GT(width * height, 0);
    ASSERT_GT(threshold, 0.0);
    // Caps the limit the list sets for itself, so a loose list cannot approve itself. On a grid of
    // 60 x 40, 0.02 is 48 of 2400 cells.
    ASSERT_LE(threshold, 0.02);
    for (const auto& pair : list["pairs"])
    {
        const std::string first = pair.value("first", "");
        const std::string second = pair.value("second", "");
        const auto a = SmallRender(builtAssets / "Flags" / first / "Preview.png", width, height);
        const auto b = SmallRender(builtAssets / "Flags" / second / "Preview.png", width, height);
        ASSERT_FALSE(a.empty()) << first;
        ASSERT_FALSE(b.empty()) << second;
        // A pair without a recorded share reads as 1.0 and fails, as the threshold is at most
        // 0.02.
        const double recorded = pair.value("differingShare", 1.0);
        EXPECT_LT(recorded, threshold) << first << "/" << second;
        EXPECT_NEAR(DifferingShare(a, b), recorded, 0.005) << first << "/" << second << " as the previews show them";
    }
}
}
