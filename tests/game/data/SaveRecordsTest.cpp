/*
 * Checks the JSON form of the save records and how the reader treats text that does not fit.
 * Writing is pinned by exact texts, since a change in key names or order would change the stored
 * form. Reading has two levels: a wrong overall shape refuses the text and names a problem, while
 * a bad entry inside a list is dropped or corrected, with the repair reported through a flag. The
 * last test covers the limits that apply when player statistics change.
 */
#include "engine/core/Log.h"
#include "game/data/DataDAO.h"
#include "game/data/SaveRecordReader.h"

#include <gtest/gtest.h>

#include <array>

namespace pq
{
namespace
{
// This reader and the five after it share one signature, so a table of cases can hold them as
// function pointers. The record that was read is thrown away; only the verdict and the problem
// count.
bool ReadsMain(std::string_view text, std::string& problem)
{
    SaveDataDO record;
    return SaveRecordReader::ReadSaveData(text, record, problem);
}
bool ReadsWorld(std::string_view text, std::string& problem)
{
    WorldStorageDO record;
    return SaveRecordReader::ReadWorld(text, record, problem);
}
bool ReadsCollection(std::string_view text, std::string& problem)
{
    std::vector<FlagStorageDO> record;
    return SaveRecordReader::ReadFlagCollection(text, record, problem);
}
bool ReadsItems(std::string_view text, std::string& problem)
{
    ItemStorageDO record;
    return SaveRecordReader::ReadItems(text, record, problem);
}
bool ReadsAvatar(std::string_view text, std::string& problem)
{
    CustomFlagDO record;
    return SaveRecordReader::ReadCustomFlag(text, record, problem);
}
bool ReadsStats(std::string_view text, std::string& problem)
{
    Stats record;
    return SaveRecordReader::ReadStats(text, record, problem);
}
}

TEST(SaveRecords, GoldenTexts)
{
    EXPECT_EQ(json::ToText(ItemStorageDO()), R"({"coins":3,"gameShared":false})");

    FlagTable flags;
    flags.Insert("Spain", {FLAG_TYPE::Spain});
    flags.Insert("France", {FLAG_TYPE::France});
    // The entries follow the order of insertion: Spain with 171 comes before France with 63, so
    // they are sorted by neither value nor name.
    EXPECT_EQ(DataDAO::CollectionText(flags), R"([{"flag":171},{"flag":63}])");
    EXPECT_EQ(DataDAO::CollectionText(FlagTable()), "[]");

    CustomFlagDO avatar;
    avatar.flagType = FLAG_TYPE::Belgium;
    avatar.flagPaths = {{"Image0", Color{255, 0, 0, 255}}, {"Image1", Color{255, 255, 255, 255}}};
    EXPECT_EQ(json::ToText(avatar), R"({"flagType":18,"flagPaths":[{"imagePath":"Image0","color":{"r":255,"g":0,"b":0,"a":255}},)"
                                    R"({"imagePath":"Image1","color":{"r":255,"g":255,"b":255,"a":255}}]})");
    EXPECT_EQ(json::ToText(CustomFlagDO()), R"({"flagType":0,"flagPaths":[]})");

    // A new record already holds all five statistics at 1000, in the order of their numbers.
    EXPECT_EQ(json::ToText(Stats()), R"({"statsData":[{"stat":0,"count":1000},{"stat":1,"count":1000},)"
                                     R"({"stat":2,"count":1000},{"stat":3,"count":1000},{"stat":4,"count":1000}]})");
    EXPECT_EQ(json::ToText(SaveDataDO()), R"({"deviceId":"","worldStorageSave":"","itemStorageSave":"","flagStorageSave":""})");
}

TEST(SaveRecords, WholeTextsOfTheWrongShapeAreRefused)
{
    struct Case
    {
        const char* name;
        bool (*read)(std::string_view, std::string&);
        const char* text;
    };
    // A flag value outside the enumeration refuses the whole avatar, because it stands in the
    // record itself. In a collection the same 229 costs only its own entry, as the next test
    // shows.
    const Case cases[] = {
        {"main: not JSON", ReadsMain, "{"},
        {"main: wrong type", ReadsMain, R"({"worldStorageSave":5})"},
        {"main: array", ReadsMain, "[]"},
        {"world: array", ReadsWorld, "[]"},
        {"world: id", ReadsWorld, R"({"id":1})"},
        {"world: levels", ReadsWorld, R"({"levelsStorage":{}})"},
        {"collection: object", ReadsCollection, R"({"flag":1})"},
        {"items: wrong type", ReadsItems, R"({"coins":"3"})"},
        {"avatar: type", ReadsAvatar, R"({"flagType":229})"},
        {"avatar: paths", ReadsAvatar, R"({"flagPaths":"x"})"},
        {"stats: list", ReadsStats, R"({"statsData":5})"},
        {"stats: array", ReadsStats, "[1]"},
    };
    for (const Case& c : cases)
    {
        // Declared inside the loop, so each refusal has to supply its own message.
        std::string problem;
        EXPECT_FALSE(c.read(c.text, problem)) << c.name;
        EXPECT_FALSE(problem.empty()) << c.name;
    }
}

TEST(SaveRecords, BadEntriesAreDroppedAndTheRestKept)
{
    LogCapture log;
    log.Silence();
    std::string problem;
    bool repaired = false;

    WorldStorageDO world;
    // Two levels remain. In the first, 300 is out of range and the second 171 is a repeat, which
    // leaves Spain and France; of the failed flags only 84, Italy, is valid. The level with stars
    // "three" and the bare 7 are dropped. The second "w1s1" loses to the first, so its stars stay
    // 2. The last level is kept although it has no score or flag lists.
    ASSERT_TRUE(SaveRecordReader::ReadWorld(R"({"id":"w1","levelsStorage":[
        {"id":"w1s1","stars":2,"maxScore":4,"succeddedFlags":[171,300,63,171],"failedFlags":[-1,84,"x"]},
        {"id":"w1s2","stars":"three"},
        7,
        {"id":"w1s1","stars":3},
        {"id":"w1s3","stars":1}]})", world, problem, &repaired));
    EXPECT_TRUE(repaired);
    ASSERT_EQ(world.levelsStorage.size(), 2u);
    EXPECT_EQ(world.levelsStorage[0].stars, 2);
    EXPECT_EQ(world.levelsStorage[0].succeddedFlags, (std::vector<FLAG_TYPE>{FLAG_TYPE::Spain, FLAG_TYPE::France}));
    EXPECT_EQ(world.levelsStorage[0].failedFlags, std::vector<FLAG_TYPE>{FLAG_TYPE::Italy});
    EXPECT_EQ(world.levelsStorage[1].id, "w1s3");
    EXPECT_TRUE(log.Contains("\"w1s1\" is stored twice"));

