/*
 * Shows a won flag's picture and name, and closes on a tap or by its own timer, both through
 * OnContinueButtonClick. Closing calls the caller's handler, triggers the close animation and
 * works out a rating level. Level 0 destroys the popup after a short delay; a higher level hands
 * over to Rate, which may open the rating popup before it destroys this one. SetupRewardedFlag has
 * to come before the close, since the handler and the flag are taken from it.
 */
#include "game/campaign/RewardFlagPopup.h"

#include "engine/core/Device.h"
#include "engine/core/Routine.h"
#include "game/campaign/CampaignUi.h"
#include "game/data/LocalizationManager.h"
#include "game/data/StoredSettings.h"
#include "game/services/PlatformManager.h"
#include "game/stage/MiniFlagManager.h"

#include <algorithm>
#include <array>

namespace pq
{
namespace
{
bool OneOf(int language, std::initializer_list<int> languages)
{
    return std::find(languages.begin(), languages.end(), language) != languages.end();
}
}

void RewardFlagPopup::OnStart()
{
    StartRoutine(AutoClose());
}

Routine RewardFlagPopup::AutoClose()
{
    co_await Seconds(autoCloseSeconds);
    // If the player has already tapped, the close guard turns this call into nothing.
    OnContinueButtonClick();
}

void RewardFlagPopup::SetupRewardedFlag(FLAG_TYPE flagType, UIHandler handler)
{
    rewardHandler = std::move(handler);
    flag = flagType;
    if (UiImage* picture = rewardAvatar.Get())
    {
        if (const MiniFlagManager* miniFlags = MiniFlagManager::Instance())
        {
            picture->sprite = miniFlags->GetMiniFlagSprite(flagType);
        }
    }
    CampaignUi::SetLocalized(rewardedText.Get(), LOCALIZED_TEXT::flagRewardAlert);
    if (Text* name = flagNameText.Get())
    {
        const LocalizationManager* localization = LocalizationManager::Instance();
        const auto data = localization != nullptr ? localization->GetFlagData(flagType) : nullptr;
        // A flag without localised data shows its own name.
        name->text = data != nullptr ? data->Name() : std::string(EnumName(flagType));
        CampaignUi::SetSpecialFontIfNeeded(name);
    }
}

// Decides from its arguments alone. EuropeanUnion28 asks at level 3 even when the player has
// rated; the other listed flags ask only while wasRate is false. England on a device set to
// English gives 1, on a Spanish one 0; Sakha gives 2 whatever the language.
int RewardFlagPopup::RateLevelFor(FLAG_TYPE won, int systemLanguage, bool languageIncluded, bool wasRate)
{
    // These numbers have to agree with LocalizationManager's deviceLanguage, which is what the
    // close hands in.
    constexpr int english = 10;
    constexpr int french = 14;
    constexpr int german = 15;
    constexpr int italian = 21;
    constexpr int japanese = 22;
    constexpr int korean = 23;
    constexpr int norwegian = 26;
    constexpr int portuguese = 28;
    constexpr int spanish = 34;
    switch (won)
    {
    case FLAG_TYPE::EuropeanUnion28:
        return 3;
    case FLAG_TYPE::England:
        return !wasRate && OneOf(systemLanguage, {english, portuguese, french}) ? 1 : 0;
    case FLAG_TYPE::Anguila:
        return !wasRate && OneOf(systemLanguage, {korean, norwegian, german, spanish, italian, japanese}) ? 1 : 0;
    case FLAG_TYPE::HongKong:
        return !wasRate && !languageIncluded ? 1 : 0;
    case FLAG_TYPE::Sakha:
        return !wasRate ? 2 : 0;
    default:
        return 0;
    }
}

void RewardFlagPopup::OnContinueButtonClick()
{
    if (!closeGuard.Begin())
    {
        return;
    }
    // The handler may be empty, hence the test; behind the guard it runs at most once.
    if (rewardHandler)
    {
        rewardHandler();
    }
    CampaignUi::PlaySlide();
    PopupIdiom::DetachButtonsGroup(buttonsGroup.Get(), popupBgImage.Get());
    PopupIdiom::SetTrigger(GetNode(), "Close");

    const LocalizationManager* localization = LocalizationManager::Instance();
    const PlatformManager* platform = PlatformManager::Instance();
    // Missing managers have fallbacks: the language counts as English and as not included, and the
    // player as not having rated. HongKong would then ask at level 1.
    const int level = RateLevelFor(flag, localization != nullptr ? localization->deviceLanguage : LocalizationManager::English,
        localization != nullptr && localization->IsLanguageIncluded(), platform != nullptr && platform->WasRate());
    if (level == 0)
    {
        // The delay gives the close animation time to show.
        GetDevice().Destroy(&GetNode(), destroyDelay);
        return;
    }
    StartRoutine(Rate(level));
}

Routine RewardFlagPopup::Rate(int level)
{
    co_await Seconds(rateDelay);
    SettingsStore& settings = GetDevice().Settings();
    // The stored value is the highest level asked so far: after a 2, a later 1 stays silent and a
    // 3 asks again.
    if (StoredSettings::GetInt(settings, StoredSettings::Rate) < level)
    {
        StoredSettings::SetInt(settings, StoredSettings::Rate, level);
        // Placed under this popup's parent, because this popup's own node is destroyed right
        // after.
        GetDevice().Instantiate(ratePopupTemplate, GetNode().Parent());
    }
    GetDevice().Destroy(&GetNode());
}
}
