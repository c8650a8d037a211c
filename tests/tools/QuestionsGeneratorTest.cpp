// Runs the question generator (tools/questions/generate-questions.js) on a five-flag fixture in a
// fixture language "XX" whose statements are their own keys ("has red", "capital Cap2"), so each
// written statement can be read back and judged here from the fixture flags.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace
{
namespace fs = std::filesystem;
using nlohmann::json;

// Redwhite: two colours in two regions. Sister (related to Redwhite): a yellow detail on blue and
// white. Faraway: two shades of blue. Uncertain: disputed capital, no compiled flag. Nocap: no
// capital at all, and a broken flag.json.
const char* const FixtureTable = R"([
{"name":"Redwhite","continent":"Europe","otherContinents":["Asia"],"related":["Sister"]},
{"name":"Sister","continent":"Europe"},
{"name":"Faraway","continent":"Oceania"},
{"name":"Uncertain","continent":"Africa","capitalCertain":false},
{"name":"Nocap","continent":"Antartida","hasCapital":false}
])";

// Joined to FixtureTable by name. Redwhite and Sister share flagGroup 4, and Nocap carries the
// text "None" as its capital, which must not surface in a statement as if it were a city.
const char* const FixtureFlagData = R"({"flags":[
{"flag":0,"name":"Redwhite","capitalCity":"Cap0","flagGroup":4},
{"flag":1,"name":"Sister","capitalCity":"Cap1","flagGroup":4},
{"flag":2,"name":"Faraway","capitalCity":"Cap2","flagGroup":5},
{"flag":3,"name":"Uncertain","capitalCity":"Cap3","flagGroup":1},
{"flag":4,"name":"Nocap","capitalCity":"None","flagGroup":6}
]})";

// The first word of each template tells its kind and the rest is the value, which is how the truth
// test splits a statement. Keep that form when adding a template, and keep the colour and
// continent names equal to their keys so that they can be compared with the fixture directly.
const char* const FixtureStatements = R"({"XX":{
"hasColour":"has {colour}","lacksColour":"lacks {colour}","colourCount":"count {count}",
"capital":"capital {capital}","noCapital":"no capital","continent":"continent {continent}",
"colours":{"red":"red","orange":"orange","yellow":"yellow","green":"green","blue":"blue",
"white":"white","black":"black","brown":"brown","purple":"purple","grey":"grey"},
"continents":{"Africa":"Africa","America":"America","Asia":"Asia","Europe":"Europe",
"Oceania":"Oceania","Antartida":"Antartida"}}})";

json Colour(int r, int g, int b)
{
    return {{"r", r}, {"g", g}, {"b", b}, {"a", 255}};
}

// A compiled flag of the contract's shape, reduced to what the generator reads.
json CompiledFlag(const std::vector<std::pair<json, std::string>>& regionColours, const std::vector<std::pair<json, std::string>>& detailColours)
{
    // The detail entry is a JSON null when there are no detail colours, and a file name otherwise.
    json flag = {{"regions", json::array()}, {"trueColors", json::array()}, {"colorFamilies", json::array()},
                 {"detail", detailColours.empty() ? json() : json("Detail.png")}};
    for (const auto& [colour, family] : regionColours)
    {
        flag["regions"].push_back({{"color", colour}});
        flag["trueColors"].push_back(colour);
        flag["colorFamilies"].push_back(family);
    }
    // Detail colours are appended after the region colours and get no region, so trueColors and
    // colorFamilies stay parallel while regions can be shorter. Sister ends up with two regions
    // and three colours.
    for (const auto& [colour, family] : detailColours)
    {
        flag["trueColors"].push_back(colour);
        flag["colorFamilies"].push_back(family);
    }
    return flag;
}

