/*
 * Checks how the localization manager picks a language, loads the texts and flag data for it and
 * builds display names from them. LocalizationGame supplies a device with small made-up files for
 * nine languages; a stored choice and the device language go in before the manager starts, and
 * results are read straight after. Rows that vary the language each get a fresh device, so
 * settings do not carry over. Other tests swap in damaged or partial files and check both the log
 * and what stays loaded. The shipped-files test reads the source tree instead.
 */
#include "SaveTestSupport.h"

#include "engine/core/Device.h"
#include "engine/core/Log.h"
#include "game/data/LocalizationManager.h"
#include "game/data/TextCase.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace pq
{
namespace
{
using Key = LOCALIZED_TEXT;

// The same numbers serve for the stored Language setting and for deviceLanguage. Russian has no
// entry in ids below, which makes it the language without files.
constexpr int Spanish = 34;
constexpr int French = 14;
constexpr int German = 15;
constexpr int Norwegian = 26;
constexpr int Portuguese = 28;
constexpr int Italian = 21;
constexpr int Russian = 30;
const char* const ids[] = {"EN", "ES", "FR", "DE", "NO", "PT", "IT", "JP", "KO"};

std::string Quote(std::string_view text)
{
    return json::Dump(json::Json(std::string(text)));
}

// Builds the shape the manager reads, with keys written as numbers: worldTour with the text EN
// worldTour becomes {"items":[{"localizedKey":0,"value":"EN worldTour"}]}.
std::string LanguageFile(const std::vector<std::pair<Key, std::string>>& items)
{
    std::string text = R"({"items":[)";
    for (size_t i = 0; i < items.size(); ++i)
    {
        text += (i == 0 ? "" : ",") + std::string(R"({"localizedKey":)") + std::to_string(static_cast<int>(items[i].first))
            + R"(,"value":)" + Quote(items[i].second) + "}";
    }
    return text + "]}";
}

// A device whose resources hold, for every language, a small text file whose texts name their
// language ("PT worldTour") and a flag-data file of two flags.
class LocalizationGame
{
public:
    explicit LocalizationGame(std::filesystem::path assets = {}) : device(DeviceOptions{.assetsDir = std::move(assets), .seed = 7})
    {
        Device::Use(device);
        log.Silence();
        for (const char* id : ids)
        {
            std::vector<std::pair<Key, std::string>> items;
            // Oceania is not in this list, and the test of continent names depends on that gap;
            // adding it would change the expected name.
            for (Key key : {Key::worldTour, Key::LostColor, Key::Question, Key::ligaCobre, Key::ligaBronce, Key::ligaPlata,
                     Key::ligaOro, Key::ligaPlatino, Key::ConoSur, Key::Antartida, Key::Africa, Key::left, Key::flags})
            {
                items.emplace_back(key, std::string(id) + " " + std::string(EnumName(key)));
            }
            AddText(std::string("Languages/translations_") + id, LanguageFile(items));
            // The language goes into Spain's name but not into Italy's, so Spain shows which file
            // was loaded. Flags are given by number, 171 and 84, and flagGroup 4 is Europe.
            AddText(std::string("Languages/flagsData_") + id,
                std::string(R"({"flags":[{"flag":171,"name":")") + id + R"( Spain","capitalCity":"Madrid","flagGroup":4},
                    {"flag":84,"name":"Italy","capitalCity":"Rome","flagGroup":4}]})");
        }
    }

    // The before callback runs ahead of the batch and deviceLanguage is set inside it, so both are
    // in place when the manager chooses its language. Tests read the result directly after Create,
    // so a setting stored later would miss the first load.
    LocalizationManager* Create(int deviceLanguage, const std::function<void()>& before = {})
    {
        if (before)
        {
            before();
        }
        device.BeginCreationBatch();
        auto* manager = device.CreateNode("LocalizationManager")->AddComponent<LocalizationManager>();
        manager->deviceLanguage = deviceLanguage;
        device.EndCreationBatch();
        return manager;
    }

    void Store(int language) { device.Settings().SetInt("Language", language); }
    void AddText(std::string path, std::string text) { device.GetResources().AddText(std::move(path), std::move(text)); }

    LogCapture log;
    Device device;
};

TEST(LocalizationLanguage, TheLanguageInUseFollowsTheStoredChoiceElseTheDevice)
{
    struct Case
    {
        const char* label;
        std::optional<int> stored;
        int device;
        const char* id;
        int number;
        bool bold;
        // Tells whether the device's own language is a supported one, whatever is stored:
        // Norwegian stored on a Russian device gives NO but false.
        bool included;
    };
    // A stored number wins over the device even when it is unknown: 99 on a French device gives
    // English, 10, not French. The device language decides only when nothing is stored, and one
    // without files also ends in English. Bold follows the language in use, so a Korean device
    // with 99 stored gives false.
    const Case cases[] = {
        {"nothing stored, device in Portuguese", std::nullopt, Portuguese, "PT", 28, false, true},
        {"nothing stored, device in Russian", std::nullopt, Russian, "EN", 10, false, false},
        {"nothing stored, device language unknown", std::nullopt, LocalizationManager::OtherLanguage, "EN", 10, false, false},
        {"nothing stored, device in Korean", std::nullopt, LocalizationManager::Korean, "KO", 23, true, true},
        {"stored Japanese, device in English", LocalizationManager::Japanese, LocalizationManager::English, "JP", 22, true, true},
        {"stored 99, device in French", 99, French, "EN", 10, false, true},
        {"stored English, device in Japanese", LocalizationManager::English, LocalizationManager::Japanese, "EN", 10, false, true},
        {"stored 99, device in Korean", 99, LocalizationManager::Korean, "EN", 10, false, true},
        {"stored Norwegian, device in Russian", Norwegian, Russian, "NO", 26, false, false},
    };
    for (const Case& c : cases)
    {
        LocalizationGame game;
        LocalizationManager* manager = game.Create(c.device, [&] {
            if (c.stored)
            {
                game.Store(*c.stored);
            }
        });
        EXPECT_EQ(manager->GetLanguageId(), c.id) << c.label;
        EXPECT_EQ(manager->GetLanguageIdNum(), c.number) << c.label;
        EXPECT_EQ(manager->RequireBoldCharacters(), c.bold) << c.label;
        EXPECT_EQ(manager->IsLanguageIncluded(), c.included) << c.label;
        EXPECT_EQ(manager->GetLocalizedValue(Key::worldTour), std::string(c.id) + " worldTour") << c.label;
        ASSERT_NE(manager->GetFlagData(FLAG_TYPE::Spain), nullptr) << c.label;
        EXPECT_EQ(manager->GetFlagData(FLAG_TYPE::Spain)->Name(), std::string(c.id) + " Spain") << c.label;
        EXPECT_EQ(manager->specialFont.empty(), !c.bold) << c.label;
    }
}

// Just the language part before the underscore, dot or @ counts, so de_CH@euro is German whatever
// the region. The code nb is taken as Norwegian, and C, the POSIX default locale, names no
// language.
TEST(LocalizationLanguage, LocaleNamesGiveTheirLanguage)
{
    const std::pair<const char*, int> cases[] = {
        {"pt_BR.UTF-8", Portuguese},
        {"es_ES", Spanish},
        {"ja_JP.UTF-8", LocalizationManager::Japanese},
        {"ko", LocalizationManager::Korean},
        {"nb_NO.UTF-8", Norwegian},
        {"de_CH@euro", German},
        {"it", Italian},
        {"en_GB.UTF-8", LocalizationManager::English},
        {"ru_RU.UTF-8", LocalizationManager::OtherLanguage},
        {"C", LocalizationManager::OtherLanguage},
        {"", LocalizationManager::OtherLanguage},
    };
    for (const auto& [locale, number] : cases)
    {
        EXPECT_EQ(LocalizationManager::LanguageFromLocale(locale), number) << locale;
    }
}

TEST(LocalizationLanguage, PickingALanguageStoresItAndReloads)
{
    LocalizationGame game;
    LocalizationManager* manager = game.Create(LocalizationManager::English);
    // Both are taken before the reload and held across it. They keep their contents only if
    // LoadFlagsData puts a new table in place instead of rewriting the old one.
    auto englishFlags = manager->FlagsData();
    std::shared_ptr<const FlagDO> englishSpain = manager->GetFlagData("Spain");

    manager->SaveLanguage(Spanish);
    EXPECT_EQ(game.device.Settings().GetInt("Language"), Spanish);
    // The two loaders build paths differently: this one adds the underscore itself, translations
    // becoming Languages/translations_ES, while LoadFlagsData expects it in the argument.
    manager->LoadLocalizedText("translations");
    manager->LoadFlagsData("flagsData_");

    EXPECT_EQ(manager->GetLocalizedValue(Key::LostColor), "ES LostColor");
    // Entries are found by the enumeration's name, Spain in every language; the name held inside
    // the entry is the translated one.
    EXPECT_EQ(manager->GetFlagData("Spain")->Name(), "ES Spain");
    // What was handed out before the reload stays as it was.
    EXPECT_EQ(englishSpain->Name(), "EN Spain");
    EXPECT_EQ(englishFlags->at("Spain")->Name(), "EN Spain");
}

TEST(LocalizationLanguage, TheSpecialFontFallsBackOnTheDefaultFont)
{
    {
        // These assets hold the Japanese font, while the bare device below has none for Korean.
        // The stored language decides here, as the device is English.
        LocalizationGame shipped(PENNAQUIL_BUILD_ASSETS);
        LocalizationManager* manager = shipped.Create(LocalizationManager::English, [&] { shipped.Store(LocalizationManager::Japanese); });
        EXPECT_EQ(manager->specialFont, "Fonts/JP");
    }
    {
        LocalizationGame bare;
        LocalizationManager* manager = bare.Create(LocalizationManager::Korean);
        EXPECT_EQ(manager->specialFont, "Fonts/Default");
        EXPECT_TRUE(bare.log.Contains("Special font \"Fonts/KO\" is missing"));
        // The texts still load.
        EXPECT_EQ(manager->GetLocalizedValue(Key::worldTour), "KO worldTour");
    }
}

TEST(LocalizationTexts, AFileThatCannotBeReadKeepsThePreviousTexts)
{
    LocalizationGame game;
    LocalizationManager* manager = game.Create(LocalizationManager::English);
    // The first text stops before its list and object are closed; the second is well-formed but
    // has a list on top where an object with items belongs. Both carry a text for worldTour, so a
    // load applied halfway would show up as x.
    game.AddText("Languages/broken_EN", R"({"items":[{"localizedKey":0,"value":"x"})");
    game.AddText("Languages/wrongshape_EN", R"([{"localizedKey":0,"value":"x"}])");
    for (const char* file : {"missing", "broken", "wrongshape"})
    {
        manager->LoadLocalizedText(file);
        EXPECT_EQ(manager->GetLocalizedValue(Key::worldTour), "EN worldTour") << file;
    }
    EXPECT_TRUE(game.log.Contains(LogLevel::Error, "Language file \"Languages/missing_EN\" is missing"));
    EXPECT_TRUE(game.log.Contains(LogLevel::Error, "Language file \"Languages/broken_EN\" is not a list of texts"));
}

TEST(LocalizationTexts, RepeatedKeysKeepTheFirstTextAndBadItemsAreSkipped)
{
    LocalizationGame game;
    // Of five items two survive. Keys run from 0 to 175, so 176 is out of range; 7 is not a
    // string; and the second text for key 0 loses to the first. Log positions count from zero over
    // all items, which puts the repeat at 3.
    game.AddText("Languages/translations_EN", R"({"items":[{"localizedKey":0,"value":"first"},
        {"localizedKey":176,"value":"out of range"},{"localizedKey":145,"value":7},
        {"localizedKey":0,"value":"second"},{"localizedKey":146,"value":"flags"}]})");
    LocalizationManager* manager = game.Create(LocalizationManager::English);
    EXPECT_EQ(manager->LocalizedText().size(), 2u);
    EXPECT_EQ(manager->GetLocalizedValue(Key::worldTour), "first");
    EXPECT_EQ(manager->GetLocalizedValue(Key::flags), "flags");
    EXPECT_EQ(manager->GetLocalizedValue(Key::left), "Localized text not found");
    EXPECT_TRUE(game.log.Contains("key worldTour is repeated at text 3"));
    EXPECT_TRUE(game.log.Contains(LogLevel::Error, "text 1 is skipped (localizedKey: enumeration value 176 out of range)"));
    EXPECT_TRUE(game.log.Contains(LogLevel::Error, "text 2 is skipped (value: expected a string)"));
    // The texts the file lacks are named in one warning, not left to read "Localized text not found".
    EXPECT_TRUE(game.log.Contains(LogLevel::Warning, "Language file \"Languages/translations_EN\" lacks "));
    EXPECT_TRUE(game.log.Contains(LogLevel::Warning, ", left,"));
    EXPECT_FALSE(game.log.Contains(LogLevel::Warning, "worldTour,"));
}