    std::vector<FlagStorageDO> flags;
    // Cleared so that the repair of the world above cannot pass for one here.
    repaired = false;
    ASSERT_TRUE(SaveRecordReader::ReadFlagCollection(R"([{"flag":171},{"flag":229},{"flag":63},{"flag":171},"x"])", flags,
        problem, &repaired));
    EXPECT_TRUE(repaired);
    ASSERT_EQ(flags.size(), 2u);
    EXPECT_EQ(flags[1].flag, FLAG_TYPE::France);
    EXPECT_TRUE(log.Contains("Spain is stored twice"));

    CustomFlagDO avatar;
    // The first path goes because 256 is above the largest color value, 255, and the third because
    // its path is a number. An alpha of 0 is valid, so "B" stays.
    ASSERT_TRUE(SaveRecordReader::ReadCustomFlag(R"({"flagType":18,"flagPaths":[{"imagePath":"A","color":{"r":256}},
        {"imagePath":"B","color":{"r":1,"g":2,"b":3,"a":0}},{"imagePath":5}]})", avatar, problem));
    ASSERT_EQ(avatar.flagPaths.size(), 1u);
    EXPECT_EQ(avatar.flagPaths[0].ImagePath(), "B");
    EXPECT_EQ(avatar.flagPaths[0].ImageColor(), (Color{1, 2, 3, 0}));
}