// A file that cannot be opened gives an empty string rather than an error; StatementsOf then
// fails, because json::parse throws on empty input.
std::string ReadText(const fs::path& file)
{
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Replaces any earlier content. The stream is a temporary that closes at the end of its statement,
// so the text is on file before a generator process is started to read it.
void WriteText(const fs::path& file, const std::string& text)
{
    fs::create_directories(file.parent_path());
    std::ofstream(file) << text;
}

struct Statement
{
    std::string data;
    bool isCorrect;
};

// Gives each test its own directory tree holding the sources, the compiled flags and the output. A
// test first calls Run and then reads the results through StatementsOf or output; files may be
// rewritten between runs to see what the generator picks up.
class QuestionsGeneratorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::random_device device;
        // The random number keeps tests that run at the same time in separate processes from
        // sharing a directory.
        root = fs::temp_directory_path() / ("pennaquil-questions-" + std::to_string(device()));
        WriteText(root / "flags.json", FixtureTable);
        WriteText(root / "data/flagsData_XX.json", FixtureFlagData);
        WriteText(root / "statements.json", FixtureStatements);
        WriteFlag("Redwhite", CompiledFlag({{Colour(200, 16, 46), "red"}, {Colour(255, 255, 255), "white"}}, {}));
        WriteFlag("Sister", CompiledFlag({{Colour(0, 56, 168), "blue"}, {Colour(255, 255, 255), "white"}}, {{Colour(252, 209, 22), "yellow"}}));
        // Both blues carry the family "blue": two true colours but one family, the case in which
        // no colour count may be stated.
        WriteFlag("Faraway", CompiledFlag({{Colour(0, 56, 168), "blue"}, {Colour(108, 172, 228), "blue"}}, {}));
        // The JSON is cut off on purpose, so parsing it fails. Uncertain gets no file at all,
        // which covers the other failure, a missing flag.
        WriteText(root / "Flags/Nocap/flag.json", "{\"regions\": [");
    }

    void TearDown() override
    {
        // The overload taking an error code does not throw, so a failed clean-up cannot fail a
        // test.
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }

    void WriteFlag(const std::string& name, const json& flag)
    {
        WriteText(root / "Flags" / name / "flag.json", flag.dump());
    }

    // Runs the generator on the fixture; returns its exit code and keeps its output.
    int Run()
    {
        const fs::path script = fs::path(PENNAQUIL_SOURCE_DIR) / "tools/questions/generate-questions.js";
        // The paths are in single quotes so that the shell keeps a path with spaces as one
        // argument. Both output streams go to files under root, and since > truncates them, output
        // describes the latest run only.
        const std::string command = "node '" + script.string() + "' --flags '" + (root / "Flags").string()
            + "' --out '" + (root / "out").string() + "' --flag-data '" + (root / "data").string()
            + "' --table '" + (root / "flags.json").string() + "' --statements '" + (root / "statements.json").string()
            + "' --languages XX --root-language XX --stamp '" + (root / "questions.stamp").string() + "' > '"
            + (root / "stdout.txt").string() + "' 2> '" + (root / "stderr.txt").string() + "'";
        const int status = std::system(command.c_str());
        output = ReadText(root / "stdout.txt") + ReadText(root / "stderr.txt");
        // std::system returns a wait status, not the exit code itself, so it has to be unpacked. A
        // process ended by a signal has no exit code and gives -1, which matches neither the 0 nor
        // the 1 that the tests expect.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    std::vector<Statement> StatementsOf(const std::string& name)
    {
        std::vector<Statement> statements;
        // Needs an earlier successful Run. A missing file, key or wrong value type throws here and
        // fails the test instead of yielding an empty list.
        const json file = json::parse(ReadText(root / "out/XX" / (name + ".json")));
        for (const json& question : file.at("questions"))
        {
            statements.push_back({question.at("data").get<std::string>(), question.at("isCorrect").get<bool>()});
        }
        return statements;
    }

    fs::path root;
    std::string output;
};

