// Checks the nine committed flag-data files (assets/Languages/flagsData_<id>.json): every flag has
// a name, a capital and a continent in every language, and answers that read the same are marked
// on both flags, so a capital or country question drawn with those marks never offers two equal
// answers. Offending entries are printed by language and flag name.
#include "tests/content/ContentFiles.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace
{
namespace fs = std::filesystem;
using nlohmann::json;

// Flag values run from 0 to 228. The constant bounds the range check, the loops and the random
// draw, so it must change together with the flag table.
constexpr int FlagCount = 229;
using content::Languages;
using content::ReadJson;

fs::path SourceDir()
{
    return fs::path(PENNAQUIL_SOURCE_DIR);
}

// The position of a row is used as the flag value when the tests look up a name. A row without a
// name still adds an empty string, so the names after it keep their positions.
std::vector<std::string> FlagNames()
{
    std::vector<std::string> names;
    for (const json& row : ReadJson(SourceDir() / "assets-src/flagdata/flags.json"))
    {
        names.push_back(row.value("name", std::string()));
    }
    return names;
}

// Folds what a player would not tell apart: ASCII case, spaces and punctuation, and the accents of
// Latin letters ("Bogotá" and "Bogota" are one answer). Other scripts are compared as written.
std::string NormalizeAnswer(const std::string& text)
{
    // Base letters of U+00C0..U+017F; '*' keeps the character as it is.
    static constexpr std::string_view latinBase =
        "aaaaaa*ceeeeiiii*nooooo*ouuuuy**aaaaaa*ceeeeiiii*nooooo*ouuuuy*y"
        "aaaaaaccccccccddddeeeeeeeeeegggggggghhhhiiiiiiiiiiiijjkk*lllllll"
        "lllnnnnnn***oooooo**rrrrrrssssssssttttttuuuuuuuuuuuuwwyyyzzzzzzs";
    // One entry per code point, 192 in all. A letter lost or added while editing would shift each
    // later one to the wrong base letter, so the size is checked at compile time.
    static_assert(latinBase.size() == 0x180 - 0xC0);
    std::string folded;
    for (std::size_t i = 0; i < text.size();)
    {
        const auto byte = static_cast<unsigned char>(text[i]);
        // The lead byte of a UTF-8 character gives its length: 0xC3 starts two bytes, 0xE3 starts
        // three.
        std::size_t length = byte < 0x80 ? 1 : byte < 0xE0 ? 2 : byte < 0xF0 ? 3 : 4;
        // Text that ends in the middle of a character must not be read past its end.
        length = std::min(length, text.size() - i);
        if (length == 1)
        {
            // Spaces and punctuation are dropped by adding nothing, so "St. John's" becomes
            // "stjohns".
            if (std::isalnum(byte))
            {
                folded += static_cast<char>(std::tolower(byte));
            }
            i += 1;
            continue;
        }
        // The mask removes the length bits of the lead byte, and the loop then adds six bits per
        // following byte. For "á" (C3 A1), 0xC3 & 0x1F is 3, and 3 << 6 | 0x21 is 0xE1. Entry 0xE1
        // - 0xC0 = 33 of the table is 'a'.
        std::uint32_t code = byte & (0xFF >> (length + 1));
        for (std::size_t k = 1; k < length; ++k)
        {
            code = (code << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        }
        // Covers the two middle dots and the general punctuation block, which holds the curly
        // apostrophe U+2019, so both ways to write an apostrophe fold alike.
        const bool punctuation = code == 0x30FB || code == 0x00B7 || (code >= 0x2000 && code <= 0x206F);
        if (code >= 0xC0 && code <= 0x17F && latinBase[code - 0xC0] != '*')
        {
            folded += latinBase[code - 0xC0];
        }
        else if (!punctuation)
        {
            // Copies the whole character, not one byte, so text in other scripts stays valid UTF-8
            // and keeps its case.
            folded += text.substr(i, length);
        }
        i += length;
    }
    return folded;
}

// Defaults are chosen to fail the checks: an empty text or a group of -1 is reported as missing
// data. The first two sets hold flag values, while otherContinents holds continent numbers.
struct FlagRecord
{
    std::string name;
    std::string capital;
    int group = -1;
    std::set<int> capitalSharedWith;
    std::set<int> nameSharedWith;
    std::set<int> otherContinents;
};

// Repeated values collapse into one. An entry that is no integer becomes -1, which is neither a
// flag value nor a continent, so it shows up as a mismatch instead of being lost. Anything but an
// array gives an empty set.
std::set<int> IntSet(const json& list)
{
    std::set<int> values;
    if (list.is_array())
    {
        for (const json& value : list)
        {
            values.insert(value.is_number_integer() ? value.get<int>() : -1);
        }
    }
    return values;
}

// The records of one language by flag value; a repeated or out-of-range value is a failure.
std::map<int, FlagRecord> LoadLanguage(const std::string& id)
{
    std::map<int, FlagRecord> records;
    const fs::path file = SourceDir() / "assets/Languages" / ("flagsData_" + id + ".json");
    const json data = ReadJson(file);
    if (!data.contains("flags") || !data["flags"].is_array())
    {
        // ASSERT macros return without a value and cannot be used in a function that returns one,
        // hence the recorded failure and the explicit return.
        ADD_FAILURE() << file << " has no \"flags\" array";
        return records;
    }
    for (const json& entry : data["flags"])
    {
        const int flag = entry.value("flag", -1);
        EXPECT_TRUE(flag >= 0 && flag < FlagCount) << id << ": flag value " << flag << " out of range";
        EXPECT_FALSE(records.contains(flag)) << id << ": flag " << flag << " listed twice";
        // The expectations above do not stop the loop, so a repeated flag overwrites its earlier
        // record. The map then ends up smaller than the list, and the record count test fails too.
        FlagRecord& record = records[flag];
        record.name = entry.value("name", std::string());
        record.capital = entry.value("capitalCity", std::string());
        record.group = entry.value("flagGroup", -1);
        // With a json default the stored value comes back whatever its type, and IntSet decides
        // what to do with it.
        record.capitalSharedWith = IntSet(entry.value("capitalSharedWith", json::array()));
        record.nameSharedWith = IntSet(entry.value("nameSharedWith", json::array()));
        record.otherContinents = IntSet(entry.value("otherContinents", json::array()));
    }
    return records;
}

class FlagDataContentTest : public ::testing::Test
{
protected:
    // Runs once before the first test of the suite. The tests share the loaded data and only read
    // it, so their order does not matter.
    static void SetUpTestSuite()
    {
        names = FlagNames();
        for (const std::string& id : Languages)
        {
            languages[id] = LoadLanguage(id);
        }
    }

    static inline std::vector<std::string> names;
    static inline std::map<std::string, std::map<int, FlagRecord>> languages;
};

TEST_F(FlagDataContentTest, EveryFlagHasANameACapitalAndAContinentInEveryLanguage)
{
    // Stops the test here, because names is indexed up to FlagCount - 1 below.
    ASSERT_EQ(names.size(), static_cast<std::size_t>(FlagCount));
    for (const auto& [id, records] : languages)
    {
        EXPECT_EQ(records.size(), static_cast<std::size_t>(FlagCount)) << id;
        for (int flag = 0; flag < FlagCount; ++flag)
        {
            const auto found = records.find(flag);
            if (found == records.end())
            {
                ADD_FAILURE() << id << ": no record for " << names[flag];
                continue;
            }
            const FlagRecord& record = found->second;
            EXPECT_FALSE(record.name.empty()) << id << ": " << names[flag] << " has no name";
            EXPECT_FALSE(record.capital.empty()) << id << ": " << names[flag] << " has no capital";
            // 1 to 6: Africa to Antartida; None is no continent for a flag.
            EXPECT_TRUE(record.group >= 1 && record.group <= 6) << id << ": " << names[flag] << " continent " << record.group;
            // English is the reference, so a difference is reported under the other language. The
            // call to at() throws if English lacks the flag.
            EXPECT_EQ(record.group, languages.at("EN").at(flag).group) << id << ": " << names[flag] << " changes continent";
            for (const int other : record.otherContinents)
            {
                EXPECT_TRUE(other >= 1 && other <= 6 && other != record.group)
                    << id << ": " << names[flag] << " bad other continent " << other;
            }
        }
    }
}

// Both marks, capitals and names, must list exactly the other flags that read the same.
TEST_F(FlagDataContentTest, AnswersThatReadTheSameAreMarkedOnBothFlags)
{
    // Pairs a text with the marks that belong to it through member pointers, so one loop checks
    // both capitals and names.
    struct Field
    {
        const char* label;
        std::string FlagRecord::*text;
        std::set<int> FlagRecord::*marks;
    };
    const std::array<Field, 2> fields = {{
        {"capital", &FlagRecord::capital, &FlagRecord::capitalSharedWith},
        {"name", &FlagRecord::name, &FlagRecord::nameSharedWith},
    }};
    for (const Field& field : fields)
    {
        for (const auto& [id, records] : languages)
        {
            // Groups the flags of one language by folded text. If flags 4 and 9 have "Bogotá" and
            // "Bogota", the entry "bogota" holds {4, 9}; flag 4 must then list {9} and flag 9 must
            // list {4}.
            std::map<std::string, std::set<int>> byText;
            for (const auto& [flag, record] : records)
            {
                byText[NormalizeAnswer(record.*field.text)].insert(flag);
            }
            for (const auto& [flag, record] : records)
            {
                // A copy, since erasing the flag from the group itself would spoil it for the next
                // member. A text used once leaves an empty set, so a needless mark fails as well
                // as a missing one.
                std::set<int> expected = byText[NormalizeAnswer(record.*field.text)];
                expected.erase(flag);
                EXPECT_EQ(record.*field.marks, expected)
                    << id << ": the " << field.label << " \"" << record.*field.text << "\" of " << names[flag]
                    << " is marked as shared with the wrong flags";
            }
        }
    }
}

// Looks at the marks without comparing texts. If one language spelled a shared capital in two
// ways, the comparison by text would expect no mark, and this test would still demand it.
TEST_F(FlagDataContentTest, KnownSharedCapitalsAreMarkedInEveryLanguage)
{
    const std::array<std::pair<std::string, std::string>, 2> pairs = {{{"UnitedKingdom", "England"}, {"Belgium", "EuropeanUnion28"}}};
    for (const auto& [first, second] : pairs)
    {
        // The position in names is the flag value. A name that is not found gives names.size(),
        // for which at() throws when no such record exists.
        const auto a = static_cast<int>(std::find(names.begin(), names.end(), first) - names.begin());
        const auto b = static_cast<int>(std::find(names.begin(), names.end(), second) - names.begin());
        for (const auto& [id, records] : languages)
        {
            EXPECT_TRUE(records.at(a).capitalSharedWith.contains(b)) << id << ": " << first << " / " << second;
            EXPECT_TRUE(records.at(b).capitalSharedWith.contains(a)) << id << ": " << second << " / " << first;
        }
    }
}

// Draws capital questions the way the mechanic does (wrong flags uniformly from all, never the
// shown one nor one already drawn), also skipping every flag marked as sharing the capital of a
// flag already on the buttons; no question may then show one answer twice.
TEST_F(FlagDataContentTest, NoCapitalQuestionDrawnWithTheMarksOffersTwoEqualAnswers)
{
    // A fixed seed repeats the same draws on each run with the same standard library.
    std::mt19937 random(2024);
    std::uniform_int_distribution<int> anyFlag(0, FlagCount - 1);
    for (const auto& [id, records] : languages)
    {
        for (int shown = 0; shown < FlagCount; ++shown)
        {
            for (int draw = 0; draw < 20; ++draw)
            {
                std::vector<int> answers = {shown};
                // Draws again until three wrong flags are accepted, so it relies on the marks
                // excluding only a few flags.
                while (answers.size() < 4)
                {
                    const int candidate = anyFlag(random);
                    const bool excluded = std::any_of(answers.begin(), answers.end(), [&](int taken)
                    {
                        // Reads only the marks of flags already taken, which is enough because
                        // another test requires marks on both sides.
                        return taken == candidate || records.at(taken).capitalSharedWith.contains(candidate);
                    });
                    if (!excluded)
                    {
                        answers.push_back(candidate);
                    }
                }
                std::set<std::string> texts;
                for (const int answer : answers)
                {
                    // Compares folded texts, so two spellings of one capital count as equal. Four
                    // different answers give a set of four.
                    texts.insert(NormalizeAnswer(records.at(answer).capital));
                }
                EXPECT_EQ(texts.size(), answers.size()) << id << ": a capital question about " << names[shown]
                                                        << " offers one answer twice";
            }
        }
    }
}

TEST_F(FlagDataContentTest, CommittedFilesAreWhatTheirTablesGenerate)
{
    // The single quotes keep a path with spaces in one argument in a POSIX shell.
    const std::string command = "node '" + (SourceDir() / "tools/flagdata/build-flag-data.js").string() + "' --check";
    // A status other than zero also results when node cannot be started, so this test needs
    // Node.js on the path.
    EXPECT_EQ(std::system(command.c_str()), 0)
        << "assets/Languages/flagsData_*.json differ from assets-src/flagdata/: run node tools/flagdata/build-flag-data.js";
}

} // namespace
