#pragma once

#include "engine/core/Component.h"
#include "game/data/FlagDO.h"
#include "game/data/GameEnumerations.h"
#include "game/data/LocalizationData.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace pq
{
// Localised flag data by FLAG_TYPE name. Each reload makes a new table, so a table or a record
// handed out earlier stays valid and unchanged.
using FlagDataTable = std::map<std::string, std::shared_ptr<const FlagDO>, std::less<>>;

// The game's single source of visible text: it picks one of nine languages (the stored choice,
// else the device's), loads that language's texts and flag data, and the special font that
// Japanese and Korean need. A persistent manager: the first one registers and survives scene
// changes, a later copy removes its node. Lookups never fail: a missing text has a fixed answer.
class LocalizationManager : public Component
{
public:
    // The device language when it is none of the nine.
    static constexpr int OtherLanguage = -1;
    static constexpr int English = 10;
    static constexpr int Japanese = 22;
    static constexpr int Korean = 23;

    static LocalizationManager* Instance();
    // The language number of a locale name such as "pt_BR.UTF-8", or OtherLanguage.
    static int LanguageFromLocale(std::string_view locale);
    // The language of the process environment (LC_ALL, LC_MESSAGES, LANG).
    static int LanguageFromEnvironment();

    void OnCreate() override;

    // Language choice. The language in use is the stored "Language" number when one is stored,
    // else the device's; a number that is none of the nine means English.
    std::string GetLanguageId() const;
    int GetLanguageIdNum() const;
    bool IsLanguageIncluded() const;
    void SaveLanguage(int number);
    bool RequireBoldCharacters() const;

    // Loading; a file that is missing or unreadable is logged and the texts stay as they were.
    void LoadLocalizedText(std::string_view fileName);
    // Always makes a new table, which stays empty when the file cannot be read.
    void LoadFlagsData(std::string_view prefix);

    // Lookups.
    const std::map<LOCALIZED_TEXT, std::string>& LocalizedText() const { return localizedText; }
    std::string GetLocalizedValue(LOCALIZED_TEXT key) const;
    std::shared_ptr<const FlagDataTable> FlagsData() const { return flagsDataDict; }
    std::shared_ptr<const FlagDO> GetFlagData(std::string_view flagName) const;
    std::shared_ptr<const FlagDO> GetFlagData(FLAG_TYPE flag) const;
    std::string GetContinentName(FLAG_CONTINENT continent) const;
    std::string GetDynamicName(LEVELTYPE levelType, bool ranked, std::string_view stageId) const;
    std::string GetMissionName(std::string_view missionId) const;
    std::string GetLocalizedFlagLeftAlert(int flagsLeft) const;

    // The device's system language as a language number; whoever builds the manager may set it
    // from the platform before creation.
    int deviceLanguage = LanguageFromEnvironment();
    const std::string missingTextString = "Localized text not found";
    // The font resource the screens give their texts while RequireBoldCharacters holds; empty
    // until a load needs it.
    std::string specialFont;

private:
    // The text of the key named like a value of another enumeration, if there is such a key.
    std::optional<std::string> TextNamed(std::string_view keyName) const;

    std::map<LOCALIZED_TEXT, std::string> localizedText;
    std::shared_ptr<const FlagDataTable> flagsDataDict = std::make_shared<const FlagDataTable>();
};
}
