/*
 * Builds colour libraries on a harness device and checks the random palettes, single colours and
 * header images they hand out. Most tests fill the pool by hand through Create, while the loading
 * tests register a Colors/ColorLibrary text first and let the new component read it. Random
 * results are judged over many draws, by sets, counts or frequencies. Only one library can hold
 * the shared instance, so the test that makes one per round destroys each before the next.
 */
#include "engine/core/Device.h"
#include "game/data/ColorLibrary.h"
#include "game/data/ListExtension.h"
#include "tests/support/GameHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace pq
{
namespace
{
// Pool starts with these three, and the JSON in the reading test spells out the channels of red
// and white again, so a change here has to be made there too.
constexpr Color red{210, 16, 52, 255};
constexpr Color white{255, 255, 255, 255};
constexpr Color blue{0, 56, 168, 255};
constexpr Color outsideA{1, 2, 3, 255};
constexpr Color outsideB{4, 5, 6, 255};

// Gives count distinct colours for the counts used here. Entry 3 is {60, 100, 190} and entry 11 is
// {220, 100, 30}; from entry 13 on, 20 * i passes 255 and the casts wrap around.
std::vector<Color> Pool(int count)
{
    std::vector<Color> pool = {red, white, blue};
    for (int i = static_cast<int>(pool.size()); i < count; ++i)
    {
        pool.push_back({static_cast<uint8_t>(20 * i), 100, static_cast<uint8_t>(250 - 20 * i), 255});
    }
    pool.resize(static_cast<size_t>(count));
    return pool;
}

// Drops order and repeats, so lists can be compared by content alone; a set as large as its list
// also proves that no colour occurs twice. The tuple supplies the ordering that std::set needs.
std::set<std::tuple<int, int, int, int>> AsSet(const std::vector<Color>& colors)
{
    std::set<std::tuple<int, int, int, int>> set;
    for (Color c : colors)
    {
        set.insert({c.r, c.g, c.b, c.a});
    }
    return set;
}

class ColorLibraryTest : public ::testing::Test
{
protected:
    GameHarness game{HarnessOptions{.assetsDir = {}}};
    // Has to stay below game: members are initialised in declaration order, and this reference is
    // taken from the finished harness.
    Device& device = game.GetDevice();

    // Assigns the pool before the batch ends, so the component has its colours by the time
    // creation completes. Callers never delete the result; a library goes away when its node is
    // destroyed through the device.
    ColorLibrary* Create(std::vector<Color> pool, const char* name = "ColorLibrary")
    {
        device.BeginCreationBatch();
        auto* library = device.CreateNode(name)->AddComponent<ColorLibrary>();
        library->colors = std::move(pool);
        device.EndCreationBatch();
        return library;
    }
};

TEST_F(ColorLibraryTest, APaletteHoldsTheRequiredColoursToppedUpWithDistinctOthersInRandomOrder)
{
    ColorLibrary* library = Create(Pool(12));
    bool orderVaried = false;
    for (int i = 0; i < 30; ++i)
    {
        // Rebuilt each round because the call appends the colours it draws: two go in and five
        // come out. Red and white are already present and blue is excluded, which leaves nine of
        // the twelve pool entries for three places.
        std::vector<Color> include = {red, white};
        const std::vector<Color> palette = library->GenerateListOfColors(5, include, {blue});
        ASSERT_EQ(palette.size(), 5u);
        EXPECT_EQ(AsSet(palette).size(), 5u);
        EXPECT_EQ(AsSet(palette), AsSet(include));
        EXPECT_EQ(include[0], red);
        EXPECT_EQ(include[1], white);
        EXPECT_EQ(std::count(palette.begin(), palette.end(), blue), 0);
        // A fair shuffle of five colours matches the order of include once in 120 rounds on
        // average, so thirty matches in a row would mean that nothing is shuffled.
        orderVaried = orderVaried || palette != include;
    }
    EXPECT_TRUE(orderVaried);
}

TEST_F(ColorLibraryTest, EnoughRequiredColoursDrawNothingAndLoseNone)
{
    ColorLibrary* library = Create(Pool(8));
    std::vector<Color> include = {outsideA, red, outsideB, white};
    // Four required colours against a request for three: the number asked for is no upper limit,
    // so the palette keeps all four and include does not grow.
    const std::vector<Color> palette = library->GenerateListOfColors(3, include);
    EXPECT_EQ(include.size(), 4u);
    EXPECT_EQ(AsSet(palette), AsSet(include));
}

TEST_F(ColorLibraryTest, AShortPoolGivesEveryColourItCan)
{
    struct Case
    {
        const char* name;
        std::vector<Color> excluded;
        size_t expected;
    };
    const std::vector<Color> pool = Pool(8);
    // The two outside colours count towards the ten. With nothing excluded all eight pool entries
    // join them, 2 + 8 = 10; with two excluded only six do, 2 + 6 = 8, and the palette comes back
    // short.
    const Case cases[] = {
        {"all eligible", {}, 10},
        {"two excluded", {pool[3], pool[5]}, 8},
    };
    ColorLibrary* library = Create(pool);
    for (const Case& c : cases)
    {
        std::vector<Color> include = {outsideA, outsideB};
        EXPECT_EQ(library->GenerateListOfColors(10, include, c.excluded).size(), c.expected) << c.name;
    }
    EXPECT_EQ(library->GenerateColorToList(pool, {}), std::nullopt);
}

TEST_F(ColorLibraryTest, TheDrawIsUniformOverPoolEntries)
{
    // A colour listed twice is twice as likely.
    ColorLibrary* library = Create({red, red, white, blue});
    int reds = 0;
    constexpr int draws = 4000;
    for (int i = 0; i < draws; ++i)
    {
        const std::optional<Color> drawn = library->GenerateColorToList({}, {});
        ASSERT_TRUE(drawn);
        reds += *drawn == red ? 1 : 0;
    }
    // Two of four entries are red, so half of the draws should be. If repeats were merged the
    // share would be near 0.33 and fail. The standard deviation over 4000 draws is about 0.008, so
    // a fair draw stays well inside 0.05.
    EXPECT_NEAR(reds / double(draws), 0.5, 0.05);
}

TEST_F(ColorLibraryTest, EachMechanicHasItsHeaderImage)
{
    ColorLibrary* library = Create(Pool(3));
    auto sprite = [](const char* name) { return std::shared_ptr<const Image>(Image::Solid(1, 1, Color::White(), name)); };
    library->yellowButtonSprite = sprite("yellow");
    library->orangeButtonSprite = sprite("orange");
    library->redButtonSprite = sprite("red");
    library->pinkButtonSprite = sprite("pink");
    library->purpleButtonSprite = sprite("purple");
    library->blueButtonSprite = sprite("blue");
    library->blueHardButtonSprite = sprite("blueHard");
    library->turquoiseButtonSprite = sprite("turquoise");
    library->greenButtonSprite = sprite("green");
    library->greenHardButtonSprite = sprite("greenHard");
    library->blackButtonSprite = sprite("black");
    struct Case
    {
        LEVELTYPE type;
        bool alter;
        const char* header;
    };
    // Covers all 18 level types. Five of them share black as the fallback, and ComboPoints is
    // listed twice because alter moves it from black to blueHard.
    const Case cases[] = {
        {LEVELTYPE::Memory, false, "yellow"},
        {LEVELTYPE::LostColor, false, "greenHard"},
        {LEVELTYPE::GraphicHints, false, "pink"},
        {LEVELTYPE::CapitalOf, false, "orange"},
        {LEVELTYPE::CountryOf, false, "orange"},
        {LEVELTYPE::ContinentOf, false, "orange"},
        {LEVELTYPE::WichCorrect, false, "purple"},
        {LEVELTYPE::WichFlag, false, "purple"},
        {LEVELTYPE::OneByOne, false, "blue"},
        {LEVELTYPE::ComboPoints, false, "black"},
        {LEVELTYPE::ComboPoints, true, "blueHard"},
        {LEVELTYPE::WichColorIncorrect, true, "red"},
        {LEVELTYPE::MultiFlags, false, "turquoise"},
        {LEVELTYPE::OneByFull, false, "green"},
        {LEVELTYPE::Basic, false, "black"},
        {LEVELTYPE::BadColor, false, "black"},
        {LEVELTYPE::Question, false, "black"},
        {LEVELTYPE::MultiPalette, false, "black"},
        {LEVELTYPE::Random, true, "black"},
    };
    for (const Case& c : cases)
    {
        auto header = library->GetSpriteDynamic(c.type, c.alter);
        ASSERT_NE(header, nullptr);
        EXPECT_EQ(header->Name(), c.header) << EnumName(c.type) << " " << c.alter;
    }
}

TEST_F(ColorLibraryTest, LibraryDataIsReadWithBadEntriesSkippedAndLogged)
{
    // Registered before the component exists, since the text is read while the component is
    // created. Entry 1 fails because 300 does not fit a channel and entry 2 because it is a
    // string, so red and white remain.
    device.GetResources().AddText("Colors/ColorLibrary", R"({
        "colors": [{"name":"red","r":210,"g":16,"b":52,"a":255}, {"r":300,"g":0,"b":0,"a":255}, "blue",
                   {"r":255,"g":255,"b":255,"a":255}],
        "greyScale": [{"r":195,"g":195,"b":195,"a":255}, {"r":147,"g":147,"b":147,"a":255}],
        "blackScale": 4,
        "selectedZoneColor": {"r":220,"g":220,"b":220,"a":255},
        "headerImages": {"redButtonSprite": "Headers/redButtonSprite"}})");
    device.GetResources().AddImage("Headers/redButtonSprite", Image::Solid(2, 2, red));
    device.BeginCreationBatch();
    auto* library = device.CreateNode("ColorLibrary")->AddComponent<ColorLibrary>();
    device.EndCreationBatch();

    EXPECT_EQ(library->colors, (std::vector<Color>{red, white}));
    EXPECT_EQ(library->greyScale.size(), 2u);
    EXPECT_TRUE(library->blackScale.empty());
    EXPECT_EQ(library->selectedZoneColor, (Color{220, 220, 220, 255}));
    library->LoadHeaderImages();
    EXPECT_NE(library->redButtonSprite, nullptr);
    EXPECT_EQ(library->blueButtonSprite, nullptr);
    EXPECT_TRUE(game.Log().Contains("colors[1] is skipped"));
    EXPECT_TRUE(game.Log().Contains("colors[2] is skipped"));
    EXPECT_TRUE(game.Log().Contains("\"blackScale\" is not a list"));

    EXPECT_FALSE(library->LoadFromText("[1, 2"));
    EXPECT_EQ(library->colors.size(), 2u);
}

TEST_F(ColorLibraryTest, ASecondLibraryRemovesItselfAndLeavesTheFirst)
{
    ColorLibrary* first = Create(Pool(4));
    // The result is not kept, because this component is gone after the step below. The pool sizes
    // differ, so the count checked later also shows whose data the instance holds.
    Create(Pool(6), "LaterLibrary");
    game.Step();
    EXPECT_EQ(ColorLibrary::Instance(), first);
    EXPECT_EQ(ColorLibrary::Instance()->colors.size(), 4u);
    EXPECT_EQ(device.Find("LaterLibrary"), nullptr);
    EXPECT_NE(device.Find("ColorLibrary"), nullptr);
}

TEST_F(ColorLibraryTest, TheListShuffleKeepsTheListPassedIn)
{
    const std::vector<int> list = {1, 2, 3, 4, 5, 6, 7, 8};
    bool moved = false;
    for (int i = 0; i < 10; ++i)
    {
        std::vector<int> shuffled = ListExtension::RandomizeList(list);
        moved = moved || shuffled != list;
        std::sort(shuffled.begin(), shuffled.end());
        EXPECT_EQ(shuffled, list);
    }
    EXPECT_TRUE(moved);
    EXPECT_EQ(list, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
}

// The header images never hold back the first screen, and one no screen asks for is never
// decoded: a mechanic's title decodes its own, the stage map all of them.
TEST_F(ColorLibraryTest, HeaderImagesAreDecodedOnlyWhenAskedFor)
{
    device.GetResources().AddText("Colors/ColorLibrary", R"({"colors": [{"r":210,"g":16,"b":52,"a":255}],
        "headerImages": {"yellowButtonSprite": "Headers/yellow", "blackButtonSprite": "Headers/black"}})");
    device.GetResources().AddImage("Headers/yellow", Image::Solid(2, 2, red, "yellow"));
    device.GetResources().AddImage("Headers/black", Image::Solid(2, 2, blue, "black"));
    for (const bool mapFirst : {false, true})
    {
        SCOPED_TRACE(mapFirst ? "the stage map asks first" : "a mechanic's title asks first");
        device.BeginCreationBatch();
        auto* library = device.CreateNode("ColorLibrary")->AddComponent<ColorLibrary>();
        device.EndCreationBatch();
        game.Step(3);
        EXPECT_EQ(library->yellowButtonSprite, nullptr);
        EXPECT_EQ(library->blackButtonSprite, nullptr);
        if (mapFirst)
        {
            library->LoadHeaderImages();
            ASSERT_NE(library->blackButtonSprite, nullptr);
            EXPECT_EQ(library->blackButtonSprite->Name(), "black");
        }
        auto header = library->GetSpriteDynamic(LEVELTYPE::Memory, false);
        ASSERT_NE(header, nullptr);
        EXPECT_EQ(header->Name(), "yellow");
        // The title's request stores the decoded image in the field and returns that same image,
        // so later requests reuse it.
        EXPECT_EQ(library->yellowButtonSprite, header);
        EXPECT_EQ(library->blackButtonSprite == nullptr, !mapFirst) << "only the title's own";
        // Asking again changes nothing that was decoded.
        library->LoadHeaderImages();
        EXPECT_EQ(library->GetSpriteDynamic(LEVELTYPE::Memory, false), header);
        EXPECT_EQ(library->GetSpriteDynamic(LEVELTYPE::ComboPoints, false)->Name(), "black");
        // Without this, the library of the second round would find the first still in place and
        // remove itself.
        device.Destroy(&library->GetNode());
        game.Step();
    }
}
}
}
