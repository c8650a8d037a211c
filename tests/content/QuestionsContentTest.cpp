// Checks the question files the build writes (FlagsQuestionData/<id>/<Name>.json and the English
// set at FlagsQuestionData/<Name>.json) against the compiled flags and the flag data: every flag
// has at least four statements in every language, true and false ones, and each statement is
// recognised and judged again here, independently of the generator, from the flag's true colours,
// its capital and its continent. Skipped, with a message, when the build has no compiled flags.
#include "tests/content/ContentFiles.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <array>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace
{
namespace fs = std::filesystem;
using nlohmann::json;

using content::Languages;
using content::ReadJson;
// The families tried in the templates. A statement about a family outside this list matches no
// claim and is reported as unrecognised.
const std::array<std::string, 10> Families = {"red", "orange", "yellow", "green", "blue", "white", "black", "brown", "purple", "grey"};
// These numbers are what claims and flag facts compare. Lookups use at, so an unknown continent
// name throws and fails the test.
const std::map<std::string, int> Continents = {
    {"Africa", 1}, {"America", 2}, {"Asia", 3}, {"Europe", 4}, {"Oceania", 5}, {"Antartida", 6}};

// Replaces the first placeholder found and leaves a text without one unchanged: "{count}" with key
// "count" and value "3" becomes "3".
std::string Fill(std::string text, const std::string& key, const std::string& value)
{
    const std::string placeholder = "{" + key + "}";
    if (const auto at = text.find(placeholder); at != std::string::npos)
    {
        text.replace(at, placeholder.size(), value);
    }
    return text;
}

// A colour is stored either as one word for both kinds of sentence or as an object with a "has"
// and a "lacks" form, for languages where the word changes. A missing form gives an empty word, a
// missing family throws.
std::string ColourWord(const json& words, const std::string& family, const char* form)
{
    const json& word = words.at("colours").at(family);
    return word.is_string() ? word.get<std::string>() : word.value(form, std::string());
}

// What a statement text claims, recognised from the language's templates.
struct Claim
{
    // The kind decides which of the fields below Judge reads; the others keep their defaults.
    enum class Kind
    {
        HasColour,
        LacksColour,
        ColourCount,
        Capital,
        NoCapital,
        Continent
    };
    Kind kind = Kind::HasColour;
    std::string family;
    int count = 0;
    // Numbers of the flags whose capital has this name. It is a set because flags that share a
    // capital name also produce the same sentence.
    std::set<int> capitalOf;
    int continent = 0;

    static Claim Of(Kind kind, std::string family = {}, int count = 0, int continent = 0)
    {
        Claim claim;
        claim.kind = kind;
        claim.family = std::move(family);
        claim.count = count;
        claim.continent = continent;
        return claim;
    }
};

// What the flag data says about one flag, used to judge statements on capital and continent. Its
// position in the fixture's vector is the flag's number.
struct FlagFacts
{
    std::string name;
    int continent = 0;
    // Continents the flag can also be counted to. A statement naming one of them is neither true
    // nor false.
    std::set<int> otherContinents;
    std::set<std::string> related;
    bool hasCapital = true;
    // When false, neither the flag's own capital nor having no capital may be stated.
    bool capitalCertain = true;
};

// What the compiled flag says about its colours. The two counts use the same colour key, which
// lets Judge compare them.
struct ColourFacts
{
    std::set<std::string> families;
    // Distinct colours, not families: two shades of red count as two here but as one family.
    int trueColourCount = 0;
    int regionColourCount = 0;
};

// Turns a colour into text such as "255,0,0,255" so that sets can compare it. A missing channel
// reads as -1, which no real channel value equals.
std::string ColourKey(const json& colour)
{
    return std::to_string(colour.value("r", -1)) + "," + std::to_string(colour.value("g", -1)) + ","
        + std::to_string(colour.value("b", -1)) + "," + std::to_string(colour.value("a", -1));
}

// Colours and families are parallel arrays matched by position, so reading stops at the shorter
// one. Colours listed twice count once.
ColourFacts ReadColours(const json& flag)
{
    ColourFacts facts;
    std::set<std::string> trueColours;
    const json colours = flag.value("trueColors", json::array());
    const json families = flag.value("colorFamilies", json::array());
    for (std::size_t i = 0; i < colours.size() && i < families.size(); ++i)
    {
        // A fully transparent entry is the margin around a flag of another shape.
        if (colours[i].value("a", 255) > 0)
        {
            trueColours.insert(ColourKey(colours[i]));
            facts.families.insert(families[i].get<std::string>());
        }
    }
    // Region colours come from the drawn areas rather than the colour list, and so show whether
    // details bring in a colour that the list leaves out.
    std::set<std::string> regionColours;
    for (const json& region : flag.value("regions", json::array()))
    {
        regionColours.insert(ColourKey(region.value("color", json::object())));
    }
    facts.trueColourCount = static_cast<int>(trueColours.size());
    facts.regionColourCount = static_cast<int>(regionColours.size());
    return facts;
}

// Loads the flag data, statement templates and capitals afresh for each test. The position in
// names, the position in flags and the number stored in the JSON files must all mean the same
// flag, because the tests and Judge use one index for all three.
class QuestionsContentTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!fs::exists(assets / "Flags"))
        {
            GTEST_SKIP() << "no compiled flags in " << (assets / "Flags") << ": build the flags target first";
        }
        const json index = ReadJson(assets / "Flags/index.json");
        for (const json& name : index)
        {
            names.push_back(name.get<std::string>());
        }
        // The facts come from the source tree and the questions from the build, so a mistake made
        // while generating does not feed the check as well.
        const fs::path source(PENNAQUIL_SOURCE_DIR);
        for (const json& row : ReadJson(source / "assets-src/flagdata/flags.json"))
        {
            FlagFacts facts;
            facts.name = row.value("name", std::string());
            // A row without a continent counts as Africa, while a misspelt one throws.
            facts.continent = Continents.at(row.value("continent", std::string("Africa")));
            for (const json& other : row.value("otherContinents", json::array()))
            {
                facts.otherContinents.insert(Continents.at(other.get<std::string>()));
            }
            for (const json& other : row.value("related", json::array()))
            {
                facts.related.insert(other.get<std::string>());
            }
            facts.hasCapital = row.value("hasCapital", true);
            facts.capitalCertain = row.value("capitalCertain", true);
            flags.push_back(facts);
        }
        // Relations hold both ways.
        for (const FlagFacts& flag : flags)
        {
            for (FlagFacts& other : flags)
            {
                // Mirrors direct relations without chaining them: if A lists B and B lists C, then
                // B gains A and C gains B, but A and C stay unrelated.
                if (flag.related.contains(other.name))
                {
                    other.related.insert(flag.name);
                }
            }
        }
        statements = ReadJson(source / "assets-src/flagdata/statements.json");
        for (const std::string& id : Languages)
        {
            const json data = ReadJson(source / "assets/Languages" / ("flagsData_" + id + ".json"));
            for (const json& record : data.value("flags", json::array()))
            {
                // Keyed by language, then flag number, since the name of a capital can differ
                // between languages.
                capitals[id][record.value("flag", -1)] = record.value("capitalCity", std::string());
            }
        }
    }

    // Every text the language's templates can make, with what it claims.
    std::map<std::string, Claim> ClaimsOf(const std::string& id) const
    {
        // A language without templates throws here instead of yielding an empty set of claims.
        const json& words = statements.at(id);
        // The key is the complete sentence, so a statement must match a filled template to the
        // letter to be recognised.
        std::map<std::string, Claim> claims;
        for (const std::string& family : Families)
        {
            claims[Fill(words.at("hasColour").get<std::string>(), "colour", ColourWord(words, family, "has"))] = Claim::Of(Claim::Kind::HasColour, family);
            claims[Fill(words.at("lacksColour").get<std::string>(), "colour", ColourWord(words, family, "lacks"))] = Claim::Of(Claim::Kind::LacksColour, family);
        }
        // Counts outside 1 to 12 have no claim, and a statement using one is reported as
        // unrecognised.
        for (int count = 1; count <= 12; ++count)
        {
            claims[Fill(words.at("colourCount").get<std::string>(), "count", std::to_string(count))] = Claim::Of(Claim::Kind::ColourCount, {}, count);
        }
        for (const auto& [flag, capital] : capitals.at(id))
        {
            // The index operator finds the claim or creates an empty one, so flags with the same
            // capital name gather in it. If flags 3 and 7 share a name, the sentence ends up with
            // both and is true of either.
            Claim& claim = claims[Fill(words.at("capital").get<std::string>(), "capital", capital)];
            claim.kind = Claim::Kind::Capital;
            claim.capitalOf.insert(flag);
        }
        claims[words.at("noCapital").get<std::string>()] = Claim::Of(Claim::Kind::NoCapital);
        for (const auto& [continent, value] : Continents)
        {
            claims[Fill(words.at("continent").get<std::string>(), "continent", words.at("continents").at(continent).get<std::string>())] = Claim::Of(Claim::Kind::Continent, {}, 0, value);
        }
        return claims;
    }

    // Whether a claim about a flag is true, or nullopt when it may not be stated at all.
    std::optional<bool> Judge(const Claim& claim, int flag, const std::optional<ColourFacts>& colours) const
    {
        const FlagFacts& facts = flags[flag];
        switch (claim.kind)
        {
        // Without the compiled flag there are no colours to judge by, so neither kind of colour
        // claim can be settled.
        case Claim::Kind::HasColour:
        case Claim::Kind::LacksColour:
        {
            if (!colours)
            {
                return std::nullopt;
            }
            const bool present = colours->families.contains(claim.family);
            return claim.kind == Claim::Kind::HasColour ? present : !present;
        }
        // With three true colours, three region colours and three families, a count of 3 is true
        // and 4 is false. A fourth region colour, or two shades of red among the three, rules out
        // every count.
        case Claim::Kind::ColourCount:
            // A count is only certain when the details add no colour and no two colours share a family.
            if (!colours || colours->regionColourCount != colours->trueColourCount
                || static_cast<int>(colours->families.size()) != colours->trueColourCount)
            {
                return std::nullopt;
            }
            return claim.count == colours->trueColourCount;
        case Claim::Kind::Capital:
        {
            // The flag's own capital is settled first, so a name it shares with a related flag is
            // still true here.
            if (claim.capitalOf.contains(flag))
            {
                return facts.capitalCertain ? std::optional<bool>(true) : std::nullopt;
            }
            // A wrong capital may be called false only when it belongs to no related flag and each
            // owner really has a capital; one doubtful owner is enough to rule the sentence out.
            for (const int owner : claim.capitalOf)
            {
                if (facts.related.contains(flags[owner].name) || !flags[owner].hasCapital)
                {
                    return std::nullopt;
                }
            }
            return false;
        }
        case Claim::Kind::NoCapital:
            // Uncertainty blocks the statement in both directions, true or false.
            return facts.capitalCertain ? std::optional<bool>(!facts.hasCapital) : std::nullopt;
        case Claim::Kind::Continent:
            if (claim.continent == facts.continent)
            {
                return true;
            }
            // A second continent of the flag gives no verdict; other continents are plainly false.
            return facts.otherContinents.contains(claim.continent) ? std::nullopt : std::optional<bool>(false);
        }
        return std::nullopt;
    }

    fs::path assets = fs::path(PENNAQUIL_BUILD_ASSETS);
    std::vector<std::string> names;
    std::vector<FlagFacts> flags;
    json statements;
    std::map<std::string, std::map<int, std::string>> capitals;
};

