/*
 * Feeds small JSON texts to the two parsers of the flag compiler, ColorLibrary and FlagCatalog,
 * and checks what they build or why they refuse. Each parser has one test of a good input, read
 * back field by field, and one table of bad inputs. A refused input must give an empty result and
 * an error containing the expected fragment, so the rest of a message's wording is free to change.
 */
#include "tools/flagc/ColorLibrary.h"
#include "tools/flagc/FlagCatalog.h"

#include <gtest/gtest.h>

namespace flagc
{
namespace
{
// Three colours far apart from each other, so that each sample below has one clear nearest match.
const char* libraryJson = R"({
    "colors": [
        {"name": "red", "family": "red", "r": 206, "g": 17, "b": 38, "a": 255},
        {"name": "white", "family": "white", "r": 255, "g": 255, "b": 255, "a": 255},
        {"name": "navy", "family": "blue", "r": 1, "g": 33, "b": 105, "a": 255}
    ],
    "greyScale": [{"r": 195, "g": 195, "b": 195, "a": 255}],
    "blackScale": [{"r": 74, "g": 74, "b": 74, "a": 255}],
    "selectedZoneColor": {"r": 220, "g": 220, "b": 220, "a": 255}
})";

TEST(ColorLibrary, SnapsToTheNearestPoolColourAndFindsColoursByName)
{
    std::string error;
    const auto library = ColorLibrary::Parse(libraryJson, error);
    ASSERT_TRUE(library) << error;
    // Compared through Find(), so the check does not depend on the order of the colours. The
    // sample is off from red by 14, 3 and 22 in its channels.
    EXPECT_EQ(library->Nearest({220, 20, 60, 255}), library->Find("red"));
    EXPECT_EQ(library->Nearest({240, 240, 235, 255}), library->Find("white"));
    EXPECT_EQ(library->Nearest({0, 40, 104, 255}), library->Find("navy"));
    // An unknown name gives -1, not an error.
    EXPECT_EQ(library->Find("purple"), -1);
    EXPECT_DOUBLE_EQ(library->Distance(0, 0), 0.0);
    EXPECT_DOUBLE_EQ(library->Distance(0, 2), library->Distance(2, 0));
}

TEST(ColorLibrary, RejectsMalformedLibrariesWithAMessage)
{
    struct Case
    {
        const char* json;
        const char* message;
    };
    // Every case but the first two has an entry in its colour list, so that parsing gets as far as
    // the fault. In the last one the message must name greyScale, although selectedZoneColor lacks
    // its channels too.
    const Case cases[] = {
        {"[]", "not a JSON object"},
        {R"({"colors": []})", "\"colors\""},
        {R"({"colors": [{"name": "pink", "family": "pink", "r": 1, "g": 2, "b": 3, "a": 255}]})", "unknown family"},
        {R"({"colors": [{"name": "red", "family": "red", "r": 300, "g": 2, "b": 3, "a": 255}]})", "0 to 255"},
        {R"({"colors": [{"name": "red", "family": "red", "r": 1, "g": 2, "b": 3, "a": 255},
                        {"name": "red", "family": "red", "r": 1, "g": 2, "b": 3, "a": 255}]})",
         "listed twice"},
        {R"({"colors": [{"name": "red", "family": "red", "r": 1, "g": 2, "b": 3, "a": 255}],
             "greyScale": [{"r": 1}], "blackScale": [], "selectedZoneColor": {}})",
         "\"greyScale\""},
    };
    for (const auto& c : cases)
    {
        std::string error;
        EXPECT_FALSE(ColorLibrary::Parse(c.json, error)) << c.json;
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}

