/*
 * Loads the colour library and the flag.json of each flag type into static members once, then
 * compares that data with itself, with the tables below and with the pictures on disk. The tests
 * only read this shared state and do not depend on each other's order. Problems are mostly
 * collected as text and asserted at the end, so one run shows them together instead of stopping at
 * the first. A flag whose JSON is no object is reported by the index test, and the other loops
 * over all flags skip it.
 */
#include "tests/content/ContentFiles.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

// Every compiled flag of the build's builtAssets folder, checked against the rules the game relies on.
// Each test lists the offending flags by name.
namespace
{
namespace fs = std::filesystem;
using nlohmann::json;

using content::builtAssets;

// The flag types in value order.
const std::array<const char*, 229> flagTypes = {
    "Abkhazia", "Afghanistan", "Albania", "Algeria", "Andorra", "Angola", "AntiguaBarbuda", "Argentina", "Armenia",
    "Artsakh", "Australia", "Austria", "Azerbaijan", "Bahamas", "Bahrain", "Bangladesh", "Barbados", "Belarus",
    "Belgium", "Belize", "Benin", "Bhutan", "Bolivia", "BosniaHerzegovina", "Botswana", "Brazil", "Brunei",
    "Bulgaria", "BurkinaFaso", "Burundi", "Cambodia", "Cameroon", "Canada", "CapeVerde", "CentralAfricanRepublic",
    "Chad", "Chile", "China", "Colombia", "Comoros", "DRCongo", "RCongo", "CookIslands", "CostaRica", "CoteIvore",
    "Croatia", "Cuba", "Cyprus", "CzechRepublic", "Denmark", "Djibouti", "Dominica", "DominicanRepublic",
    "EastTimor", "Ecuador", "Egypt", "ElSalvador", "EquatorialGuinea", "Eritrea", "Estonia", "Ethiopia", "Fiji",
    "Finland", "France", "Gabon", "Gambia", "Germany", "Ghana", "Greece", "Grenada", "Guatemala", "Guinea",
    "GuineaBissau", "Guyana", "Haiti", "Honduras", "Hungary", "Iceland", "India", "Indonesia", "Iran", "Iraq",
    "Ireland", "Israel", "Italy", "Jamaica", "Japan", "Jordan", "Kazakhstan", "Kenya", "Kiribati", "NorthKorea",
    "SouthKorea", "Kosovo", "Kuwait", "Kyrgyzstan", "Laos", "Latvia", "Lebanon", "Lesotho", "Liberia", "Libya",
    "Liechtenstein", "Lithuania", "Luxembourg", "Macedonia", "Madagascar", "Malawi", "Malaysia", "Maldives",
    "Mali", "Malta", "MarshallIslands", "Mauritania", "Mauritius", "Mexico", "Micronesia", "Moldova", "Monaco",
    "Mongolia", "Montenegro", "Morocco", "Mozambique", "Myanmar", "Namibia", "Nauru", "Nepal", "Netherlands",
    "NewZealand", "Nicaragua", "Niger", "Nigeria", "Niue", "NorthernCyprus", "Norway", "Oman", "Pakistan", "Palau",
    "Palestine", "Panama", "PapuaNewGuinea", "Paraguay", "Peru", "Philippines", "Poland", "Portugal", "Qatar",
    "Romania", "Russia", "Rwanda", "SahrawiADR", "SaintKittsNevis", "SaintLucia", "SVGrenadines", "Samoa",
    "SanMarino", "STomePrincipe", "SaudiArabia", "Senegal", "Serbia", "Seychelles", "SierraLeone", "Singapore",
    "Slovakia", "Slovenia", "SolomonIslands", "Somalia", "Somaliland", "SouthAfrica", "SouthOssetia", "SouthSudan",
    "Spain", "SriLanka", "Sudan", "Suriname", "Swaziland", "Sweden", "Switzerland", "Syria", "Taiwan",
    "Tajikistan", "Tanzania", "Thailand", "Togo", "Tonga", "Transnistria", "TrinidadTobago", "Tunisia", "Turkey",
    "Turkmenistan", "Tuvalu", "Uganda", "Ukraine", "UnitedArabEmirates", "UnitedKingdom", "UnitedStates",
    "Uruguay", "Uzbekistan", "Vanuatu", "VaticanCity", "Venezuela", "Vietnam", "Yemen", "Zambia", "Zimbabwe",
    "Georgia", "Greenland", "VirginUK", "Burma", "Aruba", "HongKong", "Cocos", "FrenchPolynesia", "Anguila",
    "Bermuda", "Antarctica", "Tokelau", "EuropeanUnion28", "Tibet", "Guam", "Macau", "AmericanSamoa", "Christmas",
    "Wallis", "Altai", "England", "Crimea", "Sakha", "Tatarstan"
};

// The layout groups: template, then the members that share its regions.
const std::map<std::string, std::vector<std::string>> layoutGroups = {
    {"Armenia", {"Austria", "Bolivia", "Estonia", "Gabon", "Germany", "Hungary", "Lithuania", "Luxembourg",
                 "Netherlands", "Russia", "SierraLeone", "SouthOssetia", "Yemen"}},
    {"Belgium", {"Chad", "CoteIvore", "France", "Guinea", "Ireland", "Italy", "Mali", "Nigeria", "Romania"}},
    {"Denmark", {"Finland", "Sweden"}},
    {"Botswana", {"Gambia"}},
    {"Indonesia", {"Monaco"}},
    {"Laos", {"Niger"}},
    {"Iceland", {"Norway"}},
    {"Bangladesh", {"Palau"}},
    {"Bahrain", {"Qatar"}},
    {"Cameroon", {"Senegal"}},
    {"Palestine", {"Sudan"}},
    {"CostaRica", {"Thailand"}},
    {"Latvia", {"Transnistria"}},
    {"Somalia", {"Vietnam"}},
    {"Benin", {"Madagascar"}},
};

// The spellings accepted in a flag's colorFamilies. The match is exact, so "gray" or "Red" would
// be reported as unknown.
const std::set<std::string> families = {"red",   "orange", "yellow", "green",  "blue",
                                        "white", "black",  "brown",  "purple", "grey"};

using content::ReadJson;

using Color = std::array<int, 4>;

// The order is red, green, blue, alpha, and later checks read alpha as element 3. A missing
// channel becomes -1, so an incomplete colour never equals a complete one. The array type brings
// the comparisons that the sets and searches need.
Color ColorOf(const json& value)
{
    return {value.value("r", -1), value.value("g", -1), value.value("b", -1), value.value("a", -1)};
}

// Puts each problem on its own indented line below the failure message. An empty list gives an
// empty text.
std::string Joined(const std::vector<std::string>& problems)
{
    std::string text;
    for (const auto& problem : problems)
    {
        text += "\n  " + problem;
    }
    return text;
}

// The flags and the colour library, read once for all tests.
class FlagsContent : public testing::Test
{
protected:
    // Runs once before the first test, since reading all these files for each test would repeat
    // the same work. The map is keyed by name, so loops over it go alphabetically and not in value
    // order; only flagTypes keeps that order.
    static void SetUpTestSuite()
    {
        library = ReadJson(builtAssets / "Colors" / "ColorLibrary.json");
        for (const char* name : flagTypes)
        {
            flags[name] = ReadJson(builtAssets / "Flags" / name / "flag.json");
        }
    }