TEST(LocalizationFlagData, ReadsEveryFieldKeepsTheFirstEntryAndLogsWhatIsMissing)
{
    LocalizationGame game;
    // Flags and continents are given by number: 217 is EuropeanUnion28, 1 is Afghanistan and 4 is
    // Europe. Belgium's second entry and number 300 drop out, which leaves three of five. Spain
    // has none of the three lists and is still accepted, so those fields are optional.
    game.AddText("Languages/flagsData_EN", R"({"flags":[
        {"flag":18,"name":"Belgium","capitalCity":"Brussels","flagGroup":4,"capitalSharedWith":[217],"nameSharedWith":[],"otherContinents":[]},
        {"flag":0,"name":"Abkhazia","capitalCity":"Sukhumi","flagGroup":3,"capitalSharedWith":[],"nameSharedWith":[1],"otherContinents":[4]},
        {"flag":18,"name":"Belgium again","capitalCity":"","flagGroup":4},
        {"flag":300,"name":"Nowhere"},
        {"flag":171,"name":"Spain","capitalCity":"Madrid","flagGroup":4}]})");
    LocalizationManager* manager = game.Create(LocalizationManager::English);

    EXPECT_EQ(manager->FlagsData()->size(), 3u);
    std::shared_ptr<const FlagDO> belgium = manager->GetFlagData(FLAG_TYPE::Belgium);
    ASSERT_NE(belgium, nullptr);
    EXPECT_EQ(belgium->Flag(), FLAG_TYPE::Belgium);
    EXPECT_EQ(belgium->Name(), "Belgium");
    EXPECT_EQ(belgium->CapitalCity(), "Brussels");
    EXPECT_EQ(belgium->FlagGroup(), FLAG_CONTINENT::Europe);
    EXPECT_EQ(belgium->CapitalSharedWith(), std::vector<FLAG_TYPE>{FLAG_TYPE::EuropeanUnion28});
    std::shared_ptr<const FlagDO> abkhazia = manager->GetFlagData("Abkhazia");
    EXPECT_EQ(abkhazia->NameSharedWith(), std::vector<FLAG_TYPE>{FLAG_TYPE::Afghanistan});
    EXPECT_EQ(abkhazia->OtherContinents(), std::vector<FLAG_CONTINENT>{FLAG_CONTINENT::Europe});
    EXPECT_TRUE(game.log.Contains("Error Belgium 2"));
    EXPECT_TRUE(game.log.Contains(LogLevel::Error, "entry 3 is skipped"));

    // Lookup by text returns null quietly, while lookup by FLAG_TYPE also logs. The quiet one has
    // to be checked first, because the message stays in the log once it has been written.
    EXPECT_EQ(manager->GetFlagData("Italy"), nullptr);
    EXPECT_FALSE(game.log.Contains("Cant Find Data Falg in Dictionary"));
    EXPECT_EQ(manager->GetFlagData(FLAG_TYPE::Italy), nullptr);
    EXPECT_TRUE(game.log.Contains("Cant Find Data Falg in Dictionary"));

    // A missing file leaves a new, empty table; the old one stays with whoever holds it.
    auto before = manager->FlagsData();
    // Texts stay when their file cannot be read, but flag data is replaced by an empty table.
    manager->LoadFlagsData("absent_");
    EXPECT_TRUE(manager->FlagsData()->empty());
    EXPECT_EQ(before->size(), 3u);
}

