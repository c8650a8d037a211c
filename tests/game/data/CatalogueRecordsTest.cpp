/*
 * Reads JSON texts into the catalogue's record types and writes them back, with no device or files
 * involved. Single records go through json::FromText and json::ToText, lists through
 * JsonClassParser. The two differ in how they treat bad input: a record with one bad value fails
 * as a whole, while a list leaves out the bad element, keeps the others and still returns false.
 * Absent keys keep their defaults and unknown keys are ignored.
 */
#include "game/data/AchievementData.h"
#include "game/data/DificultMapData.h"
#include "game/data/JsonClassParser.h"
#include "game/data/QuestionsDO.h"
#include "game/data/SpecialMissionsMapDO.h"
#include "game/data/StageDO.h"
#include "game/data/WorldDO.h"

#include <gtest/gtest.h>

namespace pq
{
TEST(CatalogueRecords, StageRecordReadsEveryKey)
{
    // Nearly all values differ from their defaults, so a key that is not read makes a check fail.
    // The unknown key at the end must not be an error.
    const char* text = R"({"id":"w1s12b","number":12,"name":"Named","previousLevels":["w1s11","w1s10"],"levelType":12,
        "palette":4,"flagsRounds":[{"roundName":"r1","flags":[171,63]},{"roundName":"r2","flags":[84]}],
        "randomizeFlags":true,"randomizeRounds":true,"loseCondition":{"condition":0,"amountCondition":60},"ranked":true,
        "localMultiplayer":true,"stars":[{"targetStar":3},{"targetStar":5},{"targetStar":8}],"inGameBoosters":[0,2,5],
        "hintBoosterStartPack":1,"rocketBoosterStartPack":2,"wildBoosterStartPack":3,"eraserBoosterStartPack":4,
        "tip":"free text","unknownKey":[1,2]})";
    StageDO stage;
    std::string error;
    ASSERT_TRUE(json::FromText(text, stage, &error)) << error;
    EXPECT_EQ(stage.Id(), "w1s12b");
    EXPECT_EQ(stage.Number(), 12);
    EXPECT_EQ(stage.Name(), "Named");
    EXPECT_EQ(stage.PreviousLevels(), (std::vector<std::string>{"w1s11", "w1s10"}));
    EXPECT_EQ(stage.LevelType(), LEVELTYPE::ComboPoints);
    // The number 4 stands for Palette6: the enumerator names do not follow the stored values, so a
    // text has to use the number and not the digit in the name.
    EXPECT_EQ(stage.Palette(), PALETTE_TYPE::Palette6);
    // There is no key for the number of rounds; it comes from the length of flagsRounds.
    ASSERT_EQ(stage.Rounds(), 2);
    EXPECT_EQ(stage.FlagsRounds()[0].Flags(), (std::vector<FLAG_TYPE>{FLAG_TYPE::Spain, FLAG_TYPE::France}));
    EXPECT_EQ(stage.FlagsRounds()[1].Flags(), (std::vector<FLAG_TYPE>{FLAG_TYPE::Italy}));
    EXPECT_TRUE(stage.RandomizeFlags());
    EXPECT_TRUE(stage.RandomizeRounds());
    EXPECT_EQ(stage.LoseCondiditon().Condition(), LOSECONDITION::Time);
    EXPECT_EQ(stage.LoseCondiditon().AmountCondition(), 60);
    EXPECT_TRUE(stage.Ranked());
    EXPECT_TRUE(stage.LocalMultiplayer());
    ASSERT_EQ(stage.Stars().size(), 3u);
    EXPECT_EQ(stage.Stars()[2].TargetStar(), 8);
    // The numbers 0, 2 and 5 become these three types, in the order of the text.
    EXPECT_EQ(stage.InGameBoosters(),
        (std::vector<INGAMEBOOSTERTYPE>{INGAMEBOOSTERTYPE::Eraser, INGAMEBOOSTERTYPE::ColorHint, INGAMEBOOSTERTYPE::ExtraContinue}));
    EXPECT_EQ(stage.HintBoosterStartPack(), 1);
    EXPECT_EQ(stage.RocketBoosterStartPack(), 2);
    EXPECT_EQ(stage.WildBoosterStartPack(), 3);
    EXPECT_EQ(stage.EraserBoosterStartPack(), 4);
    EXPECT_EQ(stage.tip, "free text");
}