TEST(SaveRecords, StatisticsAreNormalised)
{
    LogCapture log;
    log.Silence();
    struct Case
    {
        const char* text;
        std::array<int, 5> counts;
        // Tells whether the reader had to correct something. Filling up an empty or absent list
        // does not count.
        bool repaired;
    };
    // In the last case statistic 0 takes its first entry, 9000, limited to 5000, and ignores the
    // later 1100. Statistic 2 rises from -5 to 1000, 1 and 3 are missing and get 1000, 4 keeps its
    // 2000, and the unknown 7 is dropped.
    const Case cases[] = {
        {R"({"statsData":[]})", {1000, 1000, 1000, 1000, 1000}, false},
        {"null", {1000, 1000, 1000, 1000, 1000}, false},
        {"{}", {1000, 1000, 1000, 1000, 1000}, false},
        {R"({"statsData":[{"stat":0,"count":1200},{"stat":1,"count":1300},{"stat":2,"count":1400},{"stat":3,"count":1500},)"
         R"({"stat":4,"count":5000}]})", {1200, 1300, 1400, 1500, 5000}, false},
        // Out of order, repeated, out of range, missing and unknown entries.
        {R"({"statsData":[{"stat":4,"count":2000},{"stat":0,"count":9000},{"stat":0,"count":1100},{"stat":7,"count":1},)"
         R"({"stat":2,"count":-5}]})", {5000, 1000, 1000, 1000, 2000}, true},
    };
    for (const Case& c : cases)
    {
        Stats stats;
        std::string problem;
        bool repaired = false;
        ASSERT_TRUE(SaveRecordReader::ReadStats(c.text, stats, problem, &repaired)) << c.text;
        ASSERT_EQ(stats.statsData.size(), 5u) << c.text;
        for (int i = 0; i < 5; ++i)
        {
            // Whatever order the text had, entry i must hold statistic i, so code can use the
            // number as an index.
            EXPECT_EQ(stats.statsData[i].Stat(), static_cast<STATS>(i)) << c.text;
            EXPECT_EQ(stats.statsData[i].Count(), c.counts[i]) << c.text << " entry " << i;
        }
        EXPECT_EQ(repaired, c.repaired) << c.text;
    }
}

TEST(SaveRecords, AddPlayerStatsClampsAfterEachChange)
{
    Stats stats;
    // Close to the upper limit of 5000, so that the first gain for Intuition runs into it.
    stats.statsData[1].count = 4900;
    // Endurance: +300 then -500 gives 1000 (clamped), not 1000 + (300 - 500).
    stats.AddPlayerStats({{STATS::Endurance, 300}, {STATS::Endurance, -500}, {STATS::Intuition, 300},
        {STATS::Intuition, -50}, {STATS::MentalAgility, 250}});
    EXPECT_EQ(stats.statsData[0].Count(), 1000);
    // 4900 + 300 stops at 5000, then 50 comes off, giving 4950. Adding both changes first would
    // give 5150 and end at 5000.
    EXPECT_EQ(stats.statsData[1].Count(), 4950);
    // A statistic that is not in the list of changes keeps its value.
    EXPECT_EQ(stats.statsData[2].Count(), 1000);
    EXPECT_EQ(stats.statsData[4].Count(), 1250);
    // A single statistic starts at 0; the starting value of 1000 belongs to the full set.
    EXPECT_EQ(StatDO{STATS::Memory}.Count(), 0);
}
}