TEST(LocalizationNames, MechanicLeagueMissionAndContinentNames)
{
    LocalizationGame game;
    LocalizationManager* manager = game.Create(LocalizationManager::English);
    struct DynamicCase
    {
        LEVELTYPE type;
        bool ranked;
        const char* stage;
        const char* expected;
    };
    // When ranked, the stage picks the league, for LostColor and Memory as for ComboPoints. It is
    // no scale with thresholds: 77 lies between 50 and 100 yet gives ligaPlatino. When not ranked,
    // the type's own text is used, so LostColor at w1s10 keeps its name, and a type without a text
    // gives the not-found string.
    const DynamicCase dynamic[] = {
        {LEVELTYPE::ComboPoints, true, "w1s10", "EN ligaCobre"},
        {LEVELTYPE::ComboPoints, true, "w1s25", "EN ligaBronce"},
        {LEVELTYPE::LostColor, true, "w1s50", "EN ligaPlata"},
        {LEVELTYPE::ComboPoints, true, "w1s100", "EN ligaOro"},
        {LEVELTYPE::Memory, true, "w1s77", "EN ligaPlatino"},
        {LEVELTYPE::LostColor, false, "w1s10", "EN LostColor"},
        {LEVELTYPE::Question, false, "w1s4", "EN Question"},
        {LEVELTYPE::Basic, false, "w1s4", "Localized text not found"},
        {LEVELTYPE::Memory, false, "w1s4", "Localized text not found"},
    };
    for (const DynamicCase& c : dynamic)
    {
        EXPECT_EQ(manager->GetDynamicName(c.type, c.ranked, c.stage), c.expected) << EnumName(c.type) << " " << c.stage;
    }
    EXPECT_EQ(manager->GetMissionName("ConoSur"), "EN ConoSur");
    EXPECT_EQ(manager->GetMissionName("Atlantis"), "Localized text not found");
    EXPECT_EQ(manager->GetContinentName(FLAG_CONTINENT::Africa), "EN Africa");
    EXPECT_EQ(manager->GetContinentName(FLAG_CONTINENT::Antartida), "EN Antartida");
    // The small files have no text for Oceania, so the enumeration's name stands in; None gives an
    // empty name.
    EXPECT_EQ(manager->GetContinentName(FLAG_CONTINENT::Oceania), "Oceania");
    EXPECT_EQ(manager->GetContinentName(FLAG_CONTINENT::None), "");
}

