/*
 * Prepares the world selection screen from stored settings and handles its buttons. At start it
 * picks share or like buttons, fills the coin and caption texts, marks the current language and
 * may open the colour points popup; a separate coroutine adds the alerts after a delay. Stored
 * counters link this screen with the stage map: the share buttons depend on the attempt the map
 * records, and a like stored here changes when the map asks next. A language change saves the
 * choice, reloads the data and then rewrites the captions.
 */
#include "game/campaign/WorldSelectionSceneController.h"

#include "engine/core/Device.h"
#include "engine/core/Routine.h"
#include "game/campaign/CampaignUi.h"
#include "game/campaign/ColorPointsPopup.h"
#include "game/data/LocalizationManager.h"
#include "game/data/StorageManager.h"
#include "game/data/StoredSettings.h"
#include "game/data/WorldDataManager.h"
#include "game/frame/PopupIdiom.h"
#include "game/services/AnalyticsManager.h"
#include "game/services/FacebookManager.h"
#include "game/services/GameShare.h"
#include "game/services/SoundManager.h"

namespace pq
{
void WorldSelectionSceneController::OnStart()
{
    SettingsStore& settings = GetDevice().Settings();
    // The stage map stores 1 once it has made its share offer, so before that none of these
    // buttons is switched on here.
    if (CampaignUi::MessagingAppInstalled() && StoredSettings::GetInt(settings, PREFSKEYS::tryShareCount) == 1)
    {
        const StorageManager* storage = StorageManager::Instance();
        // An unshared game gets the share button with its alert. After sharing, the like button
        // takes its place while no like is stored; with a like stored, the share button returns
        // without the alert.
        if (storage != nullptr && !storage->GameShared())
        {
            SetActive(shareAlert, true);
            SetActive(shareButton, true);
        }
        else if (StoredSettings::GetInt(settings, PREFSKEYS::likeView) == 0)
        {
            SetActive(likeButton, true);
        }
        else
        {
            SetActive(shareButton, true);
        }
    }
    StartRoutine(AlertRoutine());
    UpdateCoinsUI();
    if (const LocalizationManager* localization = LocalizationManager::Instance())
    {
        SetupSelectedLanguageButton(localization->GetLanguageIdNum());
    }
    // False leaves the fonts as the scene set them, since no other language has been shown on this
    // screen yet.
    ChangeAllTextLanguages(false);
    if (StoredSettings::GetInt(settings, PREFSKEYS::colorPointsView) == 0 && CampaignUi::IsStored(CampaignUi::tourWorld, "w1s10"))
    {
        ShowColorPointsPopup();
    }
}

Routine WorldSelectionSceneController::AlertRoutine()
{
    co_await Seconds(alertDelay);
    SettingsStore& settings = GetDevice().Settings();
    // The first run only records itself and reports the install. The return skips both alerts, so
    // a new player sees them from the next start of this screen at the earliest.
    if (!StoredSettings::Has(settings, PREFSKEYS::firstOpen))
    {
        StoredSettings::SetInt(settings, PREFSKEYS::firstOpen, 1);
        if (AnalyticsManager* analytics = AnalyticsManager::Instance())
        {
            analytics->NewInstall();
        }
        co_return;
    }
    // Opening the shop from this screen or from the stage map brings the value to at least 2,
    // which ends this alert.
    if (StoredSettings::GetInt(settings, PREFSKEYS::avatarShopViewed) <= 1)
    {
        SetActive(avatarShopAlert, true);
    }
    if (!StoredSettings::Has(settings, PREFSKEYS::avatarViewed))
    {
        SetActive(avatarAlert, true);
    }
}

void WorldSelectionSceneController::UpdateCoinsUI()
{
    if (Text* text = userCoinsText.Get())
    {
        text->text = std::to_string(CampaignUi::Coins());
    }
}

// Moves the mark onto the first live button with this id. If no entry matches, the mark stays
// where it was.
void WorldSelectionSceneController::SetupSelectedLanguageButton(int languageId)
{
    Node* mark = languageMark.Get();
    for (const LanguageButton& entry : languageButtons)
    {
        const Node* button = entry.button.Get();
        if (entry.languageId == languageId && button != nullptr && mark != nullptr)
        {
            mark->rect.anchoredPosition = button->rect.anchoredPosition;
            return;
        }
    }
}

void WorldSelectionSceneController::ChangeAllTextLanguages(bool restoreDefaultFont)
{
    const LocalizationManager* localization = LocalizationManager::Instance();
    const bool special = localization != nullptr && localization->RequireBoldCharacters();
    // The table holds pointers to the handles, so each text is looked up only when its turn comes
    // and a missing one is skipped.
    const std::pair<const Handle<Text>*, LOCALIZED_TEXT> captions[] = {{&worldTourText, LOCALIZED_TEXT::worldTour},
        {&multiLocalText, LOCALIZED_TEXT::localMultiplayer}, {&multiOnlineText, LOCALIZED_TEXT::onlineMultiplayer}};
    for (const auto& [handle, key] : captions)
    {
        Text* text = handle->Get();
        if (text == nullptr)
        {
            continue;
        }
        text->text = CampaignUi::Localized(key);
        if (special)
        {
            // The special font wins over the restore. The default font is put back only after a
            // language change, to undo a special font left by the language before.
            CampaignUi::SetSpecialFontIfNeeded(text);
        }
        else if (restoreDefaultFont)
        {
            text->font = defaultFont;
        }
    }
}

void WorldSelectionSceneController::OnLanguageButtonClick(int languageId)
{
    if (SoundManager* sound = SoundManager::Instance())
    {
        sound->PlayTapLanguajeSoundFx();
    }
    LocalizationManager* localization = LocalizationManager::Instance();
    if (localization == nullptr)
    {
        return;
    }
    localization->SaveLanguage(languageId);
    // The texts must be loaded before the captions are rewritten below, or they would be filled
    // from the old language.
    localization->LoadLocalizedText("translations");
    SetupSelectedLanguageButton(languageId);
    localization->LoadFlagsData("flagsData_");
    ChangeAllTextLanguages(true);
}

void WorldSelectionSceneController::ShowColorPointsPopup()
{
    ColorPointsPopup::ShowOnce(GetDevice(), canvasPopupsParent.Get());
}

void WorldSelectionSceneController::OnAvatarButtonClick()
{
    CampaignUi::PlayTap();
    if (WorldDataManager* worlds = WorldDataManager::Instance())
    {
        worlds->SetPreviousAvatarScene(std::string(sceneName));
    }
    // The mere presence of this key stops the alert in AlertRoutine; the value itself is not read
    // there.
    StoredSettings::SetInt(GetDevice().Settings(), PREFSKEYS::avatarViewed, 1);
    SetActive(avatarAlert, false);
    CampaignUi::ShowLoading(GetDevice(), "CustomFlagScene");
}

void WorldSelectionSceneController::OnAvatarShopButtonClick()
{
    CampaignUi::PlayTap();
    if (PopupIdiom::FindOpen(GetDevice(), avatarShopTemplate) != nullptr)
    {
        return;
    }
    // Written only when the shop is not already open. The 2 fails the test in AlertRoutine, so the
    // alert stays away on later starts.
    StoredSettings::SetInt(GetDevice().Settings(), PREFSKEYS::avatarShopViewed, 2);
    SetActive(avatarShopAlert, false);
    PopupIdiom::OpenOnce(GetDevice(), avatarShopTemplate, canvasPopupsParent.Get());
}

void WorldSelectionSceneController::OnSettingsButtonClick()
{
    CampaignUi::OpenSettings(GetDevice(), canvasPopupsParent.Get());
}

void WorldSelectionSceneController::OnLeaderboardButtonClick()
{
    CampaignUi::ShowLeaderboard();
}

void WorldSelectionSceneController::OnAchievementsButtonClick()
{
    CampaignUi::ShowAchievements();
}

void WorldSelectionSceneController::OnLocalMultiButtonClick()
{
    CampaignUi::PlayTap();
    CampaignUi::ShowLoading(GetDevice(), "MultiLocalMenuScene");
}

void WorldSelectionSceneController::OnOnLineButtonClick()
{
    CampaignUi::PlayTap();
    CampaignUi::ShowLoading(GetDevice(), "MultiOnLineScene");
}

void WorldSelectionSceneController::OnChangeSceneButtonClick(std::string_view name)
{
    CampaignUi::PlayTap();
    LoadScene(name);
}

void WorldSelectionSceneController::OnFacebookButtonClick()
{
    if (FacebookManager* social = FacebookManager::Instance())
    {
        social->Login();
    }
}

void WorldSelectionSceneController::OnLikeButtonClick()
{
    if (FacebookManager* social = FacebookManager::Instance())
    {
        social->OpenFacebookPage();
    }
    // Stored even without a social manager. With 1 stored, the stage map holds its next like
    // request until w1s60 has a result.
    StoredSettings::SetInt(GetDevice().Settings(), PREFSKEYS::likeView, 1);
}

void WorldSelectionSceneController::ShareGame()
{
    // One completion at a time is bound to this screen; a second tap meanwhile shares nothing.
    if (sharing)
    {
        return;
    }
    // The handle lets a completion that arrives after the screen is gone pass without effect.
    sharing = GameShare::Share(GetDevice(), [self = Handle<WorldSelectionSceneController>(this)](bool) {
        if (WorldSelectionSceneController* live = self.Get())
        {
            live->OnShareCompleted();
        }
    });
}

void WorldSelectionSceneController::OnShareCompleted()
{
    // Released before the payment, whatever its outcome, so the player can share again.
    sharing = false;
    // Only a true result hides the alert; the share button itself stays.
    if (GameShare::PayFirstShare(OwnedAction(*this, [this] { UpdateCoinsUI(); })))
    {
        SetActive(shareAlert, false);
    }
}
}
