// Checks the quiz stages of the shipped catalogue against what their mechanics can ask: a
// continent stage has no more answer buttons than every one of its flags has continents to
// offer, in every language's flag data; a true-or-false stage never runs under the clock (its
// mechanic keeps none); a pick-the-flag stage asks with two or four answers.
#include "tests/content/ContentFiles.h"

#include "game/data/GameEnumerations.h"

#include <map>
#include <set>

namespace
{
namespace fs = std::filesystem;
using content::ReadJson;

// Parses every entry of the folder, in whatever order the file system lists them, so the tests
// must not depend on the order of stages.
std::vector<nlohmann::json> Stages()
{
    std::vector<nlohmann::json> stages;
    for (const auto& entry : fs::directory_iterator(fs::path(PENNAQUIL_SOURCE_DIR) / "assets/Levels/w1"))
    {
        stages.push_back(ReadJson(entry.path()));
    }
    return stages;
}

// Number of text answers a palette offers. Zero stands for all other palettes and unknown numbers,
// and the callers take it as the wrong kind of palette for these stages.
int AnswerButtons(int palette)
{
    switch (static_cast<pq::PALETTE_TYPE>(palette))
    {
    case pq::PALETTE_TYPE::PaletteData2:
        return 2;
    case pq::PALETTE_TYPE::PaletteData3:
        return 3;
    case pq::PALETTE_TYPE::PaletteData4:
        return 4;
    default:
        return 0;
    }
}

// The wrong continents a flag can be offered: the five inhabited ones without its own, its
// other continents and the continent of each flag that looks like it.
int WrongContinents(const nlohmann::json& flag, const std::map<int, nlohmann::json>& flags, const pq::LookAlikeFlags& lookAlikes)
{
    // A set, so a continent that is excluded for several reasons is taken away once.
    std::set<int> excluded = {flag.value("flagGroup", 0)};
    for (const auto& other : flag.value("otherContinents", nlohmann::json::array()))
    {
        excluded.insert(other.get<int>());
    }
    for (const pq::FLAG_TYPE alike : lookAlikes.Of(static_cast<pq::FLAG_TYPE>(flag.value("flag", -1))))
    {
        // A look-alike without data in this language excludes nothing.
        if (const auto found = flags.find(static_cast<int>(alike)); found != flags.end())
        {
            excluded.insert(found->second.value("flagGroup", 0));
        }
    }
    int count = 0;
    // Continents outside 1 to 5 are not offered, so excluding one changes nothing. A flag of
    // continent 4 that also counts to 3 and resembles a flag of continent 1 leaves 2 and 5, which
    // is two wrong answers.
    for (int continent = 1; continent <= 5; ++continent)
    {
        count += excluded.count(continent) == 0 ? 1 : 0;
    }
    return count;
}

}

TEST(QuizStagesContent, ContinentStagesHaveAsManyAnswersAsTheirFlagsCanOffer)
{
    // The look-alikes do not depend on the language, so they are read once for all of them.
    const pq::LookAlikeFlags lookAlikes = content::ShippedLookAlikes();
    for (const std::string& language : content::Languages)
    {
        // Indexed by flag number, because WrongContinents must look up other flags as well as the
        // one asked about. If a number occurs twice, the first record stays.
        std::map<int, nlohmann::json> flags;
        const nlohmann::json data = ReadJson(fs::path(PENNAQUIL_BUILD_ASSETS) / "Languages" / ("flagsData_" + language + ".json"));
        for (const auto& flag : data.value("flags", nlohmann::json::array()))
        {
            flags.emplace(flag.value("flag", -1), flag);
        }
        for (const nlohmann::json& stage : Stages())
        {
            if (stage.value("levelType", -1) != static_cast<int>(pq::LEVELTYPE::ContinentOf))
            {
                continue;
            }
            const std::string id = stage.value("id", std::string());
            const int buttons = AnswerButtons(stage.value("palette", -1));
            // Needed on its own: with 0 buttons the comparison further down would hold for any
            // flag and hide a wrong palette.
            EXPECT_GT(buttons, 0) << id << " asks with a palette of text answers";
            for (const auto& round : stage.value("flagsRounds", nlohmann::json::array()))
            {
                for (const auto& flag : round.value("flags", nlohmann::json::array()))
                {
                    const auto found = flags.find(flag.get<int>());
                    // Stops the test before the missing entry is dereferenced.
                    ASSERT_NE(found, flags.end()) << id << ": flag " << flag << " has no flag data in " << language;
                    // The one added is the right answer. With two wrong continents three buttons
                    // can be filled, and a stage with four fails.
                    EXPECT_GE(WrongContinents(found->second, flags, lookAlikes) + 1, buttons) << id << ": flag " << flag << " in " << language;
                }
            }
        }
    }
}

// Checks the rules that follow from the stage type alone, without flag data. Stage types not named
// in the switch pass unchecked.
TEST(QuizStagesContent, QuizStagesUseTheirMechanicsRulesAndPalettes)
{
    for (const nlohmann::json& stage : Stages())
    {
        const std::string id = stage.value("id", std::string());
        const auto type = static_cast<pq::LEVELTYPE>(stage.value("levelType", -1));
        const auto palette = static_cast<pq::PALETTE_TYPE>(stage.value("palette", -1));
        // A stage without a lose condition, or one without its number, reads as -1.
        const int rule = stage.value("loseCondition", nlohmann::json::object()).value("condition", -1);
        switch (type)
        {
        case pq::LEVELTYPE::Question:
            EXPECT_NE(rule, static_cast<int>(pq::LOSECONDITION::Time)) << id << ": a true-or-false stage keeps no clock";
            EXPECT_EQ(palette, pq::PALETTE_TYPE::PaletteQuestion) << id;
            break;
        case pq::LEVELTYPE::WichCorrect:
        case pq::LEVELTYPE::WichFlag:
            EXPECT_TRUE(palette == pq::PALETTE_TYPE::PaletteWC2 || palette == pq::PALETTE_TYPE::PaletteWC4) << id;
            // A missing list of stars reads as empty and fails like an empty one.
            EXPECT_FALSE(stage.value("stars", nlohmann::json::array()).empty()) << id << " needs a star target";
            break;
        case pq::LEVELTYPE::CapitalOf:
        case pq::LEVELTYPE::CountryOf:
        case pq::LEVELTYPE::ContinentOf:
            // Accepts any palette with two, three or four text answers. Whether a continent stage
            // can fill them is left to the test above.
            EXPECT_GT(AnswerButtons(static_cast<int>(palette)), 0) << id;
            break;
        default:
            break;
        }
    }
}