TEST(LocalizationNames, TheFlagsLeftAlertFollowsTheWordOrderOfTheLanguage)
{
    struct Case
    {
        const char* label;
        std::optional<int> stored;
        int device;
        const char* left;
        const char* flags;
        int count;
        const char* expected;
    };
    // English, German, French, Norwegian and Portuguese put the count first, as in 5 FLAGS LEFT;
    // Spanish, Italian, Japanese and Korean put it between the two texts, as in QUEDAN 5 BANDERAS.
    // The order follows the language in use, so 99 stored on a Spanish device gives the English
    // one.
    const Case cases[] = {
        {"English", std::nullopt, LocalizationManager::English, "left", "flags", 5, "5 FLAGS LEFT"},
        {"Spanish", Spanish, LocalizationManager::English, "quedan", "banderas", 5, "QUEDAN 5 BANDERAS"},
        {"German", std::nullopt, German, "übrig", "Flaggen", 3, "3 FLAGGEN ÜBRIG"},
        {"Italian", Italian, German, "rimaste", "bandiere", 3, "RIMASTE 3 BANDIERE"},
        {"Japanese", std::nullopt, LocalizationManager::Japanese, "残り", "枚", 5, "残り 5 枚"},
        {"Korean", LocalizationManager::Korean, Russian, "남은 깃발", "개", 1, "남은 깃발 1 개"},
        {"French", French, French, "restants", "drapeaux", 25, "25 DRAPEAUX RESTANTS"},
        {"Norwegian", Norwegian, Norwegian, "igjen", "flagg", 2, "2 FLAGG IGJEN"},
        {"Portuguese", std::nullopt, Portuguese, "restantes", "bandeiras", 10, "10 BANDEIRAS RESTANTES"},
        {"device in Russian", std::nullopt, Russian, "left", "flags", 5, "5 FLAGS LEFT"},
        {"stored 99", 99, Spanish, "left", "flags", 2, "2 FLAGS LEFT"},
    };
    for (const Case& c : cases)
    {
        LocalizationGame game;
        LocalizationManager* manager = game.Create(c.device, [&] {
            if (c.stored)
            {
                game.Store(*c.stored);
            }
        });
        // The file is named after the language just chosen, so it can be added only after Create;
        // loading alert then brings in the two words of this row.
        game.AddText("Languages/alert_" + manager->GetLanguageId(), LanguageFile({{Key::left, c.left}, {Key::flags, c.flags}}));
        manager->LoadLocalizedText("alert");
        EXPECT_EQ(manager->GetLocalizedFlagLeftAlert(c.count), c.expected) << c.label;
    }
}