TEST(CatalogueRecords, AbsentKeysKeepDefaults)
{
    StageDO stage;
    ASSERT_TRUE(json::FromText(R"({"id":"w1s1","levelType":12,"loseCondition":{"condition":1,"amountCondition":3},
        "flagsRounds":[{"flags":[1]}]})", stage));
    EXPECT_TRUE(stage.Stars().empty());
    EXPECT_TRUE(stage.InGameBoosters().empty());
    EXPECT_TRUE(stage.PreviousLevels().empty());
    EXPECT_EQ(stage.Name(), "");
    EXPECT_EQ(stage.Number(), 0);
    EXPECT_FALSE(stage.Ranked());
    EXPECT_EQ(stage.LoseCondiditon().Condition(), LOSECONDITION::Errors);
    EXPECT_EQ(stage.LoseCondiditon().AmountCondition(), 3);
    // Defaults hold in nested records too: this round gave its flags but no name.
    EXPECT_EQ(stage.FlagsRounds()[0].roundName, "");
}

TEST(CatalogueRecords, StageRecordWritesKeysInDeclarationOrder)
{
    StageDO stage;
    stage.id = "w1s1";
    stage.flagsRounds = {RoundDO{"a", {FLAG_TYPE::Spain}}};
    // Fields left at their defaults are written as well, and enumerators appear as numbers, Spain
    // as 171. The whole text is compared, so adding, renaming or moving a field of the record
    // changes the result.
    EXPECT_EQ(json::ToText(stage),
        R"({"id":"w1s1","number":0,"name":"","previousLevels":[],"levelType":0,"palette":0,)"
        R"("flagsRounds":[{"roundName":"a","flags":[171]}],"randomizeFlags":false,"randomizeRounds":false,)"
        R"("loseCondition":{"condition":0,"amountCondition":0},"ranked":false,"localMultiplayer":false,"stars":[],)"
        R"("inGameBoosters":[],"hintBoosterStartPack":0,"rocketBoosterStartPack":0,"wildBoosterStartPack":0,)"
        R"("eraserBoosterStartPack":0,"tip":""})");
}

TEST(CatalogueRecords, BadValuesAreRejected)
{
    // The first five texts hold enumerator numbers out of range, some of them nested. The others
    // hold the wrong kind of value, and nothing is converted: "3" is not taken as 3, nor 1 as
    // true. The last one is an array where a record is wanted.
    const char* cases[] = {
        R"({"levelType":18})",
        R"({"palette":17})",
        R"({"inGameBoosters":[6]})",
        R"({"loseCondition":{"condition":3}})",
        R"({"flagsRounds":[{"flags":[229]}]})",
        R"({"number":"3"})",
        R"({"ranked":1})",
        R"({"stars":{"targetStar":1}})",
        R"([])",
    };
    for (const char* text : cases)
    {
        // A new record for each text, so no value from the text before can play a part.
        StageDO stage;
        EXPECT_FALSE(json::FromText(text, stage)) << text;
    }
}

TEST(CatalogueRecords, SmallRecordsRead)
{
    WorldDO world;
    ASSERT_TRUE(json::FromText(R"({"id":"w1","name":"World","totalStages":160,"stars":480})", world));
    EXPECT_EQ(world.Id(), "w1");
    EXPECT_EQ(world.Stars(), 480);

    SpecialMissionsMapDO mission;
    ASSERT_TRUE(json::FromText(R"({"levelId":"Caribe2","previousLevels":["w1s20"],"previousMissionLevel":"Caribe1"})", mission));
    EXPECT_EQ(mission.LevelId(), "Caribe2");
    EXPECT_EQ(mission.PreviousLevels(), std::vector<std::string>{"w1s20"});
    EXPECT_EQ(mission.PreviousMissionLevel(), "Caribe1");

    QuestionsDO questions;
    // The escaped quotes must arrive as plain ones, and the second question leaves out isCorrect,
    // which then reads as false.
    ASSERT_TRUE(json::FromText(R"({"flag":171,"questions":[{"data":"Red and \"yellow\"","isCorrect":true},{"data":"Blue"}]})",
        questions));
    EXPECT_EQ(questions.Flag(), FLAG_TYPE::Spain);
    ASSERT_EQ(questions.Questions().size(), 2u);
    EXPECT_EQ(questions.Questions()[0].Data(), "Red and \"yellow\"");
    EXPECT_TRUE(questions.Questions()[0].IsCorrect());
    EXPECT_FALSE(questions.Questions()[1].IsCorrect());

    AchievementData achievements;
    ASSERT_TRUE(json::FromText(R"({"items":[{"name":"Stars","id":0,"androidId":"A1","iosId":"I1"},{"id":50}]})", achievements));
    ASSERT_EQ(achievements.items.size(), 2u);
    EXPECT_EQ(achievements.items[0].AndroidId(), "A1");
    EXPECT_EQ(achievements.items[1].Id(), ACHIEVEMENTSID::TheBest);
    // 50 is still accepted above and 51 is not. Here the one bad item fails the whole read,
    // because the list is part of a record and not a top-level list.
    EXPECT_FALSE(json::FromText(R"({"items":[{"id":51}]})", achievements));
}

