/*
 * Pins the game's enumerations to fixed sizes, numbers and spellings. Records hold an enumeration
 * as its number, so a value inserted in the middle would change what existing text means. The
 * anchors catch such a shift, and the round trip checks that names and numbers map onto each other
 * one to one. The helpers are templates, run once per enumeration.
 */
#include "game/data/GameEnumerations.h"
#include "game/data/StoredSettings.h"

#include <gtest/gtest.h>

#include <set>

namespace pq
{
namespace
{
// Walks 0 to EnumSize - 1, so it expects values without gaps. A repeated name shows up in seen and
// also fails on the way back, since a name can lead to one value only. A failed assertion leaves
// just this helper, and the caller goes on with the next enumeration.
template <class E>
void ExpectNamesRoundTrip()
{
    std::set<std::string_view> seen;
    for (int i = 0; i < EnumSize<E>(); ++i)
    {
        const E value = static_cast<E>(i);
        const std::string_view name = EnumName(value);
        ASSERT_FALSE(name.empty()) << i;
        EXPECT_TRUE(seen.insert(name).second) << "repeated name " << name;
        EXPECT_EQ(EnumFromName<E>(name), value) << name;
        EXPECT_EQ(EnumFromInt<E>(i), value);
    }
    // The nearest numbers outside, the count itself and -1, have to yield an empty name and no
    // value.
    EXPECT_EQ(EnumName(static_cast<E>(EnumSize<E>())), "");
    EXPECT_EQ(EnumName(static_cast<E>(-1)), "");
    EXPECT_EQ(EnumFromInt<E>(EnumSize<E>()), std::nullopt);
    EXPECT_EQ(EnumFromInt<E>(-1), std::nullopt);
}

struct EnumHolder
{
    FLAG_TYPE flag = FLAG_TYPE::Abkhazia;
    STATS stat = STATS::Endurance;
    PQ_RECORD(flag, stat)
};

template <class E>
struct Anchor
{
    int value;
    std::string_view name;
};

// An extra entry ahead of an anchor pushes the name off its number: one more flag before Spain
// would put a different name at 171.
template <class E>
void ExpectAnchors(std::initializer_list<Anchor<E>> anchors)
{
    for (const auto& anchor : anchors)
    {
        EXPECT_EQ(EnumName(static_cast<E>(anchor.value)), anchor.name) << anchor.value;
    }
}
}

TEST(GameEnumerations, CountsAreFixed)
{
    EXPECT_EQ(EnumSize<FLAG_TYPE>(), 229);
    EXPECT_EQ(EnumSize<FLAG_CONTINENT>(), 7);
    EXPECT_EQ(EnumSize<FLAG_DIFICULTY>(), 4);
    EXPECT_EQ(EnumSize<LEVELTYPE>(), 18);
    EXPECT_EQ(EnumSize<PALETTE_TYPE>(), 17);
    EXPECT_EQ(EnumSize<INGAMEBOOSTERTYPE>(), 6);
    EXPECT_EQ(EnumSize<LOSECONDITION>(), 3);
    EXPECT_EQ(EnumSize<STATS>(), 5);
    EXPECT_EQ(EnumSize<SCREENRATIO>(), 6);
    EXPECT_EQ(EnumSize<ACHIEVEMENTSID>(), 51);
    EXPECT_EQ(EnumSize<PREFSKEYS>(), 22);
    EXPECT_EQ(json::EnumCount<FLAG_TYPE>::value, 229);
}

TEST(GameEnumerations, EveryNameMapsToItsValueAndBack)
{
    ExpectNamesRoundTrip<FLAG_TYPE>();
    ExpectNamesRoundTrip<FLAG_CONTINENT>();
    ExpectNamesRoundTrip<FLAG_DIFICULTY>();
    ExpectNamesRoundTrip<LEVELTYPE>();
    ExpectNamesRoundTrip<PALETTE_TYPE>();
    ExpectNamesRoundTrip<INGAMEBOOSTERTYPE>();
    ExpectNamesRoundTrip<LOSECONDITION>();
    ExpectNamesRoundTrip<STATS>();
    ExpectNamesRoundTrip<SCREENRATIO>();
    ExpectNamesRoundTrip<ACHIEVEMENTSID>();
    ExpectNamesRoundTrip<PREFSKEYS>();
}

// Text that refers to a value by name must use the enumeration's own spelling, Antartida and
// WichCorrect here; a change of case, a trailing blank or the usual English spelling finds
// nothing.
TEST(GameEnumerations, NamesAreMatchedLetterForLetter)
{
    EXPECT_EQ(EnumFromName<FLAG_TYPE>("spain"), std::nullopt);
    EXPECT_EQ(EnumFromName<FLAG_TYPE>("Spain "), std::nullopt);
    EXPECT_EQ(EnumFromName<FLAG_TYPE>(""), std::nullopt);
    EXPECT_EQ(EnumFromName<FLAG_CONTINENT>("Antarctica"), std::nullopt);
    EXPECT_EQ(EnumFromName<LEVELTYPE>("WhichCorrect"), std::nullopt);
}

TEST(GameEnumerations, FlagAnchorsAndBlocks)
{
    ExpectAnchors<FLAG_TYPE>({{0, "Abkhazia"}, {10, "Australia"}, {18, "Belgium"}, {40, "DRCongo"}, {41, "RCongo"},
        {63, "France"}, {84, "Italy"}, {91, "NorthKorea"}, {92, "SouthKorea"}, {150, "SahrawiADR"}, {171, "Spain"},
        {202, "Yemen"}, {204, "Zimbabwe"}, {205, "Georgia"}, {206, "Greenland"}, {210, "HongKong"}, {217, "EuropeanUnion28"},
        {220, "Macau"}, {225, "England"}, {228, "Tatarstan"}});
    // 205 and 206 are the two sides of the border: Georgia still counts as a base flag, and
    // Greenland, at FirstExtraFlag, no longer does.
    EXPECT_TRUE(IsBaseFlag(FLAG_TYPE::Georgia));
    EXPECT_FALSE(IsBaseFlag(FLAG_TYPE::Greenland));
    EXPECT_EQ(static_cast<int>(FLAG_TYPE::Greenland), FirstExtraFlag);
}

// Each list pins at least the first and the last value. Names need to be unique only within one
// enumeration: None and Antartida both appear in two of them.
TEST(GameEnumerations, OtherAnchors)
{
    ExpectAnchors<FLAG_CONTINENT>({{0, "None"}, {1, "Africa"}, {6, "Antartida"}});
    ExpectAnchors<FLAG_DIFICULTY>({{0, "Easy"}, {3, "VeryHard"}});
    ExpectAnchors<LEVELTYPE>({{0, "Basic"}, {2, "LostColor"}, {9, "WichCorrect"}, {12, "ComboPoints"},
        {13, "WichColorIncorrect"}, {16, "WichFlag"}, {17, "Random"}});
    ExpectAnchors<PALETTE_TYPE>({{0, "Palette2"}, {8, "Palette10"}, {9, "PaletteWC2"}, {14, "PaletteQuestion"},
        {15, "PaletteMultiFlag"}, {16, "PaletteData4"}});
    ExpectAnchors<INGAMEBOOSTERTYPE>({{0, "Eraser"}, {4, "PirateFlag"}, {5, "ExtraContinue"}});
    ExpectAnchors<LOSECONDITION>({{0, "Time"}, {1, "Errors"}, {2, "None"}});
    ExpectAnchors<STATS>({{0, "Endurance"}, {4, "MentalAgility"}});
    ExpectAnchors<SCREENRATIO>({{0, "none"}, {1, "ratio169"}, {4, "iphoneX"}, {5, "ratio199"}});
    ExpectAnchors<ACHIEVEMENTSID>({{0, "AllStars"}, {1, "WorldFlags"}, {5, "Antartida"}, {8, "Caribe"},
        {49, "CinturonFuegoPacifico"}, {50, "TheBest"}});
    ExpectAnchors<PREFSKEYS>({{0, "ligue1"}, {4, "ligue5"}, {5, "privacyPolicy"}, {9, "defeatCount"}, {11, "firstOpen"},
        {15, "tryShareCount"}, {17, "likeView"}, {19, "freeVideoView"}, {20, "colorPoints"}, {21, "colorPointsView"}});
}

TEST(GameEnumerations, RecordsRejectValuesOutsideAnEnumeration)
{
    EnumHolder holder;
    EXPECT_TRUE(json::FromText(R"({"flag":228,"stat":4})", holder));
    EXPECT_EQ(holder.flag, FLAG_TYPE::Tatarstan);
    std::string error;
    // 228 and 4 are the highest valid numbers, so 229 and 5 are the first to be refused. The error
    // has to name the field.
    EXPECT_FALSE(json::FromText(R"({"flag":229})", holder, &error));
    EXPECT_NE(error.find("flag"), std::string::npos);
    EXPECT_FALSE(json::FromText(R"({"stat":5})", holder));
    EXPECT_FALSE(json::FromText(R"({"stat":-1})", holder));
}
}