TEST(LocalizationTextCase, UpperCasingKnowsEveryCasedScript)
{
    // The letter ß becomes two, so the result can have more characters than the input, and final ς
    // turns into the same Σ as σ. Comma and cedilla forms of s stay apart. After a cut-off
    // sequence the next letter is still upper-cased. The split literals keep b and B from being
    // read as further hex digits.
    const std::pair<const char*, const char*> cases[] = {
        {"übrig", "ÜBRIG"},
        {"Flaggen straße", "FLAGGEN STRASSE"},
        {"ñandú àéîõç ÿ", "ÑANDÚ ÀÉÎÕÇ Ÿ"},
        {"æøå œuvre", "ÆØÅ ŒUVRE"},
        {"română șț ş", "ROMÂNĂ ȘȚ Ş"},
        {"флаги σας", "ФЛАГИ ΣΑΣ"},
        {"残り 5 枚, 남은 깃발", "残り 5 枚, 남은 깃발"},
        {"abc 123 ¿¡«»", "ABC 123 ¿¡«»"},
        {"", ""},
        // Bytes that are not UTF-8 stay as they are.
        {"a\xff" "b\xc3", "A\xff" "B\xc3"},
        {"\xe2\x82x", "\xe2\x82X"},
    };
    for (const auto& [text, upper] : cases)
    {
        EXPECT_EQ(TextCase::ToUpper(text), upper) << text;
    }
}

