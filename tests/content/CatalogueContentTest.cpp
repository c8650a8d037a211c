// Checks the committed catalogue under assets/: the stage records of the campaign world, its
// missions and challenge, the local and online match records, and the scene data lists. Each
// rule collects every offending entry by file and key, so one run shows everything that is wrong.

#include "tests/content/ContentFiles.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <numeric>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace
{

using nlohmann::json;
namespace fs = std::filesystem;

// The root comes from a compile-time macro, but the JSON under it is read while the tests run, so
// an edited record is seen without a rebuild. The file names used in messages are built separately
// and stay relative to assets/.
const fs::path kAssets = fs::path(PENNAQUIL_SOURCE_DIR) / "assets";

// Flags are plain numbers in the records, and a flag's number is its position here: 0 is Abkhazia,
// 205 is Georgia, 228 is Tatarstan. The order is therefore data. Inserting or moving a name
// renames the flags after it, shifts the boundary constants below, and changes the folder that the
// compiled-flag test opens for a number.
constexpr std::array<std::string_view, 229> kFlagNames = {
    "Abkhazia", "Afghanistan", "Albania", "Algeria", "Andorra", "Angola", "AntiguaBarbuda",
    "Argentina", "Armenia", "Artsakh", "Australia", "Austria", "Azerbaijan", "Bahamas", "Bahrain",
    "Bangladesh", "Barbados", "Belarus", "Belgium", "Belize", "Benin", "Bhutan", "Bolivia",
    "BosniaHerzegovina", "Botswana", "Brazil", "Brunei", "Bulgaria", "BurkinaFaso", "Burundi",
    "Cambodia", "Cameroon", "Canada", "CapeVerde", "CentralAfricanRepublic", "Chad", "Chile",
    "China", "Colombia", "Comoros", "DRCongo", "RCongo", "CookIslands", "CostaRica", "CoteIvore",
    "Croatia", "Cuba", "Cyprus", "CzechRepublic", "Denmark", "Djibouti", "Dominica",
    "DominicanRepublic", "EastTimor", "Ecuador", "Egypt", "ElSalvador", "EquatorialGuinea",
    "Eritrea", "Estonia", "Ethiopia", "Fiji", "Finland", "France", "Gabon", "Gambia", "Germany",
    "Ghana", "Greece", "Grenada", "Guatemala", "Guinea", "GuineaBissau", "Guyana", "Haiti",
    "Honduras", "Hungary", "Iceland", "India", "Indonesia", "Iran", "Iraq", "Ireland", "Israel",
    "Italy", "Jamaica", "Japan", "Jordan", "Kazakhstan", "Kenya", "Kiribati", "NorthKorea",
    "SouthKorea", "Kosovo", "Kuwait", "Kyrgyzstan", "Laos", "Latvia", "Lebanon", "Lesotho",
    "Liberia", "Libya", "Liechtenstein", "Lithuania", "Luxembourg", "Macedonia", "Madagascar",
    "Malawi", "Malaysia", "Maldives", "Mali", "Malta", "MarshallIslands", "Mauritania",
    "Mauritius", "Mexico", "Micronesia", "Moldova", "Monaco", "Mongolia", "Montenegro", "Morocco",
    "Mozambique", "Myanmar", "Namibia", "Nauru", "Nepal", "Netherlands", "NewZealand", "Nicaragua",
    "Niger", "Nigeria", "Niue", "NorthernCyprus", "Norway", "Oman", "Pakistan", "Palau",
    "Palestine", "Panama", "PapuaNewGuinea", "Paraguay", "Peru", "Philippines", "Poland",
    "Portugal", "Qatar", "Romania", "Russia", "Rwanda", "SahrawiADR", "SaintKittsNevis",
    "SaintLucia", "SVGrenadines", "Samoa", "SanMarino", "STomePrincipe", "SaudiArabia", "Senegal",
    "Serbia", "Seychelles", "SierraLeone", "Singapore", "Slovakia", "Slovenia", "SolomonIslands",
    "Somalia", "Somaliland", "SouthAfrica", "SouthOssetia", "SouthSudan", "Spain", "SriLanka",
    "Sudan", "Suriname", "Swaziland", "Sweden", "Switzerland", "Syria", "Taiwan", "Tajikistan",
    "Tanzania", "Thailand", "Togo", "Tonga", "Transnistria", "TrinidadTobago", "Tunisia", "Turkey",
    "Turkmenistan", "Tuvalu", "Uganda", "Ukraine", "UnitedArabEmirates", "UnitedKingdom",
    "UnitedStates", "Uruguay", "Uzbekistan", "Vanuatu", "VaticanCity", "Venezuela", "Vietnam",
    "Yemen", "Zambia", "Zimbabwe", "Georgia", "Greenland", "VirginUK", "Burma", "Aruba",
    "HongKong", "Cocos", "FrenchPolynesia", "Anguila", "Bermuda", "Antarctica", "Tokelau",
    "EuropeanUnion28", "Tibet", "Guam", "Macau", "AmericanSamoa", "Christmas", "Wallis", "Altai",
    "England", "Crimea", "Sakha", "Tatarstan"};

// Splits the table in two. Numbers 0 to 205 are the base flags that campaign stages and difficulty
// buckets may use. Numbers 206 (Greenland) to 228 are the 23 extra flags, which the rules treat as
// rewards.
constexpr int kFirstExtraFlag = 206;
// The positions of these two extra flags in kFlagNames. SceneListsAreComplete leaves both out of
// the flags that the reward list must offer, so they have to follow any change to the table.
constexpr int kAntarctica = 215;
constexpr int kEuropeanUnion28 = 217;

// The values are what a record stores in levelType, counted from 0, so Memory is 1, WichCorrect is
// 9 and MultiFlags is 14. New values belong just before LevelTypeCount, with a name at the same
// place in kLevelTypeNames. Five of the values name no playable mechanic; kMechanicTypes holds
// those that do.
enum LevelType
{
    Basic, Memory, LostColor, GraphicHints, BadColor, Question, CapitalOf, CountryOf, ContinentOf,
    WichCorrect, MultiPalette, OneByOne, ComboPoints, WichColorIncorrect, MultiFlags, OneByFull,
    WichFlag, Random, LevelTypeCount
};

// Indexed by LevelType. The spelling matters beyond messages: MatchRecordsServeTheirMatch compares
// these names with the ids of the match records, so "WichFlag" must match letter by letter. An
// array sized by the enum still compiles with too few names and would leave the last ones empty.
constexpr std::array<std::string_view, LevelTypeCount> kLevelTypeNames = {
    "Basic", "Memory", "LostColor", "GraphicHints", "BadColor", "Question", "CapitalOf",
    "CountryOf", "ContinentOf", "WichCorrect", "MultiPalette", "OneByOne", "ComboPoints",
    "WichColorIncorrect", "MultiFlags", "OneByFull", "WichFlag", "Random"};

// Values 0 to 8 form one row of colour palettes with 2 to 10 buttons; the seven between Palette2
// and Palette10 have no name here but are valid. Buttons and IsColourRow depend on that run being
// unbroken. From 9 on, the value says nothing about the number of buttons and has to be looked up.
enum PaletteType
{
    Palette2 = 0, Palette10 = 8, PaletteWC2 = 9, PaletteWC4 = 10, PaletteWC6 = 11, PaletteData2 = 12,
    PaletteData3 = 13, PaletteQuestion = 14, PaletteMultiFlag = 15, PaletteData4 = 16, PaletteCount
};

// Decides what amountCondition means in the same record: seconds under Time, lives under Errors,
// and nothing under None, where EnumerationsAreInRange accepts any amount.
enum LoseRule { Time = 0, Errors = 1, None = 2, LoseRuleCount };

// The numbers stored in inGameBoosters. The first four also have a start pack field in the record;
// PirateFlag and ExtraContinue have none, so BoostersActWhereTheyAreListed tests those two by
// other conditions.
enum Booster { Eraser = 0, Rocket, ColorHint, WildCard, PirateFlag, ExtraContinue, BoosterCount };

constexpr std::array<std::string_view, BoosterCount> kBoosterNames = {
    "Eraser", "Rocket", "ColorHint", "WildCard", "PirateFlag", "ExtraContinue"};

// The special missions are the text keys 53 to 102, in key order.
constexpr std::array<std::string_view, 50> kMissionIds = {
    "ConoSur", "Transiberian", "Micronesia", "Antartida", "PanamaRiver", "DreamOfVerne", "Caribe1",
    "RinRiver", "GrandTrunkRoad", "Himalaya", "Mekong", "ElCuernoAfrica", "Andes", "GreenWich",
    "Amazonia", "Polinesia", "CongoRiver", "L7MElMarAdriatico", "RutaSeda", "Bengala", "Melanesia",
    "NigerRiver", "Indochina", "L7MElMarArabia", "Caucaso", "L7MElGolfoPersico", "Livingstone",
    "Baltico", "Panamericana", "ArabianDesert", "L7MElMarCaspio", "Danubio", "Darwin", "Insulindia",
    "L7MElMarNegro", "Caribe2", "TropicoCapricornio", "RutaIncienso", "Magallanes", "Caribe3",
    "TropicoCancer", "AfricanRift", "SaharaDesert", "CapeToCairo", "L7MElMarRojo", "MarcoPolo",
    "Ecuador", "PaisesNoReconocidos", "L7MElMarMediterraneo", "CinturonFuegoPacifico"};

// The position is the achievement id. The table is not kMissionIds with additions: the three
// Caribe missions share one entry, and AllStars, WorldFlags and TheBest are added, so 50 - 2 + 3 =
// 51. Names are compared letter by letter with Achievements.json, including "Himlaya", which is
// spelled differently from the mission id.
constexpr std::array<std::string_view, 51> kAchievementNames = {
    "AllStars", "WorldFlags", "ConoSur", "Transiberian", "Micronesia", "Antartida", "PanamaRiver",
    "DreamOfVerne", "Caribe", "RinRiver", "GrandTrunkRoad", "Himlaya", "Mekong", "ElCuernoAfrica",
    "Andes", "GreenWich", "Amazonia", "Polinesia", "CongoRiver", "L7MElMarAdriatico", "RutaSeda",
    "Bengala", "Melanesia", "NigerRiver", "Indochina", "L7MElMarArabia", "Caucaso",
    "L7MElGolfoPersico", "Livingstone", "Baltico", "Panamericana", "ArabianDesert",
    "L7MElMarCaspio", "Danubio", "Darwin", "Insulindia", "L7MElMarNegro", "TropicoCapricornio",
    "RutaIncienso", "Magallanes", "TropicoCancer", "AfricanRift", "SaharaDesert", "CapeToCairo",
    "L7MElMarRojo", "MarcoPolo", "Ecuador", "PaisesNoReconocidos", "L7MElMarMediterraneo",
    "CinturonFuegoPacifico", "TheBest"};

// Campaign numbers of the ranked stages. They change what several rules expect: no star targets,
// the ComboPoints mechanic, play under Errors, and no part in the difficulty comparison.
constexpr std::array<int, 5> kLeagueNumbers = {10, 25, 50, 100, 152};
// The campaign ids with a "b" suffix that are accepted. Such a stage shares its number with the
// plain stage, so w1s5b carries number 5 and is opened by a stage numbered 4. With these eight the
// campaign has 152 + 8 = 160 stages.
constexpr std::array<std::string_view, 8> kParallelStages = {
    "w1s5b", "w1s12b", "w1s15b", "w1s17b", "w1s61b", "w1s62b", "w1s132b", "w1s133b"};

// Every key of a stage record, in declaration order, with the JSON type it must have.
const std::vector<std::pair<std::string, json::value_t>> kStageFields = {
    {"id", json::value_t::string}, {"number", json::value_t::number_unsigned},
    {"name", json::value_t::string}, {"previousLevels", json::value_t::array},
    {"levelType", json::value_t::number_unsigned}, {"palette", json::value_t::number_unsigned},
    {"flagsRounds", json::value_t::array}, {"randomizeFlags", json::value_t::boolean},
    {"randomizeRounds", json::value_t::boolean}, {"loseCondition", json::value_t::object},
    {"ranked", json::value_t::boolean}, {"localMultiplayer", json::value_t::boolean},
    {"stars", json::value_t::array}, {"inGameBoosters", json::value_t::array},
    {"hintBoosterStartPack", json::value_t::number_unsigned},
    {"rocketBoosterStartPack", json::value_t::number_unsigned},
    {"wildBoosterStartPack", json::value_t::number_unsigned},
    {"eraserBoosterStartPack", json::value_t::number_unsigned}, {"tip", json::value_t::string}};

// One level file with its parsed JSON. The accessors read the JSON anew on each call and return
// copies. A default covers an absent key only: value() throws when the key holds an incompatible
// type, such as a string for a number, or when the record is no object.
struct Stage
{
    // Path relative to assets/, such as "Levels/w1/w1s5.json". Besides labelling messages it tells
    // the rules which world a record belongs to: they search it for "/w1/", "/LocalMultiplayer/"
    // or "/OnLineMultiplayer/", so the folder must stay in it with a slash on both sides.
    std::string file;
    json record;

    std::string Id() const { return record.value("id", ""); }
    // An absent levelType, palette or condition reads as -1, which lies outside each of the enums,
    // so EnumerationsAreInRange reports the gap as a bad value instead of taking it for value 0,
    // which has a meaning in all three.
    int Type() const { return record.value("levelType", -1); }
    int Palette() const { return record.value("palette", -1); }
    // Condition and Amount need loseCondition to be present, because operator[] on a const json
    // has no fallback for an absent key. RecordsHaveTheirShape is the rule that demands the key.
    int Condition() const { return record["loseCondition"].value("condition", -1); }
    int Amount() const { return record["loseCondition"].value("amountCondition", 0); }
    bool Ranked() const { return record.value("ranked", false); }

    // Keeps one inner list for each round of the record. A round without flags becomes an empty
    // list instead of being dropped, so the round count and the front round still match the file,
    // and the check for empty rounds can see it.
    std::vector<std::vector<int>> Rounds() const
    {
        std::vector<std::vector<int>> rounds;
        for (const json& round : record["flagsRounds"])
        {
            rounds.push_back(round.value("flags", std::vector<int>{}));
        }
        return rounds;
    }

    // Joins the rounds in order and keeps repeats. StagesPlayDistinctBaseFlags needs those repeats
    // to notice a flag that occurs in two rounds, so duplicates must not be removed here.
    std::vector<int> Flags() const
    {
        std::vector<int> flags;
        for (const auto& round : Rounds())
        {
            flags.insert(flags.end(), round.begin(), round.end());
        }
        return flags;
    }

    // The flags a player can finish: the mechanics without rounds of their own play round 0 only.
    std::vector<int> PlayableFlags() const;

    // A star without targetStar gives 0 and still takes its place, so the number of targets stays
    // right and EnumerationsAreInRange reports the 0 as a target below 1.
    std::vector<int> Stars() const
    {
        std::vector<int> stars;
        for (const json& star : record["stars"])
        {
            stars.push_back(star.value("targetStar", 0));
        }
        return stars;
    }

    std::vector<int> Boosters() const { return record.value("inGameBoosters", std::vector<int>{}); }

    bool Lists(Booster booster) const
    {
        const auto boosters = Boosters();
        return std::find(boosters.begin(), boosters.end(), booster) != boosters.end();
    }
};

// Memory, MultiFlags and ComboPoints go through all their rounds. For any other type the flags of
// later rounds cannot be finished, so they must not count towards star targets, and
// RecordsRespectTheirMechanic refuses such rounds.
bool PlaysRoundZeroOnly(int type)
{
    return type != Memory && type != MultiFlags && type != ComboPoints;
}

// With rounds [[1, 2], [3]], a LostColor stage yields [1, 2] and a Memory stage yields [1, 2, 3].
// A record without rounds yields an empty list, which is why the front round is read only after
// the test for empty.
std::vector<int> Stage::PlayableFlags() const
{
    const auto rounds = Rounds();
    if (PlaysRoundZeroOnly(Type()))
    {
        return rounds.empty() ? std::vector<int>{} : rounds.front();
    }
    return Flags();
}

// What the rules read. It is filled once by TheCatalogue and handed out as const. Rules keep Stage
// pointers into the vectors, and these stay valid because nothing is added after loading.
struct Catalogue
{
    // Keyed by the folder name under Levels. The map order puts LocalMultiplayer and
    // OnLineMultiplayer before w1, since capitals sort before small letters, and AllStages hands
    // records to the rules in that order.
    std::map<std::string, std::vector<Stage>> worlds;
    // Keyed by file name with its extension, such as "Worlds.json".
    std::map<std::string, json> scenes;
    // Pairs of file and error text. A file named here has no entry in worlds or scenes, so the
    // other rules see it as absent and the parse error itself is reported by FilesAreReadable.
    std::vector<std::pair<std::string, std::string>> unreadable;
    json flagEstimates;

    // Returns the first record whose id matches, or null when the world or the id is unknown. It
    // compares the id inside the JSON, not the file name; RecordsHaveTheirShape checks that the
    // two agree and that no id occurs twice in a world.
    const Stage* Find(const std::string& world, const std::string& id) const
    {
        const auto found = worlds.find(world);
        if (found == worlds.end())
        {
            return nullptr;
        }
        for (const Stage& stage : found->second)
        {
            if (stage.Id() == id)
            {
                return &stage;
            }
        }
        return nullptr;
    }

    // Returns a reference, so an unknown world needs a lasting empty list to refer to. Loops over
    // it then do nothing, and the rules that list expected ids report the records as missing.
    const std::vector<Stage>& World(const std::string& world) const
    {
        static const std::vector<Stage> empty;
        const auto found = worlds.find(world);
        return found == worlds.end() ? empty : found->second;
    }

    // An unknown name gives a null json. Looping over null visits nothing and is_array() is false,
    // but value() on null throws, so a rule that calls value() directly on the result needs the
    // file to be there and to hold an object.
    const json& Scene(const std::string& name) const
    {
        static const json missing;
        const auto found = scenes.find(name);
        return found == scenes.end() ? missing : found->second;
    }
};

// Turns both failures, a file that cannot be opened and text that is no JSON, into an empty result
// with the reason in error, so one broken file does not stop the loading of the rest. On success
// error is left as it was.
std::optional<json> ReadJson(const fs::path& path, std::string& error)
{
    std::ifstream in(path);
    if (!in)
    {
        error = "cannot be opened";
        return std::nullopt;
    }
    try
    {
        return json::parse(in);
    }
    catch (const json::parse_error& e)
    {
        error = e.what();
        return std::nullopt;
    }
}

const Catalogue& TheCatalogue()
{
    // The lambda runs on the first call, so the files are read once and all rules share the
    // result. Loading happens when a test first asks for it, not while the tests are being
    // registered.
    static const Catalogue catalogue = []
    {
        Catalogue c;
        for (const char* world : {"w1", "LocalMultiplayer", "OnLineMultiplayer"})
        {
            const fs::path dir = kAssets / "Levels" / world;
            std::vector<fs::path> files;
            if (fs::is_directory(dir))
            {
                for (const auto& entry : fs::directory_iterator(dir))
                {
                    files.push_back(entry.path());
                }
            }
            // directory_iterator gives entries in no specified order. Sorting makes the problem
            // lists come out in the same order on each machine, and it also settles which of two
            // records with the same id counts as the first.
            std::sort(files.begin(), files.end());
            // Indexing creates the world's entry even when its folder does not exist, so the world
            // is then present with no stages. The reference stays valid while the records are
            // added.
            auto& stages = c.worlds[world];
            for (const fs::path& path : files)
            {
                const std::string file = "Levels/" + std::string(world) + "/" + path.filename().string();
                std::string error;
                if (auto record = ReadJson(path, error))
                {
                    stages.push_back({file, *record});
                }
                else
                {
                    c.unreadable.emplace_back(file, error);
                }
            }
        }
        const fs::path scenes = kAssets / "Scenes";
        if (fs::is_directory(scenes))
        {
            for (const auto& entry : fs::directory_iterator(scenes))
            {
                std::string error;
                if (auto value = ReadJson(entry.path(), error))
                {
                    // No sorting is needed here, as the map orders the scenes by name.
                    c.scenes[entry.path().filename().string()] = *value;
                }
                else
                {
                    c.unreadable.emplace_back("Scenes/" + entry.path().filename().string(), error);
                }
            }
        }
        std::string error;
        // The colour estimates lie in the source tree outside assets/. If they cannot be read,
        // flagEstimates stays null, EstimatedColours returns zeros, and the failure shows up
        // through unreadable.
        const fs::path estimates = fs::path(PENNAQUIL_SOURCE_DIR) / "assets-src" / "campaign" / "flags.json";
        if (auto value = ReadJson(estimates, error))
        {
            c.flagEstimates = *value;
        }
        else
        {
            c.unreadable.emplace_back("assets-src/campaign/flags.json", error);
        }
        return c;
    }();
    return catalogue;
}

// Collects what a rule finds wrong, one line per entry: "file: key: what".
class Problems
{
public:
    // The key may be a JSON path such as "[0].stars", an id, or a bracketed word such as "(file)"
    // when the trouble is not in one field. Lines stay in the order in which the rule found them.
    void Add(const std::string& file, const std::string& key, const std::string& what)
    {
        lines.push_back(file + ": " + key + ": " + what);
    }

    bool Empty() const { return lines.empty(); }

    std::string Text() const
    {
        std::ostringstream out;
        out << lines.size() << " problem(s)\n";
        for (const auto& line : lines)
        {
            out << "  " << line << "\n";
        }
        return out.str();
    }

private:
    std::vector<std::string> lines;
};

// Formats a list for a message: {3, 5} becomes "[3, 5]" and an empty list "[]". The separator
// depends on the text built so far, so the first number gets none.
std::string Join(const std::vector<int>& values)
{
    std::string text;
    for (int v : values)
    {
        text += (text.empty() ? "" : ", ") + std::to_string(v);
    }
    return "[" + text + "]";
}

// Numbers outside the table become text such as "flag 300". Rules can therefore name a bad flag in
// their message without first checking its range.
std::string FlagName(int flag)
{
    return flag >= 0 && flag < int(kFlagNames.size()) ? std::string(kFlagNames[flag]) : "flag " + std::to_string(flag);
}

// A value outside the enum comes back as its digits, so it can be printed and will not equal a
// mechanic name in MatchRecordsServeTheirMatch.
std::string TypeName(int type)
{
    return type >= 0 && type < LevelTypeCount ? std::string(kLevelTypeNames[type]) : std::to_string(type);
}

bool IsColourRow(int palette)
{
    return palette >= Palette2 && palette <= Palette10;
}

// In the colour row the value plus 2 is the count, so palette 0 has 2 buttons and palette 8 has
// 10. PaletteQuestion, PaletteMultiFlag and unknown values give 0: they have no button count that
// the callers could compare.
int Buttons(int palette)
{
    if (IsColourRow(palette)) return palette + 2;
    switch (palette)
    {
    case PaletteWC2:
    case PaletteData2: return 2;
    case PaletteWC4:
    case PaletteData4: return 4;
    case PaletteData3: return 3;
    case PaletteWC6: return 6;
    default: return 0;
    }
}

// Accepts "w1s1" to "w1s152" and the listed parallel ids. The third conversion exists to catch
// trailing text: "w1s5" reads 1 item, "w1s5b" reads 2, and "w1s5bb" reads 3 and is refused.
bool IsCampaignId(const std::string& id)
{
    int number = 0;
    char b = 0;
    char rest = 0;
    const int read = std::sscanf(id.c_str(), "w1s%d%c%c", &number, &b, &rest);
    if (read == 1)
    {
        // Comparing with the rebuilt text refuses other spellings of the same number: "w1s05" also
        // parses as 5 but is not "w1s5". Without this, two ids could stand for one stage.
        return number >= 1 && number <= 152 && id == "w1s" + std::to_string(number);
    }
    return read == 2 && b == 'b' &&
           std::find(kParallelStages.begin(), kParallelStages.end(), id) != kParallelStages.end();
}

// Skips the three characters of "w1s" and reads digits up to the first other character, so
// "w1s12b" gives 12. It does not check the prefix or the length; callers test the id with
// IsCampaignId first or pass a stage that came from CampaignInOrder.
int CampaignNumber(const std::string& id)
{
    return std::atoi(id.c_str() + 3);
}

// The order of the tests matters: IsCampaignId rules out an empty id before back() reads its last
// character, and makes the number readable. The "b" test keeps a parallel stage from counting as a
// league through a shared number.
bool IsLeague(const std::string& id)
{
    return IsCampaignId(id) && id.back() != 'b' &&
           std::find(kLeagueNumbers.begin(), kLeagueNumbers.end(), CampaignNumber(id)) != kLeagueNumbers.end();
}

bool IsMission(const std::string& id)
{
    return std::find(kMissionIds.begin(), kMissionIds.end(), id) != kMissionIds.end();
}

// The campaign in map order: each number, then its parallel stage.
std::vector<const Stage*> CampaignInOrder(const Catalogue& c)
{
    std::vector<const Stage*> stages;
    for (int n = 1; n <= 152; n++)
    {
        // Tries the plain id before the "b" id, so w1s5 is followed by w1s5b and then w1s6. Stages
        // that do not exist are skipped without a message, because CampaignHoldsItsStages reports
        // them. The pointers refer into the catalogue.
        for (const std::string& id : {"w1s" + std::to_string(n), "w1s" + std::to_string(n) + "b"})
        {
            if (const Stage* stage = c.Find("w1", id))
            {
                stages.push_back(stage);
            }
        }
    }
    return stages;
}

// Boosters whose slot acts in the mechanic; any other would only be spent.
std::set<int> ActingBoosters(int type, int condition)
{
    // ComboPoints is the one type whose answer depends on the condition: WildCard acts in it under
    // Time but not under Errors. Types without a case, such as Question, get an empty set, so
    // BoostersActWhereTheyAreListed refuses the four pack boosters there.
    switch (type)
    {
    case LostColor:
    case Memory:
    case OneByOne:
    case OneByFull: return {Rocket, ColorHint, WildCard};
    case ComboPoints:
        return condition == Time ? std::set<int>{Rocket, ColorHint, WildCard} : std::set<int>{Rocket, ColorHint};
    case WichColorIncorrect:
    case WichCorrect:
    case WichFlag: return {ColorHint, WildCard};
    case CapitalOf:
    case CountryOf:
    case ContinentOf: return {Rocket, WildCard};
    case MultiFlags: return {Eraser, ColorHint};
    default: return {};
    }
}

// Mechanics whose continue offer asks the record for ExtraContinue.
bool ContinueNeedsExtraContinue(int type, int condition)
{
    // CapitalOf, CountryOf, ContinentOf, MultiFlags and Question fall to false, as does
    // ComboPoints under Errors. Listing ExtraContinue on a stage of those types is then reported.
    switch (type)
    {
    case LostColor:
    case Memory:
    case OneByOne:
    case OneByFull:
    case WichColorIncorrect:
    case WichCorrect:
    case WichFlag: return true;
    case ComboPoints: return condition == Time;
    default: return false;
    }
}

// WichColorIncorrect accepts any value, even one outside the enum, because the range is left to
// EnumerationsAreInRange. Types that no mechanic plays accept none. A new mechanic needs a case
// here, or each of its records is reported.
bool PaletteFits(int type, int palette)
{
    switch (type)
    {
    case WichCorrect:
    case WichFlag: return palette == PaletteWC2 || palette == PaletteWC4;
    case CapitalOf:
    case CountryOf:
    case ContinentOf: return palette == PaletteData2 || palette == PaletteData3 || palette == PaletteData4;
    case Question: return palette == PaletteQuestion;
    case MultiFlags: return palette == PaletteMultiFlag;
    case LostColor:
    case OneByOne:
    case OneByFull:
    case ComboPoints:
    case Memory: return IsColourRow(palette);
    case WichColorIncorrect: return true;
    default: return false;
    }
}

// Conditions that have an effect in the mechanic. The default covers most types and leaves out
// Time, so a clock on a LostColor stage is reported as doing nothing. MultiFlags is the reverse:
// it may run against the clock, but lives mean nothing to it.
std::set<int> AllowedConditions(int type)
{
    switch (type)
    {
    case WichCorrect: return {Time, Errors, None};
    case ComboPoints: return {Time, Errors};
    case MultiFlags: return {Time, None};
    default: return {Errors, None};
    }
}

// Thirteen of the eighteen level types. Basic, GraphicHints, BadColor, MultiPalette and Random are
// left out. Two rules use the set in opposite directions: a record may not use a type outside it,
// and the campaign must play each type inside it at least once.
const std::set<int> kMechanicTypes = {Memory,      LostColor,   Question, CapitalOf,   CountryOf,
                                      ContinentOf, WichCorrect, OneByOne, ComboPoints, WichColorIncorrect,
                                      MultiFlags,  OneByFull,   WichFlag};

std::vector<const Stage*> AllStages(const Catalogue& c)
{
    std::vector<const Stage*> all;
    for (const auto& [world, stages] : c.worlds)
    {
        for (const Stage& stage : stages)
        {
            all.push_back(&stage);
        }
    }
    return all;
}

// Colour counts by flag: the estimates of assets-src, or the compiled flags when given.
using ColourCounts = std::vector<int>;

// The position in the "flags" list is taken as the flag number, so that list must follow the order
// of kFlagNames. Flags without an entry keep 0 colours and so cannot break a limit; entries beyond
// the table are ignored.
ColourCounts EstimatedColours(const Catalogue& c)
{
    ColourCounts counts(kFlagNames.size(), 0);
    if (!c.flagEstimates.contains("flags"))
    {
        return counts;
    }
    const json& flags = c.flagEstimates["flags"];
    for (size_t i = 0; i < flags.size() && i < counts.size(); i++)
    {
        counts[i] = int(flags[i].value("colors", json::array()).size());
    }
    return counts;
}

// The flags a record can show: a match record plays flags drawn from the difficulty buckets, and
// from the extra flags the player owns.
std::vector<int> FlagsTheStageCanShow(const Catalogue& c, const Stage& stage)
{
    // A campaign stage shows exactly the flags in its record, repeats included. The flag lists in
    // match records are not used here, since the match fills the round itself.
    if (stage.file.find("/w1/") != std::string::npos)
    {
        return stage.Flags();
    }
    std::set<int> flags;
    for (const char* bucketFile : {"LocalMultiplayerDificulty.json", "OnLineMultiplayerDificulty.json"})
    {
        for (const json& bucket : c.Scene(bucketFile))
        {
            for (int f : bucket.value("flags", std::vector<int>{}))
                flags.insert(f);
        }
    }
    // All extra flags are added, because a player may own any of them. A match palette must
    // therefore hold the most colourful extra flag as well as the bucket flags. The set removes
    // flags that occur in both bucket files.
    for (int f = kFirstExtraFlag; f < int(kFlagNames.size()); f++)
        flags.insert(f);
    return {flags.begin(), flags.end()};
}

// The limits that colour counts put on palettes; shared by the estimated and the compiled check.
void CheckColourFit(const Catalogue& c, const ColourCounts& colours, Problems& problems)
{
    // The largest colour count among the flags. Numbers outside the table are skipped, as
    // EnumerationsAreInRange reports them, and an empty list gives 0, which no palette is too
    // small for.
    auto most = [&](const std::vector<int>& flags)
    {
        int m = 0;
        for (int f : flags)
        {
            if (f >= 0 && f < int(colours.size())) m = std::max(m, colours[f]);
        }
        return m;
    };
    for (const Stage* stage : AllStages(c))
    {
        const bool match = stage->file.find("/w1/") == std::string::npos;
        const auto flags = FlagsTheStageCanShow(c, *stage);
        const int buttons = Buttons(stage->Palette());
        const int type = stage->Type();
        // Selects the stages whose own palette must hold all colours of a flag: OneByFull, ranked
        // ComboPoints and Memory in a match. With palette 2 there are 4 buttons, so a stage that
        // can show a flag of 5 colours is reported.
        const bool recordPalette =
            type == OneByFull || (type == ComboPoints && stage->Ranked()) || (match && type == Memory);
        if (recordPalette && buttons < most(flags))
        {
            problems.Add(stage->file, "palette",
                         std::to_string(buttons) + " buttons, a flag has " + std::to_string(most(flags)) + " colours");
        }
        // An unranked ComboPoints stage is held to the ten buttons of the largest palette instead
        // of its own, and one button goes to the decoy. Nine colours give 9 + 1 = 10 and fit; ten
        // colours give 11 and are reported.
        if ((type == ComboPoints && !stage->Ranked()) && most(flags) + 1 > 10)
        {
            problems.Add(stage->file, "flagsRounds", "a flag needs more than ten buttons with its decoy");
        }
        // The flags of a round share one palette, so their counts are added, and a colour that two
        // flags have in common counts twice. A round with 4, 3 and 4 colours needs 11 buttons and
        // is reported.
        if (type == MultiFlags)
        {
            for (const auto& round : stage->Rounds())
            {
                int sum = 0;
                for (int f : round)
                    sum += f >= 0 && f < int(colours.size()) ? colours[f] : 0;
                if (sum > 10)
                {
                    problems.Add(stage->file, "flagsRounds",
                                 Join(round) + " needs " + std::to_string(sum) +
                                     " buttons, the largest palette has 10");
                }
            }
        }
    }
}

using Rule = std::function<void(const Catalogue&, Problems&)>;

// One test parameter. The name becomes part of the test name, so it must be unique and consist of
// letters, digits or underscores, as GoogleTest requires.
struct RuleCase
{
    std::string name;
    Rule rule;
};

// Reports load failures first and then required scene files that are absent. A required scene file
// that exists but does not parse is in both groups and gets two lines, since loading keeps it out
// of scenes. Level files are not listed here; other rules know which ones must exist.
void FilesAreReadable(const Catalogue& c, Problems& problems)
{
    for (const auto& [file, error] : c.unreadable)
    {
        problems.Add(file, "(file)", error);
    }
    for (const char* name :
         {"Worlds.json", "SpecialMissions.json", "LocalMultiplayerDificulty.json", "OnLineMultiplayerDificulty.json",
          "Achievements.json", "Leaderboards.json", "RewardFlags.json", "Reminders.json", "ProgressMilestones.json",
          "StageMap.json", "SoundClips.json"})
    {
        if (!c.scenes.contains(name))
        {
            problems.Add(std::string("Scenes/") + name, "(file)", "missing");
        }
    }
}

// Compares the keys in both directions, so a misspelled field shows up twice: once as missing and
// once as unknown. Other rules read the records through Stage and take the shape checked here for
// granted.
void RecordsHaveTheirShape(const Catalogue& c, Problems& problems)
{
    for (const Stage* stage : AllStages(c))
    {
        const json& r = stage->record;
        if (!r.is_object())
        {
            problems.Add(stage->file, "(record)", "not an object");
            // A record that is no object has no keys to look at, so the remaining checks of this
            // loop are left out for it.
            continue;
        }
        for (const auto& [key, type] : kStageFields)
        {
            if (!r.contains(key))
            {
                problems.Add(stage->file, key, "missing");
            }
            else if (r[key].type() != type)
            {
                // The exact JSON type is compared. The parser stores whole numbers from 0 up as
                // number_unsigned, so a negative number or a fraction in such a field also fails,
                // although the message then just says "number".
                problems.Add(stage->file, key, std::string("is a ") + r[key].type_name());
            }
        }
        for (const auto& [key, value] : r.items())
        {
            const bool known = std::any_of(kStageFields.begin(), kStageFields.end(),
                                           [&](const auto& field) { return field.first == key; });
            if (!known) problems.Add(stage->file, key, "is no field of a stage record");
        }
        // The checks below read these three keys with operator[] on a const json, which needs them
        // to exist. Their absence has already been reported above.
        if (!r.contains("flagsRounds") || !r.contains("stars") || !r.contains("loseCondition")) continue;
        for (const json& round : r["flagsRounds"])
        {
            if (!round.contains("roundName") || !round.contains("flags") || !round["flags"].is_array())
                problems.Add(stage->file, "flagsRounds", "a round needs roundName and a flags list");
        }
        for (const json& star : r["stars"])
        {
            if (!star.contains("targetStar")) problems.Add(stage->file, "stars", "a star needs targetStar");
        }
        if (!r["loseCondition"].contains("condition") || !r["loseCondition"].contains("amountCondition"))
            problems.Add(stage->file, "loseCondition", "needs condition and amountCondition");
        if (fs::path(stage->file).stem().string() != stage->Id())
            problems.Add(stage->file, "id", "\"" + stage->Id() + "\" differs from the file name");
    }
    for (const auto& [world, stages] : c.worlds)
    {
        std::map<std::string, int> seen;
        for (const Stage& stage : stages)
        {
            // Testing for exactly 2 gives one line for an id however often it is repeated, placed
            // at the second file. The count starts afresh for each world, because the two match
            // worlds share ids such as LostColor.
            if (++seen[stage.Id()] == 2)
                problems.Add(stage.file, "id", "\"" + stage.Id() + "\" is used twice in " + world);
        }
    }
}

// Covers records of all worlds. Several later rules skip values that are out of range and count on
// this rule to report them.
void EnumerationsAreInRange(const Catalogue& c, Problems& problems)
{
    for (const Stage* stage : AllStages(c))
    {
        if (stage->Type() < 0 || stage->Type() >= LevelTypeCount)
            problems.Add(stage->file, "levelType", std::to_string(stage->Type()) + " is no LEVELTYPE");
        if (stage->Palette() < 0 || stage->Palette() >= PaletteCount)
            problems.Add(stage->file, "palette", std::to_string(stage->Palette()) + " is no PALETTE_TYPE");
        if (stage->Condition() < 0 || stage->Condition() >= LoseRuleCount)
            problems.Add(stage->file, "loseCondition.condition",
                         std::to_string(stage->Condition()) + " is no LOSECONDITION");
        // Under None the amount has no meaning and is left alone. Under Time and Errors it must be
        // above 0, so an absent amount, read as 0, is reported too.
        if (stage->Condition() != None && stage->Amount() <= 0)
            problems.Add(stage->file, "loseCondition.amountCondition", "needs seconds or lives above 0");
        for (int f : stage->Flags())
        {
            if (f < 0 || f >= int(kFlagNames.size()))
                problems.Add(stage->file, "flagsRounds", std::to_string(f) + " is no FLAG_TYPE");
        }
        for (int b : stage->Boosters())
        {
            if (b < 0 || b >= BoosterCount)
                problems.Add(stage->file, "inGameBoosters", std::to_string(b) + " is no INGAMEBOOSTERTYPE");
        }
        for (int t : stage->Stars())
        {
            if (t < 1) problems.Add(stage->file, "stars", "a target of " + std::to_string(t));
        }
    }
}

// Builds the full set of ids for w1, 152 + 8 + 50 + 1 = 211, and compares it with the records in
// both directions: an extra record is reported at its file, an absent one at the path it should
// have.
void CampaignHoldsItsStages(const Catalogue& c, Problems& problems)
{
    std::set<std::string> expected;
    for (int n = 1; n <= 152; n++)
        expected.insert("w1s" + std::to_string(n));
    for (auto id : kParallelStages)
        expected.insert(std::string(id));
    for (auto id : kMissionIds)
        expected.insert(std::string(id));
    expected.insert("EuropeanUnion28");
    std::set<std::string> present;
    for (const Stage& stage : c.World("w1"))
    {
        present.insert(stage.Id());
        if (!expected.contains(stage.Id()))
            problems.Add(stage.file, "id", "\"" + stage.Id() + "\" is no stage of world w1");
        // A parallel stage carries the number of its plain stage, so w1s5b must say 5. Missions
        // and the challenge are not held to any number.
        if (IsCampaignId(stage.Id()) && stage.record.value("number", 0) != CampaignNumber(stage.Id()))
            problems.Add(stage.file, "number", "should be " + std::to_string(CampaignNumber(stage.Id())));
        if (stage.record.value("localMultiplayer", false))
            problems.Add(stage.file, "localMultiplayer", "set on a campaign record");
    }
    for (const auto& id : expected)
    {
        if (!present.contains(id)) problems.Add("Levels/w1/" + id + ".json", "(file)", "missing");
    }
}

// Pins the stages whose hints depend on one mechanic or on certain boosters. Changing the type of
// such a stage in the JSON would leave its hints describing something else. Where several types
// are given, any one of them will do.
void NamedStagesKeepTheirLevelTypes(const Catalogue& c, Problems& problems)
{
    const std::vector<std::pair<std::string, std::set<int>>> fixed = {{"w1s1", {LostColor}},
                                                                      {"w1s3", {LostColor}},
                                                                      {"w1s2", {Memory}},
                                                                      {"w1s4", {OneByOne}},
                                                                      {"w1s6", {OneByOne}},
                                                                      {"w1s11", {OneByOne}},
                                                                      {"w1s5b", {CapitalOf, CountryOf, ContinentOf}},
                                                                      {"w1s12b", {CapitalOf, CountryOf, ContinentOf}},
                                                                      {"w1s32", {CapitalOf, CountryOf, ContinentOf}},
                                                                      {"w1s7", {WichColorIncorrect}},
                                                                      {"w1s10", {ComboPoints}},
                                                                      {"w1s28", {ComboPoints}},
                                                                      {"w1s13", {MultiFlags}},
                                                                      {"w1s17", {WichCorrect}},
                                                                      {"w1s30", {OneByFull}},
                                                                      {"w1s44", {WichFlag}},
                                                                      {"EuropeanUnion28", {WichCorrect}}};
    for (const auto& [id, types] : fixed)
    {
        const Stage* stage = c.Find("w1", id);
        // A stage that does not exist is skipped here and below, since CampaignHoldsItsStages
        // already reports it and a second line would add nothing.
        if (stage && !types.contains(stage->Type()))
            problems.Add(stage->file, "levelType",
                         TypeName(stage->Type()) + " where the stage's hints need another mechanic");
    }
    if (const Stage* s13 = c.Find("w1", "w1s13"); s13 && s13->Condition() != Time)
        problems.Add(s13->file, "loseCondition", "the several-flags tutorial runs against the clock");
    const std::vector<std::pair<std::string, std::vector<Booster>>> tutorialBoosters = {
        {"w1s3", {Rocket}},
        {"w1s6", {Rocket, ColorHint}},
        {"w1s11", {Rocket, ColorHint, WildCard}},
        {"w1s13", {Eraser, ColorHint}}};
    for (const auto& [id, boosters] : tutorialBoosters)
    {
        const Stage* stage = c.Find("w1", id);
        for (Booster b : boosters)
        {
            if (stage && !stage->Lists(b))
                problems.Add(stage->file, "inGameBoosters",
                             std::string(kBoosterNames[b]) + " is missing; the hints show it");
        }
    }
}

void LeaguesAreRankedComboStages(const Catalogue& c, Problems& problems)
{
    for (const Stage* stage : AllStages(c))
    {
        const bool league = stage->file.find("/w1/") != std::string::npos && IsLeague(stage->Id());
        // One comparison catches both directions: a league that is not ranked, and a ranked record
        // that is no league. Match records are included, and for them league is false, so none of
        // them may be ranked.
        if (stage->Ranked() != league)
            problems.Add(stage->file, "ranked",
                         league ? "a league stage must be ranked" : "only the five league stages are ranked");
        if (!league) continue;
        if (stage->Type() != ComboPoints) problems.Add(stage->file, "levelType", "a league is a ComboPoints stage");
        if (stage->Condition() != Errors) problems.Add(stage->file, "loseCondition", "a league plays under Errors");
        if (!stage->Stars().empty()) problems.Add(stage->file, "stars", "a league has no star targets");
    }
}

// Ties the number and size of the targets to the kind of stage. Targets are compared with the
// distinct flags that can be finished, so flags in rounds that are not played do not make a target
// reachable.
void StarTargetsFitTheStage(const Catalogue& c, Problems& problems)
{
    for (const Stage* stage : AllStages(c))
    {
        const auto stars = stage->Stars();
        const std::string id = stage->Id();
        const bool w1 = stage->file.find("/w1/") != std::string::npos;
        const auto playable = stage->PlayableFlags();
        const int distinct = int(std::set<int>(playable.begin(), playable.end()).size());
        // Leagues and match records keep 0. Other campaign stages, the parallel ones included,
        // need 3 targets, while missions and the EuropeanUnion28 challenge need 1.
        size_t expected = 0;
        if (w1 && IsCampaignId(id) && !IsLeague(id)) expected = 3;
        if (w1 && (IsMission(id) || id == "EuropeanUnion28")) expected = 1;
        if (stars.size() != expected)
        {
            problems.Add(stage->file, "stars",
                         std::to_string(stars.size()) + " targets, expected " + std::to_string(expected));
            continue;
        }
        // The search looks for a neighbour pair in which the first is greater than or equal to the
        // second, so equal targets fail as well: 3, 5, 5 is reported and 3, 5, 7 passes.
        const bool rising = std::adjacent_find(stars.begin(), stars.end(), std::greater_equal<>()) == stars.end();
        if (!rising) problems.Add(stage->file, "stars", Join(stars) + " should rise, lowest first");
        if (!stars.empty() && stars.front() > distinct)
            problems.Add(stage->file, "stars",
                         "first target " + std::to_string(stars.front()) + " above the " + std::to_string(distinct) +
                             " distinct flags it can play");
        // With rising targets the last is the largest, so testing it also covers the middle one. A
        // stage with 6 playable flags and targets 3, 5, 7 passes the first test and fails here.
        if (stars.size() == 3 && stars.back() > distinct)
            problems.Add(stage->file, "stars", "the third star needs more flags than the stage plays");
    }
}

// Looks at the flags of all rounds together, so a flag that occurs once in each of two rounds is
// still a repeat. Match records are left out, because the match fills their round.
void StagesPlayDistinctBaseFlags(const Catalogue& c, Problems& problems)
{
    for (const Stage& stage : c.World("w1"))
    {
        const auto flags = stage.Flags();
        if (flags.empty()) problems.Add(stage.file, "flagsRounds", "no flag to play");
        std::set<int> seen;
        for (int f : flags)
        {
            if (!seen.insert(f).second) problems.Add(stage.file, "flagsRounds", FlagName(f) + " comes twice");
            if (f >= kFirstExtraFlag)
                problems.Add(stage.file, "flagsRounds", FlagName(f) + " is a reward flag, not a stage flag");
        }
        for (const auto& round : stage.Rounds())
        {
            if (round.empty()) problems.Add(stage.file, "flagsRounds", "an empty round");
        }
    }
}

// Checks that palette, condition and round layout suit the level type, using the tables above. The
// look-alike list is loaded once before the loop and serves the ContinentOf check.
void RecordsRespectTheirMechanic(const Catalogue& c, Problems& problems)
{
    const pq::LookAlikeFlags lookAlikes = content::ShippedLookAlikes();
    for (const Stage* stage : AllStages(c))
    {
        const int type = stage->Type();
        const std::string name = TypeName(type);
        if (!kMechanicTypes.contains(type))
        {
            problems.Add(stage->file, "levelType", name + " plays no mechanic");
            // For a type without a mechanic the tables have no real answer, and the remaining
            // checks would only repeat the same cause in other words.
            continue;
        }
        if (!PaletteFits(type, stage->Palette()))
            problems.Add(stage->file, "palette", std::to_string(stage->Palette()) + " is no palette of " + name);
        if (!AllowedConditions(type).contains(stage->Condition()))
            problems.Add(stage->file, "loseCondition",
                         "condition " + std::to_string(stage->Condition()) + " does nothing in " + name);
        const auto rounds = stage->Rounds();
        if (rounds.empty()) problems.Add(stage->file, "flagsRounds", "a stage needs one round at least");
        if (PlaysRoundZeroOnly(type) && rounds.size() > 1)
            problems.Add(stage->file, "flagsRounds",
                         name + " plays round 0 only, the record has " + std::to_string(rounds.size()));
        for (const auto& round : rounds)
        {
            // For these two types the limit applies to each round, not to the stage. Longer stages
            // must spread their flags over more rounds.
            if ((type == MultiFlags || type == Memory) && round.size() > 4)
                problems.Add(stage->file, "flagsRounds",
                             "a round of " + std::to_string(round.size()) + " flags; the panel shows four");
        }
        if (type == ContinentOf)
        {
            // Wrong continents are drawn among five, never the flag's own, and each flag that
            // looks like it may exclude one more.
            const int answers = Buttons(stage->Palette());
            for (int f : stage->Flags())
            {
                // One right answer plus four other continents, less one for each look-alike, taken
                // as if each excluded a different continent. A flag with 2 look-alikes leaves 1 +
                // 4 - 2 = 3, so a palette with 4 answers is reported and one with 3 passes. The
                // cast relies on FLAG_TYPE numbering flags as kFlagNames does.
                const int available = 1 + 4 - int(lookAlikes.Of(static_cast<pq::FLAG_TYPE>(f)).size());
                if (answers > available)
                    problems.Add(stage->file, "palette",
                                 std::to_string(answers) + " continent answers for " + FlagName(f));
            }
        }
    }
}

// A listed booster must do something in the stage, and its start pack must agree with the list in
// both directions: above 0 when listed, exactly 0 when not.
void BoostersActWhereTheyAreListed(const Catalogue& c, Problems& problems)
{
    const std::vector<std::pair<Booster, std::string>> packs = {{Eraser, "eraserBoosterStartPack"},
                                                                {Rocket, "rocketBoosterStartPack"},
                                                                {ColorHint, "hintBoosterStartPack"},
                                                                {WildCard, "wildBoosterStartPack"}};
    for (const Stage* stage : AllStages(c))
    {
        const bool online = stage->file.find("/OnLineMultiplayer/") != std::string::npos;
        const bool local = stage->file.find("/LocalMultiplayer/") != std::string::npos;
        const auto acting = ActingBoosters(stage->Type(), stage->Condition());
        const auto boosters = stage->Boosters();
        if (std::set<int>(boosters.begin(), boosters.end()).size() != boosters.size())
            problems.Add(stage->file, "inGameBoosters", "a booster listed twice");
        for (int b : boosters)
        {
            // Numbers outside the enum are reported by EnumerationsAreInRange, and they must be
            // skipped here because the message below uses the number as an index into
            // kBoosterNames.
            if (b < 0 || b >= BoosterCount) continue;
            // Three ways to be accepted. The mechanic's own boosters count in any world, and
            // PirateFlag counts in online records. ExtraContinue needs a w1 record with star
            // targets and a mechanic whose continue offer asks for it, which leaves leagues out
            // because they have no targets.
            const bool ok = acting.contains(b) || (b == PirateFlag && online) ||
                            (b == ExtraContinue && !local && !online && !stage->Stars().empty() &&
                             ContinueNeedsExtraContinue(stage->Type(), stage->Condition()));
            if (!ok)
                problems.Add(stage->file, "inGameBoosters",
                             std::string(kBoosterNames[b]) + " does nothing in " + TypeName(stage->Type()));
        }
        for (const auto& [booster, key] : packs)
        {
            const int pack = stage->record.value(key, 0);
            if (stage->Lists(booster) && pack <= 0)
                problems.Add(stage->file, key, "listed booster with an empty start pack");
            if (!stage->Lists(booster) && pack != 0)
                problems.Add(stage->file, key, "start pack of a booster the stage does not list");
        }
    }
}

void ColoursFitThePalettesByEstimate(const Catalogue& c, Problems& problems)
{
    CheckColourFit(c, EstimatedColours(c), problems);
}

// Checks the unlock links twice: each link by itself, and then whether following them from w1s1
// reaches all campaign stages. Missions are left out, since CampaignInOrder yields numbered stages
// only.
void CampaignOpensInOrder(const Catalogue& c, Problems& problems)
{
    // The records name the stages that open them; this map turns the links round, from a stage to
    // those it opens, which is the direction the search needs.
    std::map<std::string, std::vector<std::string>> next;
    for (const Stage* stage : CampaignInOrder(c))
    {
        const auto previous = stage->record.value("previousLevels", std::vector<std::string>{});
        if (stage->Id() == "w1s1" && !previous.empty())
            problems.Add(stage->file, "previousLevels", "the first stage is always open");
        if (stage->Id() != "w1s1" && previous.empty())
            problems.Add(stage->file, "previousLevels", "nothing opens this stage");
        for (const auto& id : previous)
        {
            if (!IsCampaignId(id) || !c.Find("w1", id))
                problems.Add(stage->file, "previousLevels", "\"" + id + "\" is no campaign stage");
            else if (CampaignNumber(id) != CampaignNumber(stage->Id()) - 1)
                problems.Add(stage->file, "previousLevels", "\"" + id + "\" is not the stage before");
            // The link is kept even when it was just reported. A link from the wrong stage then
            // does not also make the later stages appear unreachable.
            next[id].push_back(stage->Id());
        }
    }
    std::set<std::string> reached = {"w1s1"};
    std::vector<std::string> todo = {"w1s1"};
    while (!todo.empty())
    {
        const std::string id = todo.back();
        todo.pop_back();
        for (const auto& n : next[id])
        {
            // A stage is queued only when it is new to reached, so a stage opened by two others is
            // expanded once, and links that form a circle still let the loop end.
            if (reached.insert(n).second) todo.push_back(n);
        }
    }
    for (const Stage* stage : CampaignInOrder(c))
    {
        if (!reached.contains(stage->Id())) problems.Add(stage->file, "previousLevels", "cannot be reached from w1s1");
    }
}

// An entry places one stage under "stage" or a pair under "group". Counting all ids first and
// comparing afterwards finds missing stages, double entries and unknown ids from the same map.
void StageMapListsEveryStageOnce(const Catalogue& c, Problems& problems)
{
    std::map<std::string, int> seen;
    for (const json& entry : c.Scene("StageMap.json").value("entries", json::array()))
    {
        if (entry.contains("stage")) seen[entry["stage"].get<std::string>()]++;
        if (entry.contains("group"))
        {
            const auto group = entry["group"].get<std::vector<std::string>>();
            // The size is tested first, so the two elements exist when they are compared. The
            // order is fixed: ["w1s5", "w1s5b"] passes and the reverse does not.
            if (group.size() != 2 || group[1] != group[0] + "b")
                problems.Add("Scenes/StageMap.json", "group", "a group holds a stage and its parallel stage");
            for (const auto& id : group)
                seen[id]++;
        }
    }
    for (const Stage* stage : CampaignInOrder(c))
    {
        // Indexing yields 0 for an id the map does not list, so one comparison covers both a
        // missing stage and a repeated one.
        if (seen[stage->Id()] != 1)
            problems.Add("Scenes/StageMap.json", stage->Id(), "listed " + std::to_string(seen[stage->Id()]) + " times");
    }
    for (const auto& [id, count] : seen)
    {
        if (!IsCampaignId(id)) problems.Add("Scenes/StageMap.json", id, "is no campaign stage");
    }
}

// Checks the mission list and the mission records against each other. Entries are indexed by
// levelId first, because the chain checks must look up missions that stand later in the list.
void MissionsFormChains(const Catalogue& c, Problems& problems)
{
    const std::string file = "Scenes/SpecialMissions.json";
    const json& list = c.Scene("SpecialMissions.json");
    std::map<std::string, json> byId;
    for (const json& entry : list)
    {
        const std::string id = entry.value("levelId", "");
        if (!IsMission(id)) problems.Add(file, id, "is no mission title key");
        if (byId.contains(id)) problems.Add(file, id, "listed twice");
        // The entry is stored even when its id was reported, so its other fields are still
        // checked. Of two entries with the same id the later one is kept.
        byId[id] = entry;
    }
    for (auto id : kMissionIds)
    {
        if (!byId.contains(std::string(id))) problems.Add(file, std::string(id), "missing from the list");
    }
    // The lowest campaign number among the openers, as any of them is taken to open the mission:
    // ["w1s20", "w1s12b"] gives 12. Without a campaign id the result is 1000, above all 152
    // stages, so such a mission counts as opening last.
    auto firstOpening = [&](const json& previous)
    {
        int least = 1000;
        for (const auto& id : previous.get<std::vector<std::string>>())
            if (IsCampaignId(id)) least = std::min(least, CampaignNumber(id));
        return least;
    };
    for (const auto& [id, entry] : byId)
    {
        const auto previous = entry.value("previousLevels", json::array());
        if (previous.empty()) problems.Add(file, id + ".previousLevels", "no campaign stage opens it");
        for (const json& stageId : previous)
        {
            const std::string opener = stageId.is_string() ? stageId.get<std::string>() : "";
            if (!IsCampaignId(opener) || !c.Find("w1", opener))
                problems.Add(file, id + ".previousLevels", stageId.dump() + " is no campaign stage");
        }
        const std::string before = entry.value("previousMissionLevel", "");
        if (!before.empty())
        {
            if (!byId.contains(before))
                problems.Add(file, id + ".previousMissionLevel", "\"" + before + "\" is not in the list");
            else if (before == id)
                problems.Add(file, id + ".previousMissionLevel", "names itself");
            else if (firstOpening(byId[before]["previousLevels"]) > firstOpening(previous))
                problems.Add(file, id + ".previousMissionLevel",
                             "\"" + before + "\" opens later than the mission it leads to");
        }
        // Walks back through previousMissionLevel until a mission has none or names one outside
        // the list. The set starts with the mission itself, so for A after B and B after A the
        // walk adds B, meets A again and stops. Without the set a circle would loop for ever.
        std::set<std::string> chain = {id};
        for (std::string at = before; !at.empty() && byId.contains(at); at = byId[at].value("previousMissionLevel", ""))
        {
            if (!chain.insert(at).second)
            {
                problems.Add(file, id + ".previousMissionLevel", "the chain comes back to itself");
                break;
            }
        }
        const Stage* stage = c.Find("w1", id);
        if (!stage)
        {
            problems.Add(file, id, "has no stage record");
            continue;
        }
        if (stage->Type() == Question)
            problems.Add(stage->file, "levelType", "missions ask no true-or-false questions");
        // The record has its own previousLevels beside the one in the mission list. Both must name
        // campaign stages, but they are not compared with each other.
        const auto recordPrevious = stage->record.value("previousLevels", std::vector<std::string>{});
        if (recordPrevious.empty())
            problems.Add(stage->file, "previousLevels", "a mission needs the stages that open it");
        for (const auto& stageId : recordPrevious)
        {
            if (!IsCampaignId(stageId))
                problems.Add(stage->file, "previousLevels", "\"" + stageId + "\" is no campaign stage");
        }
    }
    if (byId.contains("EuropeanUnion28"))
        problems.Add(file, "EuropeanUnion28", "the challenge stays outside the mission list");
    // The count must be exactly 7, so adding a flag to this mission is as wrong as removing one.
    // All its rounds are counted together.
    if (const Stage* antarctica = c.Find("w1", "Antartida"); antarctica && antarctica->Flags().size() != 7)
        problems.Add(antarctica->file, "flagsRounds", "the Antarctica flag is granted for exactly 7 flags");
    if (const Stage* eu = c.Find("w1", "EuropeanUnion28");
        eu && eu->record.value("previousLevels", json::array()).empty())
        problems.Add(eu->file, "previousLevels", "the challenge needs the stages that open it");
}

// Recomputes the totals stored in Worlds.json from the stage records, so adding a stage or
// changing its targets calls for an update there. A complete catalogue has 155 stages with three
// stars and 51 with one: 155 * 3 + 51 = 516.
void WorldStarsAreTheMostAPlayerCanHold(const Catalogue& c, Problems& problems)
{
    const json& worlds = c.Scene("Worlds.json");
    if (!worlds.is_array() || worlds.empty())
    {
        problems.Add("Scenes/Worlds.json", "(list)", "needs the w1 entry first");
        return;
    }
    int stars = 0;
    int stages = 0;
    for (const Stage& stage : c.World("w1"))
    {
        const size_t targets = stage.Stars().size();
        // A stage with another number of targets adds nothing here; StarTargetsFitTheStage is the
        // rule that reports it.
        stars += targets == 3 ? 3 : targets == 1 ? 1 : 0;
        // Missions and the challenge give stars but do not count as stages, so totalStages is 160
        // for a complete campaign.
        stages += IsCampaignId(stage.Id()) ? 1 : 0;
    }
    const json& first = worlds.front();
    if (first.value("id", "") != "w1") problems.Add("Scenes/Worlds.json", "[0].id", "the first world is w1");
    if (first.value("stars", 0) != stars)
        problems.Add("Scenes/Worlds.json", "[0].stars",
                     std::to_string(first.value("stars", 0)) + ", the stages give " + std::to_string(stars));
    if (first.value("totalStages", 0) != stages)
        problems.Add("Scenes/Worlds.json", "[0].totalStages", "the campaign has " + std::to_string(stages));
}

// Match records are found by mechanic name, so the id must be one the world knows and must also
// equal the name of its levelType. Having both checks catches a copied file whose id was changed
// but whose type was not.
void MatchRecordsServeTheirMatch(const Catalogue& c, Problems& problems)
{
    const std::vector<std::pair<std::string, std::set<std::string>>> worlds = {
        {"LocalMultiplayer",
         {"LostColor", "CapitalOf", "CountryOf", "ContinentOf", "WichCorrect", "OneByOne", "WichColorIncorrect",
          "OneByFull", "WichFlag"}},
        {"OnLineMultiplayer", {"WichFlag", "LostColor", "OneByOne", "OneByFull", "Memory"}}};
    for (const auto& [world, ids] : worlds)
    {
        const bool local = world == "LocalMultiplayer";
        std::set<std::string> present;
        for (const Stage& stage : c.World(world))
        {
            present.insert(stage.Id());
            if (!ids.contains(stage.Id())) problems.Add(stage.file, "id", "no " + world + " mechanic is named so");
            if (TypeName(stage.Type()) != stage.Id()) problems.Add(stage.file, "levelType", "should be " + stage.Id());
            // The fallback is the wrong answer for the world, so a record that lacks the field is
            // reported in both worlds instead of passing by default.
            if (stage.record.value("localMultiplayer", !local) != local)
                problems.Add(stage.file, "localMultiplayer",
                             local ? "a local record hands its turns to the match" : "must be false");
            if (!stage.Stars().empty()) problems.Add(stage.file, "stars", "match records have no star targets");
            if (stage.Rounds().size() != 1)
                problems.Add(stage.file, "flagsRounds", "the match fills round 0, the only round");
            // The two worlds differ: a local record must use Errors, while an online record may
            // use Errors or None and is refused for Time alone.
            if (local && stage.Condition() != Errors)
                problems.Add(stage.file, "loseCondition", "the local match counts lives");
            if (!local && stage.Condition() == Time)
                problems.Add(stage.file, "loseCondition", "no online mechanic runs a clock");
        }
        for (const auto& id : ids)
        {
            if (!present.contains(id)) problems.Add("Levels/" + world + "/" + id + ".json", "(file)", "missing");
        }
    }
    if (const Stage* wichFlag = c.Find("OnLineMultiplayer", "WichFlag"); wichFlag && wichFlag->Palette() != PaletteWC4)
        problems.Add(wichFlag->file, "palette", "the online pick-the-flag match offers four flags");
}

// Each bucket's flagDificulty must equal its position in the list, and the buckets must not
// overlap. With at least 20 distinct flags in each of four buckets, a file covers 80 base flags or
// more.
void DifficultyBucketsHoldEnoughFlags(const Catalogue& c, Problems& problems)
{
    for (const char* name : {"LocalMultiplayerDificulty.json", "OnLineMultiplayerDificulty.json"})
    {
        const std::string file = std::string("Scenes/") + name;
        const json& buckets = c.Scene(name);
        if (!buckets.is_array() || buckets.size() != 4)
        {
            problems.Add(file, "(list)", "needs exactly four buckets");
            continue;
        }
        // Remembers the bucket in which a flag was last seen. It reports a flag shared by two
        // buckets, while a repeat inside one bucket is found by comparing the sizes of flags and
        // distinct.
        std::map<int, int> bucketOf;
        for (size_t i = 0; i < buckets.size(); i++)
        {
            const std::string key = "[" + std::to_string(i) + "]";
            if (buckets[i].value("flagDificulty", -1) != int(i))
                problems.Add(file, key + ".flagDificulty", "should be " + std::to_string(i));
            const auto flags = buckets[i].value("flags", std::vector<int>{});
            std::set<int> distinct;
            for (int f : flags)
            {
                if (f < 0 || f >= kFirstExtraFlag)
                    problems.Add(file, key + ".flags", FlagName(f) + " is no base flag; extra flags join when owned");
                else
                    distinct.insert(f);
                if (bucketOf.contains(f) && bucketOf[f] != int(i))
                    problems.Add(file, key + ".flags", FlagName(f) + " is in two buckets");
                bucketOf[f] = int(i);
            }
            if (distinct.size() != flags.size()) problems.Add(file, key + ".flags", "a flag listed twice");
            if (distinct.size() < 20)
                problems.Add(file, key + ".flags",
                             std::to_string(distinct.size()) + " distinct base flags, at least 20 needed");
        }
    }
}

// The count, the range and the uniqueness of the ids work together: 51 entries with different ids
// from 0 to 50 leave no id without an entry.
void AchievementTableMatchesTheIdentifiers(const Catalogue& c, Problems& problems)
{
    const std::string file = "Scenes/Achievements.json";
    const json items = c.Scene("Achievements.json").value("items", json::array());
    if (items.size() != kAchievementNames.size())
        problems.Add(file, "items", std::to_string(items.size()) + " entries, expected 51");
    std::set<int> ids;
    std::set<std::string> platformIds;
    for (const json& item : items)
    {
        const int id = item.value("id", -1);
        const std::string key = "items[" + std::to_string(id) + "]";
        if (id < 0 || id >= int(kAchievementNames.size()))
        {
            problems.Add(file, key, "id out of range");
            // The id is used as an index into kAchievementNames below, so an entry outside the
            // range must be left here.
            continue;
        }
        if (!ids.insert(id).second) problems.Add(file, key, "id listed twice");
        if (item.value("name", "") != kAchievementNames[id])
            problems.Add(file, key + ".name", "should be " + std::string(kAchievementNames[id]));
        for (const char* platform : {"androidId", "iosId"})
        {
            const std::string value = item.value(platform, "");
            // One set serves both platforms, so an androidId equal to some iosId is reported as
            // well. The empty test comes first, which keeps empty values out of the set.
            if (value.empty() || !platformIds.insert(value).second)
                problems.Add(file, key + "." + platform, "empty or shared");
        }
    }
}

// Groups the checks of the smaller scene lists. They do not depend on each other, and a list of
// the wrong JSON type is reported or read as empty where its section tests for it.
void SceneListsAreComplete(const Catalogue& c, Problems& problems)
{
    const json& boards = c.Scene("Leaderboards.json");
    std::set<std::string> boardIds;
    for (const char* key : {"bronceDivisionAndroidId", "silverDivisionAndroidId", "goldDivisionAndroidId",
                            "platinumDivisionAndroidId", "diamondDivisionAndroidId"})
    {
        const std::string value = boards.is_object() ? boards.value(key, "") : "";
        if (value.empty() || !boardIds.insert(value).second)
            problems.Add("Scenes/Leaderboards.json", key, "empty or shared");
    }

    const json& rewards = c.Scene("RewardFlags.json");
    // Starts with the 21 flags that must be offered, 23 extra flags less Antarctica and
    // EuropeanUnion28, and loses one for each reward. What remains at the end is missing from the
    // list.
    std::set<int> expected;
    for (int f = kFirstExtraFlag; f < int(kFlagNames.size()); f++)
        if (f != kAntarctica && f != kEuropeanUnion28) expected.insert(f);
    int lastPrice = 0;
    for (const json& reward : rewards)
    {
        const int flag = reward.value("flag", -1);
        const int points = reward.value("points", 0);
        const std::string key = FlagName(flag);
        // erase returns 0 both for a flag that was not expected and for one already taken out,
        // which is why the message names both causes.
        if (!expected.erase(flag)) problems.Add("Scenes/RewardFlags.json", key, "is no reward flag, or comes twice");
        if (points <= lastPrice)
            problems.Add("Scenes/RewardFlags.json", key + ".points",
                         std::to_string(points) + " does not rise above " + std::to_string(lastPrice));
        // The bar stays at the highest price so far. With 100, 50, 80 both 50 and 80 are reported,
        // whereas following the last price would let 80 pass.
        lastPrice = std::max(lastPrice, points);
        if (reward.value("sprite", "") != "MiniFlags/Color/" + key)
            problems.Add("Scenes/RewardFlags.json", key + ".sprite", "should show its small flag");
    }
    for (int f : expected)
        problems.Add("Scenes/RewardFlags.json", FlagName(f), "missing");

    const json& reminders = c.Scene("Reminders.json");
    if (!reminders.is_array() || reminders.size() != 5)
        problems.Add("Scenes/Reminders.json", "(list)", "five reminders expected");
    int lastTime = 0;
    // The is_array test in the loop condition keeps the loop from indexing a value of another type
    // by position; the wrong type itself was reported just above.
    for (size_t i = 0; reminders.is_array() && i < reminders.size(); i++)
    {
        const std::string key = "[" + std::to_string(i) + "]";
        if (reminders[i].value("id", -1) != int(i))
            problems.Add("Scenes/Reminders.json", key + ".id", "should be " + std::to_string(i));
        const int time = reminders[i].value("triggerTime", 0);
        if (time <= lastTime) problems.Add("Scenes/Reminders.json", key + ".triggerTime", "delays must rise");
        lastTime = time;
        if (reminders[i].value("title", "").empty()) problems.Add("Scenes/Reminders.json", key + ".title", "empty");
    }
    // Times are in seconds: 86400 is one day and 30 * 86400 = 2592000 is thirty days. The ends are
    // tested only when the list has its five entries, so a short list is not reported twice for
    // one cause.
    if (reminders.is_array() && reminders.size() == 5 &&
        (reminders.front().value("triggerTime", 0) != 86400 || reminders.back().value("triggerTime", 0) != 30 * 86400))
        problems.Add("Scenes/Reminders.json", "triggerTime", "the reminders run from one day to one month");

    // Anything but an array becomes an empty list, and then the loop below reports all six
    // required milestones as missing.
    const auto milestones = c.Scene("ProgressMilestones.json").is_array()
                                ? c.Scene("ProgressMilestones.json").get<std::vector<int>>()
                                : std::vector<int>{};
    for (int required : {5, 10, 25, 50, 100, 152})
    {
        if (std::find(milestones.begin(), milestones.end(), required) == milestones.end())
            problems.Add("Scenes/ProgressMilestones.json", std::to_string(required), "missing");
    }
    // is_sorted accepts equal neighbours, so repeats need the second search. In a sorted list
    // equal values stand side by side, which makes looking at neighbours enough.
    if (!std::is_sorted(milestones.begin(), milestones.end()) ||
        std::adjacent_find(milestones.begin(), milestones.end()) != milestones.end())
        problems.Add("Scenes/ProgressMilestones.json", "(list)", "should rise without repeats");
    for (int m : milestones)
    {
        if (m < 1 || m > 152) problems.Add("Scenes/ProgressMilestones.json", std::to_string(m), "is no stage number");
    }

    const json& clips = c.Scene("SoundClips.json");
    if (!clips.is_object() || clips.size() != 18)
        problems.Add("Scenes/SoundClips.json", "(object)", "the sound manager has 18 clips");
}

// Checks that each base flag is met in at least three campaign stages and that each mechanic is
// played. Missions do not count. Over 206 flags this takes at least 206 * 3 = 618 flag places in
// the campaign.
void FlagsComeBackToBeLearnt(const Catalogue& c, Problems& problems)
{
    std::vector<int> met(kFirstExtraFlag, 0);
    std::set<int> types;
    for (const Stage* stage : CampaignInOrder(c))
    {
        types.insert(stage->Type());
        // The type is recorded before this line, so a Question stage still proves that its
        // mechanic is played while its flags do not count as met.
        if (stage->Type() == Question) continue;
        const auto flags = stage->Flags();
        // The set makes a stage count once for a flag even if the record lists the flag twice.
        for (int f : std::set<int>(flags.begin(), flags.end()))
        {
            if (f >= 0 && f < kFirstExtraFlag) met[f]++;
        }
    }
    for (int f = 0; f < kFirstExtraFlag; f++)
    {
        if (met[f] < 3)
            problems.Add("Levels/w1", FlagName(f),
                         "played in " + std::to_string(met[f]) + " campaign stages, at least 3 wanted");
    }
    for (int type : kMechanicTypes)
    {
        if (!types.contains(type)) problems.Add("Levels/w1", TypeName(type), "no campaign stage plays it");
    }
}

// Compares averages over the first and the last 50 stages in map order, so single stages may go up
// or down. Leagues are taken out first. With a complete campaign 155 stages remain, and the two
// windows are positions 0 to 49 and 105 to 154.
void DifficultyRisesAlongTheCampaign(const Catalogue& c, Problems& problems)
{
    std::vector<const Stage*> stages;
    for (const Stage* stage : CampaignInOrder(c))
    {
        if (!IsLeague(stage->Id())) stages.push_back(stage);
    }
    // Below 100 stages the two windows would overlap, and below 50 the start of the last one would
    // wrap round, since the size is unsigned.
    if (stages.size() < 100) return;
    // An empty list gives 0 to avoid dividing by zero. Where a value has to fall, an early window
    // without samples is therefore reported, as the later average cannot be below 0.
    auto mean = [](const std::vector<double>& v)
    { return v.empty() ? 0.0 : std::accumulate(v.begin(), v.end(), 0.0) / double(v.size()); };
    auto measure = [&](size_t from, size_t to)
    {
        std::vector<double> flags, lives, colourButtons, secondsPerFlag;
        for (size_t i = from; i < to; i++)
        {
            const Stage& s = *stages[i];
            flags.push_back(double(s.PlayableFlags().size()));
            if (s.Condition() == Errors) lives.push_back(s.Amount());
            if (s.Type() == LostColor || s.Type() == OneByOne) colourButtons.push_back(Buttons(s.Palette()));
            // Seconds are divided by flags, because a longer stage naturally gets more time: 60
            // seconds for 12 flags is 5 each, tighter than 40 seconds for 5 flags at 8 each.
            if (s.Condition() == Time && s.Type() == MultiFlags)
                secondsPerFlag.push_back(double(s.Amount()) / double(s.Flags().size()));
        }
        return std::array<double, 4>{mean(flags), mean(lives), mean(colourButtons), mean(secondsPerFlag)};
    };
    const auto early = measure(0, 50);
    const auto late = measure(stages.size() - 50, stages.size());
    // The four comparisons are strict, so equal averages count as no progress. Flags and buttons
    // must go up; lives and seconds per flag must go down.
    if (late[0] <= early[0])
        problems.Add("Levels/w1", "flagsRounds", "the last stages play no more flags than the first");
    if (late[1] >= early[1]) problems.Add("Levels/w1", "loseCondition", "lives do not grow fewer along the campaign");
    if (late[2] <= early[2]) problems.Add("Levels/w1", "palette", "colour palettes do not grow along the campaign");
    if (late[3] >= early[3])
        problems.Add("Levels/w1", "loseCondition", "the clock of several-flags stages does not tighten");
}

// A rule runs only if it is listed here. The name is written beside the function and has to be
// kept in step by hand. The list is evaluated while tests are registered, which reads no asset,
// because a rule loads the catalogue when it is called.
std::vector<RuleCase> Rules()
{
    return {
        {"FilesAreReadable", FilesAreReadable},
        {"RecordsHaveTheirShape", RecordsHaveTheirShape},
        {"EnumerationsAreInRange", EnumerationsAreInRange},
        {"CampaignHoldsItsStages", CampaignHoldsItsStages},
        {"NamedStagesKeepTheirLevelTypes", NamedStagesKeepTheirLevelTypes},
        {"LeaguesAreRankedComboStages", LeaguesAreRankedComboStages},
        {"StarTargetsFitTheStage", StarTargetsFitTheStage},
        {"StagesPlayDistinctBaseFlags", StagesPlayDistinctBaseFlags},
        {"RecordsRespectTheirMechanic", RecordsRespectTheirMechanic},
        {"BoostersActWhereTheyAreListed", BoostersActWhereTheyAreListed},
        {"ColoursFitThePalettesByEstimate", ColoursFitThePalettesByEstimate},
        {"CampaignOpensInOrder", CampaignOpensInOrder},
        {"StageMapListsEveryStageOnce", StageMapListsEveryStageOnce},
        {"MissionsFormChains", MissionsFormChains},
        {"WorldStarsAreTheMostAPlayerCanHold", WorldStarsAreTheMostAPlayerCanHold},
        {"MatchRecordsServeTheirMatch", MatchRecordsServeTheirMatch},
        {"DifficultyBucketsHoldEnoughFlags", DifficultyBucketsHoldEnoughFlags},
        {"AchievementTableMatchesTheIdentifiers", AchievementTableMatchesTheIdentifiers},
        {"SceneListsAreComplete", SceneListsAreComplete},
        {"FlagsComeBackToBeLearnt", FlagsComeBackToBeLearnt},
        {"DifficultyRisesAlongTheCampaign", DifficultyRisesAlongTheCampaign},
    };
}

// GoogleTest finds this function through the namespace of RuleCase and uses it to print the
// parameter. Without it a failing test would show the bytes of the struct instead of the rule
// name.
void PrintTo(const RuleCase& rule, std::ostream* out)
{
    *out << rule.name;
}

// Holds no state of its own; the rules share the const catalogue and each test makes its own
// Problems, so they can run alone or in any order.
class CatalogueRule : public ::testing::TestWithParam<RuleCase>
{
};

TEST_P(CatalogueRule, HoldsForTheShippedCatalogue)
{
    Problems problems;
    // A rule gathers its findings and returns, and a single expectation follows. An assertion
    // inside the rules would split the findings into separate failures.
    GetParam().rule(TheCatalogue(), problems);
    EXPECT_TRUE(problems.Empty()) << problems.Text();
}

// The lambda puts the rule name in place of the default number, so one rule can be chosen with a
// test filter and keeps its test name when the list is reordered.
INSTANTIATE_TEST_SUITE_P(Catalogue, CatalogueRule, ::testing::ValuesIn(Rules()),
                         [](const ::testing::TestParamInfo<RuleCase>& rule) { return rule.param.name; });

// The same palette limits against the compiled flags, once the flag compiler has written them.
TEST(CatalogueCompiledFlags, PalettesHoldTheColoursOfTheCompiledFlags)
{
    const fs::path flagsDir = fs::path(PENNAQUIL_BUILD_ASSETS) / "Flags";
    // The index file stands for a finished flag build. Without it the test is skipped rather than
    // failed, so the content tests can run before any flags have been compiled.
    if (!fs::exists(flagsDir / "index.json"))
    {
        GTEST_SKIP() << "no compiled flags in " << flagsDir << "; the estimates of assets-src are checked instead";
    }
    ColourCounts colours(kFlagNames.size(), 0);
    std::vector<int> wrongColourings(kFlagNames.size(), 0);
    Problems problems;
    for (size_t f = 0; f < kFlagNames.size(); f++)
    {
        std::string error;
        const auto flag = ReadJson(flagsDir / std::string(kFlagNames[f]) / "flag.json", error);
        // A flag without its file is reported once here and keeps 0 colours, so it raises no
        // palette problem. It also keeps 0 wrong colourings, and the WichCorrect stages that can
        // show it are then reported below.
        if (!flag)
        {
            problems.Add("Flags/" + std::string(kFlagNames[f]) + "/flag.json", "(file)", error);
            continue;
        }
        std::set<std::string> distinct;
        for (const json& region : flag->value("regions", json::array()))
        {
            // The colour object is turned into text so that it can be compared in a set. Object
            // keys are written in sorted order, so equal colours give equal text, and three
            // regions in red, white and red count as 2 colours.
            distinct.insert(region.value("color", json::object()).dump());
        }
        colours[f] = int(distinct.size());
        wrongColourings[f] = int(flag->value("wrongColorings", json::array()).size());
    }
    const Catalogue& c = TheCatalogue();
    CheckColourFit(c, colours, problems);
    for (const Stage* stage : AllStages(c))
    {
        if (stage->Type() != WichCorrect) continue;
        // One button shows the right flag and the others show wrong colourings of it, so four
        // choices need 3 and two choices need 1. A flag with fewer could not fill the palette.
        const int needed = stage->Palette() == PaletteWC4 ? 3 : 1;
        for (int f : FlagsTheStageCanShow(c, *stage))
        {
            if (wrongColourings[f] < needed)
                problems.Add(stage->file, "flagsRounds",
                             FlagName(f) + " has " + std::to_string(wrongColourings[f]) + " wrong colourings");
        }
    }
    EXPECT_TRUE(problems.Empty()) << problems.Text();
}

} // namespace