TEST_F(QuestionsContentTest, EveryFlagHasFourTrueAndFalseStatementsInEveryLanguage)
{
    // Guards the shared index: with lists of different lengths, a position in one could not stand
    // for the same flag in the other.
    ASSERT_EQ(names.size(), flags.size());
    for (const std::string& id : Languages)
    {
        for (std::size_t flag = 0; flag < names.size(); ++flag)
        {
            const fs::path file = assets / "FlagsQuestionData" / id / (names[flag] + ".json");
            if (!fs::exists(file))
            {
                // Reports and moves on, so that one run lists all the missing files.
                ADD_FAILURE() << "missing " << file;
                continue;
            }
            const json questions = ReadJson(file);
            EXPECT_EQ(questions.value("flag", -1), static_cast<int>(flag)) << file;
            // A set of bool reaches size 2 only when both a true and a false statement occur.
            std::set<bool> truths;
            std::set<std::string> texts;
            for (const json& question : questions.value("questions", json::array()))
            {
                const std::string data = question.value("data", std::string());
                EXPECT_FALSE(data.empty()) << file << ": empty statement";
                EXPECT_TRUE(texts.insert(data).second) << file << ": \"" << data << "\" twice";
                truths.insert(question.value("isCorrect", false));
            }
            // Counts distinct texts, so a repeated statement does not help to reach four.
            EXPECT_GE(texts.size(), 4U) << id << " " << names[flag];
            EXPECT_EQ(truths.size(), 2U) << id << " " << names[flag] << ": needs true and false statements";
        }
    }
}