TEST_F(QuestionsGeneratorTest, EveryStatementIsTrueToTheFixtureFlags)
{
    ASSERT_EQ(Run(), 0) << output;
    // Lists only the flags with a readable flag.json; a colour statement about any other flag is a
    // failure in itself. Sister's yellow comes from its detail and still counts as a colour it
    // has.
    const std::map<std::string, std::set<std::string>> colours = {
        {"Redwhite", {"red", "white"}}, {"Sister", {"blue", "white", "yellow"}}, {"Faraway", {"blue"}}};
    // An empty capital stands for a flag without one: "no capital" is then true, and any named
    // capital is false.
    const std::map<std::string, std::pair<std::string, std::string>> facts = {
        {"Redwhite", {"Cap0", "Europe"}}, {"Sister", {"Cap1", "Europe"}}, {"Faraway", {"Cap2", "Oceania"}},
        {"Uncertain", {"Cap3", "Africa"}}, {"Nocap", {"", "Antartida"}}};
    for (const auto& [name, fact] : facts)
    {
        const auto& [capital, continent] = fact;
        const std::vector<Statement> statements = StatementsOf(name);
        std::set<bool> truths;
        for (const Statement& statement : statements)
        {
            truths.insert(statement.isCorrect);
            // "has red" splits into "has" and "red"; "no capital" splits into "no" and "capital",
            // so its kind is "no" and the value is not used.
            const auto space = statement.data.find(' ');
            const std::string kind = statement.data.substr(0, space);
            const std::string value = space == std::string::npos ? "" : statement.data.substr(space + 1);
            bool truth = false;
            if (kind == "has" || kind == "lacks")
            {
                ASSERT_TRUE(colours.contains(name)) << name << " has no compiled flag: \"" << statement.data << "\"";
                // One comparison serves both kinds. For Redwhite, "lacks red" gives true == false,
                // so the statement is false, while "lacks green" gives false == false, so it is
                // true.
                truth = colours.at(name).contains(value) == (kind == "has");
            }
            else if (kind == "count")
            {
                // Redwhite is the only fixture flag that may get a count, and it has two colours;
                // another test bars counts for Sister and Faraway.
                truth = value == "2";
            }
            else if (kind == "capital")
            {
                truth = value == capital;
            }
            else if (kind == "no")
            {
                truth = capital.empty();
            }
            else if (kind == "continent")
            {
                truth = value == continent;
            }
            else
            {
                ADD_FAILURE() << name << ": unexpected statement \"" << statement.data << "\"";
            }
            EXPECT_EQ(statement.isCorrect, truth) << name << ": \"" << statement.data << "\"";
        }
        EXPECT_GE(statements.size(), 4U) << name;
        // The set holds at most true and false, so a size of 2 means that both occurred.
        EXPECT_EQ(truths.size(), 2U) << name << " needs true and false statements";
    }
}

TEST_F(QuestionsGeneratorTest, ATwoColourFlagGetsItsCountAndNoClaimAboutANearColour)
{
    ASSERT_EQ(Run(), 0) << output;
    std::set<std::string> texts;
    for (const Statement& statement : StatementsOf("Redwhite"))
    {
        texts.insert(statement.data);
    }
    EXPECT_TRUE(texts.contains("count 2")) << "the count of a flag whose regions hold all its colours";
    // Orange, brown and purple sit next to red, grey next to white: a snapped shade could be either.
    for (const char* near : {"orange", "brown", "purple", "grey"})
    {
        // Both claims are barred: if the shade could be read as either colour, saying it is absent
        // is as doubtful as saying it is present.
        EXPECT_FALSE(texts.contains(std::string("has ") + near)) << near;
        EXPECT_FALSE(texts.contains(std::string("lacks ") + near)) << near;
    }
}

TEST_F(QuestionsGeneratorTest, NoCountWhenADetailAddsAColourOrTwoShadesShareAFamily)
{
    ASSERT_EQ(Run(), 0) << output;
    for (const char* name : {"Sister", "Faraway"})
    {
        for (const Statement& statement : StatementsOf(name))
        {
            // rfind with position 0 can match only at the start, so this is a prefix test: it
            // gives 0 for a text beginning with "count " and npos for others.
            EXPECT_NE(statement.data.rfind("count ", 0), 0U) << name << ": \"" << statement.data << "\"";
        }
    }
    // A detail-only colour is real but easy to miss: it is never claimed present.
    for (const Statement& statement : StatementsOf("Sister"))
    {
        EXPECT_NE(statement.data, "has yellow");
    }
}

