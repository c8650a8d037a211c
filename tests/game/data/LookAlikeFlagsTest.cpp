/*
 * Checks how the list of flags that look alike is read, asked and cached. Text goes through
 * FromText, or through Load when it comes from the assets, and the result is compared as a vector
 * of pairs or asked through LookAlike and Of. Bad entries cost only themselves, while a text with
 * no usable list gives the built-in pair. Current ties one list to the current device, so that
 * test sets up a device and its text before the first call.
 */
#include "engine/assets/Resources.h"
#include "engine/core/Device.h"
#include "engine/core/Log.h"
#include "game/data/LookAlikeFlags.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace pq
{
namespace
{
using Pairs = std::vector<std::pair<FLAG_TYPE, FLAG_TYPE>>;

// Copies the pairs into a vector of its own, so the result stays valid when the list passed in is
// a temporary.
Pairs PairsOf(const LookAlikeFlags& list)
{
    return Pairs(list.Pairs().begin(), list.Pairs().end());
}

const Pairs builtIn = {{FLAG_TYPE::Chad, FLAG_TYPE::Romania}};

TEST(LookAlikeFlags, AReadListIsSymmetricAndHoldsEachPairOnce)
{
    LogCapture log;
    // Keys such as "width" and "differingShare" are accepted without a log entry, and so is the
    // repeated pair with its names swapped.
    const auto list = LookAlikeFlags::FromText(R"({"width": 60, "pairs": [
        {"first": "Monaco", "second": "Indonesia", "differingShare": 0},
        {"first": "Indonesia", "second": "Monaco"},
        {"first": "Chad", "second": "Romania"},
        {"first": "Palestine", "second": "SahrawiADR"},
        {"first": "Indonesia", "second": "Palestine"}]})");
    EXPECT_TRUE(log.Entries().empty());
    // Indonesia and Monaco appear once, and the Chad pair leads although it was read third, so the
    // order does not follow the text.
    EXPECT_EQ(PairsOf(list), (Pairs{{FLAG_TYPE::Chad, FLAG_TYPE::Romania}, {FLAG_TYPE::Indonesia, FLAG_TYPE::Monaco},
                                 {FLAG_TYPE::Indonesia, FLAG_TYPE::Palestine}, {FLAG_TYPE::Palestine, FLAG_TYPE::SahrawiADR}}));
    EXPECT_TRUE(list.LookAlike(FLAG_TYPE::Monaco, FLAG_TYPE::Indonesia));
    EXPECT_TRUE(list.LookAlike(FLAG_TYPE::Indonesia, FLAG_TYPE::Monaco));
    EXPECT_FALSE(list.LookAlike(FLAG_TYPE::Monaco, FLAG_TYPE::Palestine)) << "alike is not passed on";
    EXPECT_FALSE(list.LookAlike(FLAG_TYPE::Monaco, FLAG_TYPE::Monaco));
    EXPECT_EQ(list.Of(FLAG_TYPE::Indonesia), (std::vector<FLAG_TYPE>{FLAG_TYPE::Monaco, FLAG_TYPE::Palestine}));
    // Partners are collected from both sides: Palestine is second in its pair with Indonesia and
    // first in its pair with SahrawiADR.
    EXPECT_EQ(list.Of(FLAG_TYPE::Palestine), (std::vector<FLAG_TYPE>{FLAG_TYPE::Indonesia, FLAG_TYPE::SahrawiADR}));
    EXPECT_TRUE(list.Of(FLAG_TYPE::Spain).empty());
}

// A bad entry is skipped and named by its place; the rest of the list still counts.
TEST(LookAlikeFlags, BadEntriesAreSkippedAndLogged)
{
    LogCapture log;
    log.Silence();
    // In order: an unknown name, a flag paired with itself, a missing second name, numbers in
    // place of names, a string in place of an object, and a name in the wrong case. Only the last
    // entry, index 6, is good.
    const auto list = LookAlikeFlags::FromText(R"({"pairs": [
        {"first": "Atlantis", "second": "Chad"},
        {"first": "Chad", "second": "Chad"},
        {"first": "Chad"},
        {"first": 35, "second": 147},
        "Chad/Romania",
        {"first": "indonesia", "second": "Monaco"},
        {"first": "Indonesia", "second": "Monaco"}]})");
    EXPECT_EQ(PairsOf(list), (Pairs{{FLAG_TYPE::Indonesia, FLAG_TYPE::Monaco}}));
    for (int i = 0; i < 6; ++i)
    {
        EXPECT_EQ(log.Count("pairs[" + std::to_string(i) + "]"), 1u) << i;
    }
    EXPECT_EQ(log.Count("pairs[6]"), 0u);
}

// A list that does not read leaves Chad and Romania paired, and says so.
TEST(LookAlikeFlags, AnUnreadableOrMissingListKeepsTheBuiltInPair)
{
    for (const char* text : {"", "{\"pairs\": [", "[]", "{}", "{\"pairs\": {}}", "{\"pairs\": \"Chad\"}", "null"})
    {
        // A fresh capture for each text, so a message from an earlier case cannot satisfy a later
        // one.
        LogCapture log;
        log.Silence();
        EXPECT_EQ(PairsOf(LookAlikeFlags::FromText(text)), builtIn) << text;
        EXPECT_TRUE(log.Contains(LogLevel::Error, "only Chad and Romania count as alike")) << text;
    }
    LogCapture log;
    log.Silence();
    const Resources empty(std::filesystem::temp_directory_path() / "pennaquil-no-assets-here");
    EXPECT_EQ(PairsOf(LookAlikeFlags::Load(empty)), builtIn);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "\"Flags/LookAlikes\" is missing"));
    // An empty list is a list: the compiler found no pair.
    EXPECT_TRUE(PairsOf(LookAlikeFlags::FromText(R"({"pairs": []})")).empty());
}

TEST(LookAlikeFlags, EachDeviceReadsItsOwnListOnce)
{
    Device device;
    Device::CurrentScope scope(device);
    device.GetResources().AddText("Flags/LookAlikes", R"({"pairs": [{"first": "Italy", "second": "Mexico"}]})");
    const LookAlikeFlags& first = LookAlikeFlags::Current();
    EXPECT_TRUE(first.LookAlike(FLAG_TYPE::Mexico, FLAG_TYPE::Italy));
    // The device's own list replaces the built-in pair and is not added to it.
    EXPECT_FALSE(first.LookAlike(FLAG_TYPE::Chad, FLAG_TYPE::Romania));
    // The new text holds no pairs, so a second read would lose Italy and Mexico.
    device.GetResources().AddText("Flags/LookAlikes", R"({"pairs": []})");
    EXPECT_EQ(&LookAlikeFlags::Current(), &first) << "read again";
    EXPECT_TRUE(LookAlikeFlags::Current().LookAlike(FLAG_TYPE::Italy, FLAG_TYPE::Mexico));
}
}
}