    // An absent key gives an empty list instead of an error. The decoy test then fails, because an
    // empty pool is smaller than any palette needs.
    static std::vector<Color> LibraryList(const char* key)
    {
        std::vector<Color> colors;
        if (library.is_object() && library.contains(key))
        {
            for (const auto& c : library[key])
            {
                colors.push_back(ColorOf(c));
            }
        }
        return colors;
    }

    // Regions that share a colour count once: red, white and red give two colours. The decoy count
    // relies on this.
    static std::set<Color> RegionColors(const json& flag)
    {
        std::set<Color> colors;
        for (const auto& r : flag["regions"])
        {
            colors.insert(ColorOf(r["color"]));
        }
        return colors;
    }

    // Static, because the suite set-up is static and fills it before any fixture object exists.
    static inline json library;
    static inline std::map<std::string, json> flags;
};

TEST_F(FlagsContent, TheIndexListsEveryFlagTypeInOrderAndEveryFlagIsThere)
{
    const json index = ReadJson(builtAssets / "Flags" / "index.json");
    ASSERT_TRUE(index.is_array());
    // Both are fatal, because the loop below indexes the list by position up to the number of flag
    // types.
    ASSERT_EQ(index.size(), flagTypes.size());
    std::vector<std::string> problems;
    for (std::size_t i = 0; i < flagTypes.size(); ++i)
    {
        const std::string name = flagTypes[i];
        // Compares a JSON value with a string, so an entry of another type also counts as
        // different. dump() can print it whatever it is.
        if (index[i] != name)
        {
            problems.push_back("index entry " + std::to_string(i) + " is " + index[i].dump() + ", not " + name);
        }
        const json& flag = flags[name];
        // is_object() comes first because value() throws on anything else. The stored index must
        // equal the position in flagTypes: Abkhazia has 0 and Afghanistan has 1.
        if (!flag.is_object() || flag.value("name", "") != name || flag.value("index", -1) != int(i))
        {
            problems.push_back(name + ": flag.json missing or misnamed");
        }
        // Only the presence of the pictures is checked, in both folders; their content is not
        // read.
        for (const char* folder : {"Color", "BN"})
        {
            if (!fs::exists(builtAssets / "MiniFlags" / folder / (name + ".png")))
            {
                problems.push_back(name + ": no MiniFlags/" + folder + " picture");
            }
        }
        if (!fs::exists(builtAssets / "Flags" / name / "Preview.png"))
        {
            problems.push_back(name + ": no preview");
        }
    }
    EXPECT_TRUE(problems.empty()) << Joined(problems);
}

TEST_F(FlagsContent, EveryFlagHasOneToEightRegionsNamedInOrderOnTheSameCanvas)
{
    std::vector<std::string> problems;
    // The first flag type sets the size that the others are compared with, so if this one is
    // wrong, nearly all the others are reported.
    const json& first = flags[flagTypes[0]];
    const int width = first.value("width", 0);
    const int height = first.value("height", 0);
    // Multiplying both sides keeps the test in whole numbers. A canvas of 1500 by 1000 gives 3000
    // on both sides.
    EXPECT_EQ(width * 2, height * 3) << "the canvas is 3:2";
    for (const auto& [name, flag] : flags)
    {
        if (!flag.is_object())
        {
            continue;
        }
        if (flag.value("width", 0) != width || flag.value("height", 0) != height)
        {
            problems.push_back(name + ": canvas differs");
        }
        const auto& regions = flag["regions"];
        // Both ends count: one region and eight regions pass, none and nine fail.
        if (regions.empty() || regions.size() > 8)
        {
            problems.push_back(name + ": " + std::to_string(regions.size()) + " regions");
        }
        for (std::size_t i = 0; i < regions.size(); ++i)
        {
            // The name and the mask file both follow from the position, so the third region must
            // be "Region2" with "Region2.png". Inserting or reordering regions means renaming the
            // masks too.
            const std::string expected = "Region" + std::to_string(i);
            if (regions[i].value("name", "") != expected || regions[i].value("mask", "") != expected + ".png")
            {
                problems.push_back(name + ": region " + std::to_string(i) + " is named " + regions[i].value("name", ""));
            }
        }
        const json& detail = flag["detail"];
        // A null detail means the flag has no detail layer. Otherwise the value is a file name in
        // the flag's own folder, and the null test must come first because get() throws on null.
        if (!detail.is_null() && !fs::exists(builtAssets / "Flags" / name / detail.get<std::string>()))
        {
            problems.push_back(name + ": detail layer missing");
        }
        // The default of 1.0 makes a missing value fail. The limit itself is excluded: 0.089
        // passes and 0.09 does not.
        if (flag.value("detailArea", 1.0) >= 0.09)
        {
            problems.push_back(name + ": details cover " + std::to_string(flag.value("detailArea", 1.0)));
        }
    }
    EXPECT_TRUE(problems.empty()) << Joined(problems);
}

// Compares the number and the names of the regions and the stated template. The mask pictures of
// members and template are not compared here.
TEST_F(FlagsContent, LayoutGroupMembersHaveTheirTemplatesRegions)
{
    std::vector<std::string> problems;
    for (const auto& [templateName, members] : layoutGroups)
    {
        // The names in layoutGroups must be spelled as in flagTypes, because operator[] adds an
        // empty entry for an unknown name instead of failing.
        const json& shape = flags[templateName];
        for (const auto& member : members)
        {
            const json& flag = flags[member];
            if (flag["regions"].size() != shape["regions"].size())
            {
                problems.push_back(member + ": " + std::to_string(flag["regions"].size()) + " regions, " + templateName +
                                   " has " + std::to_string(shape["regions"].size()));
            }
            if (flag.value("layoutTemplate", "") != templateName)
            {
                problems.push_back(member + ": its layout template is not " + templateName);
            }
            // Stops at the shorter list, so a difference in number, already reported above, does
            // not lead to reading past an end. With four and three regions, three are compared.
            for (std::size_t i = 0; i < std::min(flag["regions"].size(), shape["regions"].size()); ++i)
            {
                if (flag["regions"][i]["name"] != shape["regions"][i]["name"])
                {
                    problems.push_back(member + ": region " + std::to_string(i) + " is named differently");
                }
            }
        }
    }
    EXPECT_TRUE(problems.empty()) << Joined(problems);
}

// The alpha channel of a PNG, or nothing when it cannot be read.
std::vector<std::uint8_t> ReadAlpha(const fs::path& path, int& width, int& height)
{
    const content::Picture picture = content::ReadPicture(path);
    width = picture.width;
    height = picture.height;
    std::vector<std::uint8_t> alpha;
    // Pixels are four bytes in the order RGBA, so alpha sits at 3, 7, 11 and so on. The result has
    // one value per pixel, and no pixel data gives an empty list.
    for (std::size_t p = 3; p < picture.rgba.size(); p += 4)
    {
        alpha.push_back(picture.rgba[p]);
    }
    return alpha;
}

TEST_F(FlagsContent, MasksDoNotOverlapAndEveryAnchorLiesInsideItsRegion)
{
    std::vector<std::string> problems;
    for (const auto& [name, flag] : flags)
    {
        if (!flag.is_object())
        {
            continue;
        }
        const int canvasWidth = flag.value("width", 0);
        const int canvasHeight = flag.value("height", 0);
        // One mark per canvas pixel, shared by all regions of the flag. The cast comes before the
        // multiplication so that the product is not computed as an int.
        std::vector<std::uint8_t> covered(std::size_t(canvasWidth) * canvasHeight, 0);
        bool overlap = false;
        const auto& regions = flag["regions"];
        for (std::size_t i = 0; i < regions.size(); ++i)
        {
            int width = 0;
            int height = 0;
            const auto alpha = ReadAlpha(builtAssets / "Flags" / name / regions[i].value("mask", ""), width, height);
            // The size must match before the pixels are read, since the same position indexes both
            // the mask and the covered marks. A mask that fails here also skips its anchor and
            // area checks.
            if (alpha.empty() || width != canvasWidth || height != canvasHeight)
            {
                problems.push_back(name + ": mask " + std::to_string(i) + " unreadable or of another size");
                continue;
            }
            std::size_t inside = 0;
            for (std::size_t p = 0; p < alpha.size(); ++p)
            {
                // Any alpha above zero belongs to the region, so even two faint edge pixels at the
                // same place count as an overlap.
                if (alpha[p] == 0)
                {
                    continue;
                }
                ++inside;
                // The mark is tested before it is set; the other way round, each pixel would
                // overlap with itself. The result is kept in one flag and reported once, not once
                // per pixel.
                overlap = overlap || covered[p];
                covered[p] = 1;
            }
            const int x = regions[i]["anchor"].value("x", -1);
            const int y = regions[i]["anchor"].value("y", -1);
            // The bounds come first so that the last condition only reads a pixel that exists.
            // Rows follow each other: with a width of 300, the point x 5, y 2 is at 2 * 300 + 5 =
            // 605.
            if (x < 0 || y < 0 || x >= width || y >= height || alpha[std::size_t(y) * width + x] == 0)
            {
                problems.push_back(name + ": the anchor of region " + std::to_string(i) + " is outside it");
            }
            // The share of the canvas with alpha above zero. If 30000 of 60000 pixels are inside,
            // it is 0.5; a stated 0.5004 passes and 0.502 fails. A missing area reads as -1 and is
            // always too far off.
            const double area = double(inside) / alpha.size();
            if (std::abs(area - regions[i].value("area", -1.0)) > 0.001)
            {
                problems.push_back(name + ": region " + std::to_string(i) + " covers " + std::to_string(area) +
                                   " of the canvas, not its stated area");
            }
        }
        if (overlap)
        {
            problems.push_back(name + ": masks overlap");
        }
    }
    EXPECT_TRUE(problems.empty()) << Joined(problems);
}

TEST_F(FlagsContent, WrongColouringsAreAtLeastThreeAndDifferFromTheFlagAndFromEachOther)
{
    const auto greys = LibraryList("greyScale");
    const auto blacks = LibraryList("blackScale");
    std::vector<std::string> problems;
    for (const auto& [name, flag] : flags)
    {
        if (!flag.is_object())
        {
            continue;
        }
        const auto& regions = flag["regions"];
        // The true colours by region index. Each wrong colouring starts as a copy of this list and
        // replaces the entries it names.
        std::vector<Color> truth;
        for (const auto& r : regions)
        {
            truth.push_back(ColorOf(r["color"]));
        }
        const auto& colorings = flag["wrongColorings"];
        if (colorings.size() < 3)
        {
            problems.push_back(name + ": " + std::to_string(colorings.size()) + " wrong colourings");
        }
        // Holds complete colourings, not lists of changes, so two entries that list their changes
        // in another order but look the same are found as duplicates.
        std::set<std::vector<Color>> seen;
        for (const auto& coloring : colorings)
        {
            std::vector<Color> colors = truth;
            std::set<int> changed;
            for (const auto& change : coloring)
            {
                const int region = change.value("region", -1);
                const Color color = ColorOf(change["color"]);
                // The range is tested first, so only valid regions enter the set. insert() reports
                // false for a region named twice in one colouring. Both cases skip the change,
                // which keeps the index into colors valid.
                if (region < 0 || region >= int(regions.size()) || !changed.insert(region).second)
                {
                    problems.push_back(name + ": a wrong colouring names region " + std::to_string(region));
                    continue;
                }
                // A colour from either start scale is reported but still applied, so the
                // comparisons below see the colouring as it is stored.
                if (std::find(greys.begin(), greys.end(), color) != greys.end() ||
                    std::find(blacks.begin(), blacks.end(), color) != blacks.end())
                {
                    problems.push_back(name + ": a wrong colouring uses a start colour");
                }
                colors[std::size_t(region)] = color;
            }
            // One or two regions must change. Only accepted changes are counted, so a colouring
            // whose changes were all skipped is reported here as changing none.
            if (changed.empty() || changed.size() > 2)
            {
                problems.push_back(name + ": a wrong colouring changes " + std::to_string(changed.size()) + " regions");
            }
            // Compares the result and not the number of changes: giving a red region the colour
            // red names a region, yet leaves the flag as it was.
            if (colors == truth)
            {
                problems.push_back(name + ": a wrong colouring shows the true flag");
            }
            if (!seen.insert(colors).second)
            {
                problems.push_back(name + ": two wrong colourings are the same");
            }
        }
        // An index into the regions: with three regions, 0 to 2 are valid. A missing value reads
        // as -1 and fails.
        const int lost = flag.value("lostRegion", -1);
        if (lost < 0 || lost >= int(regions.size()))
        {
            problems.push_back(name + ": no lost region");
        }
    }
    EXPECT_TRUE(problems.empty()) << Joined(problems);
}

TEST_F(FlagsContent, TrueColoursComeFromTheLibraryAndAreNeverAStartOrHighlightColour)
{
    const auto pool = LibraryList("colors");
    const auto greys = LibraryList("greyScale");
    const auto blacks = LibraryList("blackScale");
    // The highlight colour is a single entry of the library, not a list, so it is read directly
    // and not through LibraryList.
    const Color selected = ColorOf(library["selectedZoneColor"]);
    std::vector<std::string> problems;
    for (const auto& [name, flag] : flags)
    {
        if (!flag.is_object())
        {
            continue;
        }
        const auto& trueColors = flag["trueColors"];
        if (trueColors.size() > 9)
        {
            problems.push_back(name + ": " + std::to_string(trueColors.size()) + " colours");
        }
        // The two lists must be equally long. Which family belongs to which colour is not checked,
        // only that the numbers agree.
        if (flag["colorFamilies"].size() != trueColors.size())
        {
            problems.push_back(name + ": a family for each true colour");
        }
        for (const auto& family : flag["colorFamilies"])
        {
            if (!families.count(family.get<std::string>()))
            {
                problems.push_back(name + ": unknown family " + family.dump());
            }
        }
        // The families of the regions must be a subset of the flag's families. The reverse is not
        // required, so a family may occur without any region using it.
        for (const auto& family : flag["regionColorFamilies"])
        {
            if (std::find(flag["colorFamilies"].begin(), flag["colorFamilies"].end(), family) ==
                flag["colorFamilies"].end())
            {
                problems.push_back(name + ": region family " + family.dump() + " is no family of its colours");
            }
        }
        // A set, so a colour listed twice is looked up and reported once.
        std::set<Color> shown;
        for (const auto& c : trueColors)
        {
            shown.insert(ColorOf(c));
        }
        for (const auto& r : flag["regions"])
        {
            // Checked in one direction: each region colour must be a true colour, but a true
            // colour may belong to no region.
            if (!shown.count(ColorOf(r["color"])))
            {
                problems.push_back(name + ": a region colour is missing from its true colours");
            }
            for (const auto& excluded : r["excludedColors"])
            {
                // The match covers all four channels, so a colour that differs from a library
                // entry only in alpha is reported.
                if (std::find(pool.begin(), pool.end(), ColorOf(excluded)) == pool.end())
                {
                    problems.push_back(name + ": an excluded colour is no library colour");
                }
            }
        }
        // Exact membership in the pool is required, together with full opacity and no match with
        // the start scales or the highlight. The lists are searched one by one because they are
        // short and keep the library's order.
        for (const Color& color : shown)
        {
            const bool start = std::find(greys.begin(), greys.end(), color) != greys.end() ||
                               std::find(blacks.begin(), blacks.end(), color) != blacks.end();
            if (start || color == selected || color[3] != 255 ||
                std::find(pool.begin(), pool.end(), color) == pool.end())
            {
                problems.push_back(name + ": true colour " + json(color).dump() +
                                   " is a start or highlight colour, or no library colour");
            }
        }
    }
    EXPECT_TRUE(problems.empty()) << Joined(problems);
}

TEST_F(FlagsContent, TheLibraryLeavesEveryPaletteEnoughDecoys)
{
    const auto pool = LibraryList("colors");
    const auto greys = LibraryList("greyScale");
    const auto blacks = LibraryList("blackScale");
    // Collected over all flags and compared with the start scales after the loop.
    std::size_t mostRegions = 0;
    std::vector<std::string> problems;
    for (const auto& [name, flag] : flags)
    {
        if (!flag.is_object())
        {
            continue;
        }
        mostRegions = std::max(mostRegions, flag["regions"].size());
        const auto regionColors = RegionColors(flag);
        for (const auto& exception : flag["colorExceptions"])
        {
            // Exceptions and region colours must not share a colour, because their numbers are
            // added below and a shared one would count twice.
            if (regionColors.count(ColorOf(exception)))
            {
                problems.push_back(name + ": a colour exception is a colour of its regions");
            }
        }
        // The lost-colour palette of ten buttons: one flag colour and nine decoys that are no
        // flag colour and no exception.
        const std::size_t needed = 9 + regionColors.size() + flag["colorExceptions"].size();
        // With three region colours and two exceptions, 9 + 3 + 2 = 14 library colours are needed:
        // removing those five leaves exactly nine decoys. Adding an exception to a flag therefore
        // raises what the library must offer.
        if (pool.size() < needed)
        {
            problems.push_back(name + ": needs " + std::to_string(needed) + " library colours");
        }
    }
    // Each scale must have at least as many entries as the flag with the most regions, so a flag
    // with eight regions needs eight greys and eight blacks.
    EXPECT_GE(greys.size(), mostRegions);
    EXPECT_GE(blacks.size(), mostRegions);
    // Goes over pointers, so both scales get the same checks without being copied.
    for (const auto* scale : {&greys, &blacks})
    {
        for (std::size_t i = 0; i < scale->size(); ++i)
        {
            // A start colour must not be in the pool, from which the true colours come; otherwise
            // an uncoloured region could look like a right or wrong answer.
            EXPECT_EQ(std::find(pool.begin(), pool.end(), (*scale)[i]), pool.end()) << "start colour " << i;
            if (i > 0)
            {
                // Only neighbours are compared: a scale A, B, A passes, while A, A fails. The
                // first entry has no neighbour before it, hence the test of i.
                EXPECT_NE((*scale)[i], (*scale)[i - 1]) << "start colour " << i;
            }
        }
    }
    EXPECT_TRUE(problems.empty()) << Joined(problems);
}
}
