/*
 * Turns a language number into the texts, flag records and font of that language, and answers
 * lookups from what was loaded. Creation registers the manager, then runs the two loaders, whose
 * paths end in the id that GetLanguageId gives at that moment. The id comes from the stored
 * number, else from deviceLanguage, with the English row as fallback. Saving another number
 * changes the id at once, but the loaded texts and flag data stay those of the earlier language
 * until both loaders run again. Lookups read only the loaded maps and answer a miss with a fixed
 * text, a null record or the key's own name.
 */
#include "game/data/LocalizationManager.h"

#include "engine/core/Device.h"
#include "engine/core/Log.h"
#include "engine/core/Manager.h"
#include "game/data/StoredSettings.h"
#include "game/data/TextCase.h"

#include <algorithm>
#include <array>
#include <cstdlib>

namespace pq
{
namespace
{
// One row per supported language. The stored setting and the device language are matched by
// number, and id becomes the ending of the resource paths.
struct Language
{
    int number;
    std::string_view id;
    // The language part of a locale name.
    std::string_view locale;
    // Whether the flags-left alert puts the word for "left" first.
    bool leftFirst;
};

// English must stay first, because LanguageOrEnglish falls back to element 0. The numbers are also
// what SaveLanguage stores, so changing one would turn choices already saved into unknown ones,
// which read as English.
constexpr std::array<Language, 9> languages = {{
    {10, "EN", "en", false},
    {34, "ES", "es", true},
    {14, "FR", "fr", false},
    {15, "DE", "de", false},
    {26, "NO", "no", false},
    {28, "PT", "pt", false},
    {21, "IT", "it", true},
    {22, "JP", "ja", true},
    {23, "KO", "ko", true},
}};

// The result points into the constant table and stays valid for the whole run; null means that no
// row has the number.
const Language* FindLanguage(int number)
{
    auto found = std::find_if(languages.begin(), languages.end(), [number](const Language& l) { return l.number == number; });
    return found == languages.end() ? nullptr : &*found;
}

const Language& LanguageOrEnglish(int number)
{
    const Language* language = FindLanguage(number);
    return language == nullptr ? languages[0] : *language;
}

const char* defaultFont = "Fonts/Default";
}

LocalizationManager* LocalizationManager::Instance()
{
    return CurrentInstance<LocalizationManager>();
}

// Cuts the name at the first separator and looks for the rest in the table, case included.
// "pt_BR.UTF-8" is cut to "pt" and gives 28, while "C" matches no row and gives OtherLanguage.
int LocalizationManager::LanguageFromLocale(std::string_view locale)
{
    // Without a separator find_first_of gives npos, and substr then keeps the whole name, so a
    // bare "ja" works too.
    const std::string_view code = locale.substr(0, locale.find_first_of("_.@-"));
    // Norwegian Bokmål and Nynorsk have locale names of their own.
    if (code == "nb" || code == "nn")
    {
        return 26;
    }
    for (const Language& language : languages)
    {
        if (code == language.locale)
        {
            return language.number;
        }
    }
    return OtherLanguage;
}

int LocalizationManager::LanguageFromEnvironment()
{
    // The first variable that is set and not empty decides, even if its language is none of the
    // nine: LC_ALL=pl_PL with LANG=es_ES gives OtherLanguage, not Spanish.
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"})
    {
        const char* value = std::getenv(variable);
        if (value != nullptr && *value != '\0')
        {
            return LanguageFromLocale(value);
        }
    }
    return OtherLanguage;
}

void LocalizationManager::OnCreate()
{
    if (!RegisterManager(*this))
    {
        return;
    }
    // The text loader adds the underscore itself, while the flag prefix already ends in one. For
    // Spanish the paths are "Languages/translations_ES" and "Languages/flagsData_ES".
    LoadLocalizedText("translations");
    LoadFlagsData("flagsData_");
}

std::string LocalizationManager::GetLanguageId() const
{
    return std::string(LanguageOrEnglish(GetLanguageIdNum()).id);
}

// A stored number outranks the device's even when no row has it: a stored 99 gives 10, whatever
// deviceLanguage holds.
int LocalizationManager::GetLanguageIdNum() const
{
    const SettingsStore& settings = GetDevice().Settings();
    const int chosen = StoredSettings::Has(settings, StoredSettings::Language)
        ? StoredSettings::GetInt(settings, StoredSettings::Language)
        : deviceLanguage;
    return LanguageOrEnglish(chosen).number;
}

// Asks about the device's language, not the one in use, so a stored choice does not change the
// answer.
bool LocalizationManager::IsLanguageIncluded() const
{
    return FindLanguage(deviceLanguage) != nullptr;
}

// Takes any number, since GetLanguageIdNum maps an unknown one to English when it reads the
// setting back. Nothing is reloaded here.
void LocalizationManager::SaveLanguage(int number)
{
    StoredSettings::SetInt(GetDevice().Settings(), StoredSettings::Language, number);
}

bool LocalizationManager::RequireBoldCharacters() const
{
    const int language = GetLanguageIdNum();
    return language == Japanese || language == Korean;
}

// Builds the new texts in a local map and moves them in at the very end, so each early return
// leaves the previous texts whole. The special font is settled before the file is read and so
// changes even when the texts do not.
void LocalizationManager::LoadLocalizedText(std::string_view fileName)
{
    Resources& resources = GetDevice().GetResources();
    const std::string id = GetLanguageId();
    const std::string path = "Languages/" + std::string(fileName) + "_" + id;
    // Other languages leave specialFont alone, so a name from an earlier Japanese load can remain
    // in it; RequireBoldCharacters tells whether it applies.
    if (RequireBoldCharacters())
    {
        const std::string font = "Fonts/" + id;
        if (resources.FontPath(font))
        {
            specialFont = font;
        }
        else
        {
            Log::Warning("Special font \"", font, "\" is missing; texts use \"", defaultFont, "\"");
            specialFont = defaultFont;
        }
    }
    const std::optional<std::string> text = resources.LoadText(path);
    if (!text)
    {
        Log::Error("Language file \"", path, "\" is missing; the texts stay as they were");
        return;
    }
    // A text that does not parse becomes a default Json value and so ends in the same error branch
    // as one of the wrong shape.
    const json::Json tree = json::ParseOutsideText(*text).value_or(json::Json());
    const auto items = tree.is_object() ? tree.find("items") : tree.end();
    // The order of the tests matters: items may be dereferenced only once it is known not to be
    // the end.
    if (!tree.is_object() || items == tree.end() || !items->is_array())
    {
        Log::Error("Language file \"", path, "\" is not a list of texts; the texts stay as they were");
        return;
    }
    std::map<LOCALIZED_TEXT, std::string> loaded;
    for (size_t i = 0; i < items->size(); ++i)
    {
        LocalizationItem item;
        std::string error;
        if (!json::FromJsonValue((*items)[i], item, error))
        {
            Log::Error("Language file \"", path, "\": text ", i, " is skipped (", error, ")");
            continue;
        }
        // emplace leaves a key that is already there alone, so the first of two entries wins. The
        // value may have been moved from by then, which is why the warning uses only the key.
        if (!loaded.emplace(item.localizedKey, std::move(item.value)).second)
        {
            Log::Warning("Language file \"", path, "\": key ", EnumName(item.localizedKey),
                " is repeated at text ", i, "; the first text stays");
        }
    }
    // Every text the file lacks would read "Localized text not found": name them all, once.
    std::string missing;
    int missingCount = 0;
    // The cast counts on the values of LOCALIZED_TEXT running from 0 to EnumSize - 1 without gaps.
    for (int i = 0; i < EnumSize<LOCALIZED_TEXT>(); ++i)
    {
        const auto key = static_cast<LOCALIZED_TEXT>(i);
        if (!loaded.contains(key))
        {
            // The counter is compared before it goes up, so the first name gets no separator and
            // later ones get a comma.
            missing += (missingCount++ == 0 ? "" : ", ") + std::string(EnumName(key));
        }
    }
    if (missingCount > 0)
    {
        Log::Warning("Language file \"", path, "\" lacks ", missingCount, " texts: ", missing);
    }
    localizedText = std::move(loaded);
}

void LocalizationManager::LoadFlagsData(std::string_view prefix)
{
    auto table = std::make_shared<FlagDataTable>();
    // The table is published while still empty and then filled through the non-const pointer. Both
    // early returns below therefore leave an empty table instead of another language's flags.
    flagsDataDict = table;
    const std::string path = "Languages/" + std::string(prefix) + GetLanguageId();
    const std::optional<std::string> text = GetDevice().GetResources().LoadText(path);
    if (!text)
    {
        Log::Error("Flag data file \"", path, "\" is missing; no flag has data");
        return;
    }
    const json::Json tree = json::ParseOutsideText(*text).value_or(json::Json());
    const auto flags = tree.is_object() ? tree.find("flags") : tree.end();
    if (!tree.is_object() || flags == tree.end() || !flags->is_array())
    {
        Log::Error("Flag data file \"", path, "\" is not a list of flags; no flag has data");
        return;
    }
    for (size_t i = 0; i < flags->size(); ++i)
    {
        auto entry = std::make_shared<FlagDO>();
        std::string error;
        if (!json::FromJsonValue((*flags)[i], *entry, error))
        {
            Log::Error("Flag data file \"", path, "\": entry ", i, " is skipped (", error, ")");
            continue;
        }
        std::string name(EnumName(entry->flag));
        // The first entry for a flag stays. The name is tested and logged before it is moved into
        // the table.
        if (table->contains(name))
        {
            Log::Warning("Error ", name, " ", i);
            continue;
        }
        table->emplace(std::move(name), std::move(entry));
    }
}

std::string LocalizationManager::GetLocalizedValue(LOCALIZED_TEXT key) const
{
    auto found = localizedText.find(key);
    return found == localizedText.end() ? missingTextString : found->second;
}

std::shared_ptr<const FlagDO> LocalizationManager::GetFlagData(std::string_view flagName) const
{
    // The table compares with std::less<>, so the view is looked up without building a string.
    auto found = flagsDataDict->find(flagName);
    return found == flagsDataDict->end() ? nullptr : found->second;
}

// Goes through the enumeration name because the table is keyed by text, and logs a miss, which the
// overload by name does not.
std::shared_ptr<const FlagDO> LocalizationManager::GetFlagData(FLAG_TYPE flag) const
{
    std::shared_ptr<const FlagDO> data = GetFlagData(EnumName(flag));
    if (data == nullptr)
    {
        Log::Warning("Cant Find Data Falg in Dictionary");
    }
    return data;
}

// An empty result means that no key has this name. A key that exists but has no loaded text still
// gives a value, missingTextString, so the warnings of GetDynamicName and GetMissionName do not
// appear for it.
std::optional<std::string> LocalizationManager::TextNamed(std::string_view keyName) const
{
    const std::optional<LOCALIZED_TEXT> key = EnumFromName<LOCALIZED_TEXT>(keyName);
    if (!key)
    {
        return std::nullopt;
    }
    return GetLocalizedValue(*key);
}

// Searches the map itself, because TextNamed would answer missingTextString for a key without
// text, where the enumeration name is wanted here.
std::string LocalizationManager::GetContinentName(FLAG_CONTINENT continent) const
{
    if (continent == FLAG_CONTINENT::None)
    {
        return "";
    }
    const std::string_view name = EnumName(continent);
    const std::optional<LOCALIZED_TEXT> key = EnumFromName<LOCALIZED_TEXT>(name);
    auto found = key ? localizedText.find(*key) : localizedText.end();
    return found == localizedText.end() ? std::string(name) : found->second;
}

// A ranked stage is named by its league alone and levelType is ignored. Platinum covers the ids
// not tested below: "w1s25" gives ligaBronce, "w1s200" gives ligaPlatino.
std::string LocalizationManager::GetDynamicName(LEVELTYPE levelType, bool ranked, std::string_view stageId) const
{
    if (ranked)
    {
        LOCALIZED_TEXT league = LOCALIZED_TEXT::ligaPlatino;
        if (stageId == "w1s10")
        {
            league = LOCALIZED_TEXT::ligaCobre;
        }
        else if (stageId == "w1s25")
        {
            league = LOCALIZED_TEXT::ligaBronce;
        }
        else if (stageId == "w1s50")
        {
            league = LOCALIZED_TEXT::ligaPlata;
        }
        else if (stageId == "w1s100")
        {
            league = LOCALIZED_TEXT::ligaOro;
        }
        return GetLocalizedValue(league);
    }
    if (std::optional<std::string> text = TextNamed(EnumName(levelType)))
    {
        return *text;
    }
    Log::Warning("Level type ", EnumName(levelType), " has no text of its name");
    return missingTextString;
}

std::string LocalizationManager::GetMissionName(std::string_view missionId) const
{
    if (std::optional<std::string> text = TextNamed(missionId))
    {
        return *text;
    }
    Log::Warning("Mission ", missionId, " has no text of its name");
    return missingTextString;
}

// With 3 flags left, a leftFirst language reads left text, 3, flags text; the others read 3, flags
// text, left text.
std::string LocalizationManager::GetLocalizedFlagLeftAlert(int flagsLeft) const
{
    const std::string left = TextCase::ToUpper(GetLocalizedValue(LOCALIZED_TEXT::left));
    const std::string flags = TextCase::ToUpper(GetLocalizedValue(LOCALIZED_TEXT::flags));
    const std::string count = std::to_string(flagsLeft);
    // A language outside the nine reads the English texts, so it takes the English word order.
    if (LanguageOrEnglish(GetLanguageIdNum()).leftFirst)
    {
        return left + " " + count + " " + flags;
    }
    return count + " " + flags + " " + left;
}
}