TEST(LocalizationShipped, EveryLanguageLoadsWholeAndWithoutAnError)
{
    const std::pair<int, const char*> languages[] = {{LocalizationManager::English, "EN"}, {Spanish, "ES"}, {French, "FR"},
        {German, "DE"}, {Norwegian, "NO"}, {Portuguese, "PT"}, {Italian, "IT"}, {LocalizationManager::Japanese, "JP"},
        {LocalizationManager::Korean, "KO"}};
    for (const auto& [number, id] : languages)
    {
        // Reads the files in the source tree with nothing added by hand, so a text or flag left
        // out in one language fails here.
        Device device(DeviceOptions{.assetsDir = PENNAQUIL_SOURCE_DIR "/assets", .seed = 7});
        Device::Use(device);
        LogCapture log;
        log.Silence();
        device.Settings().SetInt("Language", number);
        device.BeginCreationBatch();
        auto* manager = device.CreateNode("LocalizationManager")->AddComponent<LocalizationManager>();
        device.EndCreationBatch();

        EXPECT_EQ(manager->GetLanguageId(), id);
        // One text for each key, 0 to 175, and below it one entry for each of the 229 flags.
        EXPECT_EQ(manager->LocalizedText().size(), 176u) << id;
        EXPECT_EQ(manager->FlagsData()->size(), 229u) << id;
        for (const LogEntry& entry : log.Entries())
        {
            // The fonts are added by the build, not kept in the source tree.
            if (entry.message.find("Special font") == std::string::npos)
            {
                // Relies on log levels being ordered by severity, so that a warning fails the test
                // as an error does.
                EXPECT_LT(entry.level, LogLevel::Warning) << id << ": " << entry.message;
            }
        }
        const std::string alert = manager->GetLocalizedFlagLeftAlert(5);
        EXPECT_NE(alert.find('5'), std::string::npos) << id << ": " << alert;
        EXPECT_GT(alert.size(), 5u) << id << ": " << alert;
        // The Question type at an unranked stage needs a text of its own in each language, not the
        // string returned when none is found.
        EXPECT_NE(manager->GetDynamicName(LEVELTYPE::Question, false, "w1s3"), manager->missingTextString) << id;
    }
}
}
}