TEST_F(QuestionsGeneratorTest, WrongCapitalsAndContinentsAreNeverOnesThatCouldBeRight)
{
    ASSERT_EQ(Run(), 0) << output;
    const std::vector<std::pair<std::string, std::vector<std::string>>> forbidden = {
        {"Redwhite", {"capital Cap1", "continent Asia", "capital None"}},   // related flag's capital; also in Asia
        {"Sister", {"capital Cap0", "capital None"}},
        {"Uncertain", {"capital Cap3"}},   // disputed: not stated either way
    };
    for (const auto& [name, texts] : forbidden)
    {
        for (const Statement& statement : StatementsOf(name))
        {
            for (const std::string& text : texts)
            {
                EXPECT_NE(statement.data, text) << name;
            }
        }
    }
}

TEST_F(QuestionsGeneratorTest, AMissingOrBrokenCompiledFlagIsReportedAndLeavesDataStatements)
{
    // Exit code 0 is part of the expectation: one unusable flag is reported, but it does not stop
    // the run.
    ASSERT_EQ(Run(), 0) << output;
    EXPECT_NE(output.find("Uncertain/flag.json is missing"), std::string::npos) << output;
    EXPECT_NE(output.find("Nocap/flag.json"), std::string::npos) << output;
    for (const char* name : {"Uncertain", "Nocap"})
    {
        for (const Statement& statement : StatementsOf(name))
        {
            EXPECT_NE(statement.data.rfind("has ", 0), 0U) << name;
            EXPECT_NE(statement.data.rfind("lacks ", 0), 0U) << name;
        }
    }
    // The loop above has already parsed out/XX/Nocap.json, so this cannot pass by comparing two
    // empty texts.
    EXPECT_EQ(ReadText(root / "out/Nocap.json"), ReadText(root / "out/XX/Nocap.json")) << "the root language's copy";
}

TEST_F(QuestionsGeneratorTest, ARerunWithTheSameInputsRewritesNothingAndAChangedFlagIsPickedUp)
{
    ASSERT_EQ(Run(), 0) << output;
    const fs::path redwhite = root / "out/XX/Redwhite.json";
    const fs::path faraway = root / "out/XX/Faraway.json";
    const auto farawayTime = fs::last_write_time(faraway);
    const std::string before = ReadText(redwhite);
    // Puts a gap between the runs, so that a file written again would get a later time than the
    // one recorded.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));

    ASSERT_EQ(Run(), 0) << output;
    EXPECT_EQ(output.find("updated"), std::string::npos) << "a run with nothing changed: " << output;

    // A third region in a new family raises the count from 2 to 3. Only this flag changes, so
    // Faraway must keep the time recorded after the first run.
    WriteFlag("Redwhite", CompiledFlag({{Colour(200, 16, 46), "red"}, {Colour(255, 255, 255), "white"}, {Colour(0, 122, 61), "green"}}, {}));
    ASSERT_EQ(Run(), 0) << output;
    EXPECT_NE(ReadText(redwhite), before);
    EXPECT_NE(ReadText(redwhite).find("count 3"), std::string::npos) << ReadText(redwhite);
    EXPECT_EQ(fs::last_write_time(faraway), farawayTime) << "an unchanged flag's file is not rewritten";
}

TEST_F(QuestionsGeneratorTest, BrokenSourcesStopTheRunWithTheirFileAndKey)
{
    json statements = json::parse(FixtureStatements);
    // The text stays valid JSON and lacks just one template, so the run has to fail on the check
    // of its keys and not on parsing.
    statements["XX"].erase("capital");
    WriteText(root / "statements.json", statements.dump());
    EXPECT_EQ(Run(), 1);
    EXPECT_NE(output.find("missing template \"capital\""), std::string::npos) << output;
    // The sources must be checked before anything is written, or a failed run would leave partial
    // output behind.
    EXPECT_FALSE(fs::exists(root / "out"));
}

} // namespace