TEST(JsonClassParser, ReadsArraysInOrderIntoTheGivenList)
{
    // Starts with three elements to show that reading replaces the content: the size afterwards is
    // 3, not 6.
    std::vector<DificultMapData> buckets(3);
    std::string error;
    // Buckets are used by position: the first element is the Easy bucket whatever it says.
    ASSERT_TRUE(JsonClassParser::ReadDataFromString(
        R"([{"flagDificulty":3,"flags":[171]},{"flagDificulty":0},{"flagDificulty":1,"flags":[63,84]}])", buckets, &error))
        << error;
    ASSERT_EQ(buckets.size(), 3u);
    EXPECT_EQ(buckets[0].FlagDificulty(), FLAG_DIFICULTY::VeryHard);
    EXPECT_EQ(buckets[0].Flags(), std::vector<FLAG_TYPE>{FLAG_TYPE::Spain});
    EXPECT_TRUE(buckets[1].Flags().empty());
    EXPECT_EQ(buckets[2].Flags().size(), 2u);

    // A top-level object is walked member by member.
    std::vector<WorldDO> worlds;
    // The member names a and b are dropped; only their order decides the place in the list.
    ASSERT_TRUE(JsonClassParser::ReadDataFromString(R"({"a":{"id":"w1"},"b":{"id":"w2"}})", worlds));
    ASSERT_EQ(worlds.size(), 2u);
    EXPECT_EQ(worlds[1].Id(), "w2");
}

TEST(JsonClassParser, EmptyNullAndBrokenTextsClearTheList)
{
    struct Case
    {
        const char* text;
        bool ok;
    };
    // Blank text, null and a bare number count as lists without elements and succeed; only text
    // that is not valid JSON fails. In both cases the three elements present before are gone.
    const Case cases[] = {{"[]", true}, {"", true}, {"  \n", true}, {"null", true}, {"5", true}, {"[{\"id\":", false},
        {"not json", false}};
    for (const Case& c : cases)
    {
        std::vector<WorldDO> worlds(3);
        EXPECT_EQ(JsonClassParser::ReadDataFromString(c.text, worlds), c.ok) << c.text;
        EXPECT_TRUE(worlds.empty()) << c.text;
    }
}

TEST(JsonClassParser, AnElementThatDoesNotReadIsSkippedAndReported)
{
    std::vector<WorldDO> worlds;
    std::string error;
    // Elements 0 and 3 are kept and close up to indexes 0 and 1. The number as id and the bare
    // text are left out, and the error names element 1, counted from 0 in the text.
    EXPECT_FALSE(JsonClassParser::ReadDataFromString(R"([{"id":"w1"},{"id":7},"text",{"id":"w3"}])", worlds, &error));
    ASSERT_EQ(worlds.size(), 2u);
    EXPECT_EQ(worlds[0].Id(), "w1");
    EXPECT_EQ(worlds[1].Id(), "w3");
    EXPECT_NE(error.find("element 1"), std::string::npos) << error;
}

TEST(JsonClassParser, WritesCompactArrays)
{
    // An empty list is written as an empty array, not as null.
    EXPECT_EQ(json::Dump(JsonClassParser::SaveDataFromString(std::vector<WorldDO>{})), "[]");
    std::vector<QuestionDO> questions{{"Say \"hi\" \\ now", true}, {"ü", false}};
    const std::string text = json::Dump(JsonClassParser::SaveDataFromString(questions));
    // Quotes and backslashes are escaped, while the letter outside ASCII is written as it is.
    // Reading the text back has to give the original strings.
    EXPECT_EQ(text, R"([{"data":"Say \"hi\" \\ now","isCorrect":true},{"data":"ü","isCorrect":false}])");
    std::vector<QuestionDO> back;
    ASSERT_TRUE(JsonClassParser::ReadDataFromString(text, back));
    EXPECT_EQ(back[0].Data(), questions[0].Data());
}
}