TEST_F(QuestionsContentTest, EnglishStatementsAreAlsoAtTheFolderRoot)
{
    for (const std::string& name : names)
    {
        const fs::path root = assets / "FlagsQuestionData" / (name + ".json");
        ASSERT_TRUE(fs::exists(root)) << "missing " << root;
        // Compares parsed JSON, so spacing and the order of keys do not matter.
        EXPECT_EQ(ReadJson(root), ReadJson(assets / "FlagsQuestionData/EN" / (name + ".json"))) << name;
    }
}

TEST_F(QuestionsContentTest, EveryStatementIsRecognisedAndJudgedRight)
{
    for (const std::string& id : Languages)
    {
        // Built once per language, as the sentences do not depend on the flag being judged.
        const std::map<std::string, Claim> claims = ClaimsOf(id);
        for (std::size_t flag = 0; flag < names.size(); ++flag)
        {
            const fs::path compiled = assets / "Flags" / names[flag] / "flag.json";
            // Stays empty when the flag was not compiled. Colour statements about it then fail as
            // uncertain, while capital and continent ones can still be judged.
            std::optional<ColourFacts> colours;
            if (fs::exists(compiled))
            {
                colours = ReadColours(ReadJson(compiled));
            }
            const fs::path file = assets / "FlagsQuestionData" / id / (names[flag] + ".json");
            // The test for four statements already reports a missing file, so it is passed over
            // here.
            if (!fs::exists(file))
            {
                continue;
            }
            for (const json& question : ReadJson(file).value("questions", json::array()))
            {
                const std::string data = question.value("data", std::string());
                const auto claim = claims.find(data);
                if (claim == claims.end())
                {
                    ADD_FAILURE() << id << " " << names[flag] << ": unrecognised statement \"" << data << "\"";
                    continue;
                }
                const std::optional<bool> truth = Judge(claim->second, static_cast<int>(flag), colours);
                if (!truth)
                {
                    ADD_FAILURE() << id << " " << names[flag] << ": \"" << data << "\" is not certain enough to state";
                    continue;
                }
                // The default is the opposite of the truth, so a statement without its isCorrect
                // field fails instead of passing by luck.
                EXPECT_EQ(question.value("isCorrect", !*truth), *truth) << id << " " << names[flag] << ": \"" << data << "\"";
            }
        }
    }
}

} // namespace