TEST(FlagCatalog, ReadsFlagsInOrderWithTheirArtworkAndOverrides)
{
    // Armenia has only the required keys, Austria carries most of the overrides and Tibet uses the
    // own: form of artwork. The canvas keeps the 3:2 shape the parser insists on.
    const char* json = R"({
        "canvas": {"width": 96, "height": 64},
        "rules": {"maxRegions": 6, "exceptionDistance": 12},
        "layoutGroups": {"Armenia": ["Austria"]},
        "flags": [
            {"name": "Armenia", "artwork": "am.svg"},
            {"name": "Austria", "artwork": "at.svg", "wholeColors": ["red"], "lostRegion": 1,
             "emblemBoxes": [[0.1, 0.2, 0.3, 0.4]], "snap": {"#ed2939": "red"},
             "wrongColorings": [[{"region": 0, "color": "navy"}]]},
            {"name": "Tibet", "artwork": "own:Tibet.svg", "maxColors": 5}
        ]
    })";
    std::string error;
    const auto catalog = FlagCatalog::Parse(json, error);
    ASSERT_TRUE(catalog) << error;
    EXPECT_EQ(catalog->width, 96);
    EXPECT_EQ(catalog->rules.maxRegions, 6);
    EXPECT_EQ(catalog->rules.exceptionDistance, 12);
    // Not given in the rules above, so this is the default; Tibet's own maxColors of 5 leaves it
    // alone.
    EXPECT_EQ(catalog->rules.maxColors, 9);
    // Has to stop the test on failure, because the lines below index into the list.
    ASSERT_EQ(catalog->flags.size(), 3u);
    EXPECT_EQ(catalog->flags[1].index, 1);
    EXPECT_FALSE(catalog->flags[1].ownArtwork);
    EXPECT_TRUE(catalog->flags[2].ownArtwork);
    // The own: prefix is cut off the file name and lives on only as the ownArtwork flag.
    EXPECT_EQ(catalog->flags[2].artwork, "Tibet.svg");
    EXPECT_EQ(catalog->flags[2].overrides.maxColors, 5);
    const FlagOverrides& austria = catalog->flags[1].overrides;
    EXPECT_EQ(austria.wholeColors, std::vector<std::string>{"red"});
    EXPECT_EQ(austria.lostRegion, 1);
    EXPECT_EQ(austria.emblemBoxes.size(), 1u);
    EXPECT_EQ(austria.snap.at("#ed2939"), "red");
    ASSERT_EQ(austria.wrongColorings.size(), 1u);
    // The first index picks a colouring, the second one region and colour pair within it.
    EXPECT_EQ(austria.wrongColorings[0][0].color, "navy");
    // A member of a layout group takes the flag that heads the group as its template; a flag in no
    // group is its own.
    EXPECT_EQ(catalog->TemplateOf("Austria"), "Armenia");
    EXPECT_EQ(catalog->TemplateOf("Tibet"), "Tibet");
}

TEST(FlagCatalog, RejectsMalformedListsWithAMessage)
{
    struct Case
    {
        const char* json;
        const char* message;
    };
    // Unknown keys are refused so that a misspelling such as wholeColours cannot silently drop a
    // setting. Faults inside a flag's overrides carry the flag's name in the message, as in "A:
    // ...". The emblem box has two numbers where four are needed, and the last case makes B both a
    // member of A's group and the head of its own.
    const Case cases[] = {
        {"7", "not a JSON object"},
        {R"({"flags": []})", "\"flags\""},
        {R"({"canvas": {"width": 100, "height": 100}, "flags": [{"name": "A", "artwork": "a.svg"}]})", "3:2"},
        {R"({"flags": [{"name": "A"}]})", "needs a \"name\" and an \"artwork\""},
        {R"({"flags": [{"name": "A", "artwork": "../a.svg"}]})", "must name a file"},
        {R"({"flags": [{"name": "A", "artwork": "a.svg"}, {"name": "A", "artwork": "b.svg"}]})", "listed twice"},
        {R"({"flags": [{"name": "A", "artwork": "a.svg", "detailColors": "red"}]})", "A: \"detailColors\""},
        {R"({"flags": [{"name": "A", "artwork": "a.svg", "wholeColours": ["red"]}]})", "A: unknown key \"wholeColours\""},
        {R"({"rules": {"maxRegion": 3}, "flags": [{"name": "A", "artwork": "a.svg"}]})", "rules: unknown key"},
        {R"({"rules": {"maxRegions": 300}, "flags": [{"name": "A", "artwork": "a.svg"}]})", "maxRegions must be"},
        {R"({"flags": [{"name": "A", "artwork": "a.svg", "emblemBoxes": [[0, 1]]}]})", "A: \"emblemBoxes\""},
        {R"({"flags": [{"name": "A", "artwork": "a.svg", "wrongColorings": [[{"region": 0}]]}]})",
         "A: \"wrongColorings\""},
        {R"({"flags": [{"name": "A", "artwork": "a.svg"}], "layoutGroups": {"A": ["B"]}})", "unknown flag B"},
        {R"({"flags": [{"name": "A", "artwork": "a.svg"}, {"name": "B", "artwork": "b.svg"}],
             "layoutGroups": {"A": ["B"], "B": ["A"]}})",
         "also a member"},
    };
    for (const auto& c : cases)
    {
        std::string error;
        EXPECT_FALSE(FlagCatalog::Parse(c.json, error)) << c.json;
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}
}
}
