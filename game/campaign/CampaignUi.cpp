/*
 * Gives the campaign screens static helpers for sounds, texts, progress tests and popups. They
 * hold no state: those that need a manager look it up at the call and, when it is absent, do
 * nothing or return a plain fallback such as 0 coins, false or the key's enum name. A screen can
 * therefore run with some managers not created, but gets no sign that one was missing.
 */
#include "game/campaign/CampaignUi.h"

#include "engine/core/Device.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"
#include "game/data/LocalizationManager.h"
#include "game/data/StorageManager.h"
#include "game/data/TextCase.h"
#include "game/data/WorldDataManager.h"
#include "game/frame/LoadingPopup.h"
#include "game/frame/PopupIdiom.h"
#include "game/frame/SettingsPopup.h"
#include "game/services/AchievementsManager.h"
#include "game/services/FacebookManager.h"
#include "game/services/LeaderboardManager.h"
#include "game/services/SoundManager.h"
#include "game/stage/MiniFlagManager.h"

namespace pq
{
namespace
{
constexpr Color unknownFlagColor{246, 196, 70, 255};
}

void CampaignUi::PlayTap()
{
    if (SoundManager* sound = SoundManager::Instance())
    {
        sound->PlayTapButtonSoundFx();
    }
}

void CampaignUi::PlaySlide()
{
    if (SoundManager* sound = SoundManager::Instance())
    {
        sound->PlaySlideSoundFx();
    }
}

std::string CampaignUi::Localized(LOCALIZED_TEXT key)
{
    const LocalizationManager* localization = LocalizationManager::Instance();
    return localization != nullptr ? localization->GetLocalizedValue(key) : std::string(EnumName(key));
}

// Leaves the font alone unless the language requires bold characters and a special font is named,
// so an empty font name is not written into the text.
void CampaignUi::SetSpecialFontIfNeeded(Text* text)
{
    const LocalizationManager* localization = LocalizationManager::Instance();
    if (text != nullptr && localization != nullptr && localization->RequireBoldCharacters() && !localization->specialFont.empty())
    {
        text->font = localization->specialFont;
    }
}

void CampaignUi::SetLocalized(Text* text, LOCALIZED_TEXT key, bool upperCase)
{
    if (text == nullptr)
    {
        return;
    }
    const std::string value = Localized(key);
    text->text = upperCase ? TextCase::ToUpper(value) : value;
    SetSpecialFontIfNeeded(text);
}

int CampaignUi::Coins()
{
    const StorageManager* storage = StorageManager::Instance();
    return storage != nullptr ? storage->ItemStorage().Coins() : 0;
}

bool CampaignUi::HasWorldProgress(std::string_view worldId)
{
    const StorageManager* storage = StorageManager::Instance();
    return storage != nullptr && storage->WorldStorage().Contains(worldId);
}

bool CampaignUi::IsStored(std::string_view worldId, std::string_view stageId)
{
    const StorageManager* storage = StorageManager::Instance();
    if (storage == nullptr)
    {
        return false;
    }
    // Find gives null for a world with no stored progress, which answers false for each of its
    // stages.
    const auto* world = storage->WorldStorage().Find(worldId);
    return world != nullptr && world->Contains(stageId);
}

// Falls back to tourWorld, "w1", when there is no world data manager.
std::string CampaignUi::CurrentWorld()
{
    const WorldDataManager* worlds = WorldDataManager::Instance();
    return worlds != nullptr ? worlds->CurrentWorldId() : std::string(tourWorld);
}

bool CampaignUi::MessagingAppInstalled()
{
    const FacebookManager* social = FacebookManager::Instance();
    return social != nullptr && social->IsAppInstalled(std::string(messagingApp));
}

Node* CampaignUi::AddMiniFlag(Node& group, std::string_view miniFlagTemplate, const std::shared_ptr<const Image>& sprite)
{
    Node* flag = group.GetDevice().Instantiate(miniFlagTemplate, &group);
    auto* image = flag != nullptr ? flag->GetComponent<UiImage>() : nullptr;
    // A node without an image is still returned, with neither picture nor tint; the result is null
    // when nothing was instantiated.
    if (image == nullptr)
    {
        return flag;
    }
    image->sprite = sprite;
    const MiniFlagManager* miniFlags = MiniFlagManager::Instance();
    // Compares the shared pointers, so the tint goes to the very image the manager holds and not
    // to an equal copy. The null test keeps a missing picture from matching an unknownFlagSprite
    // that is null as well.
    if (miniFlags != nullptr && sprite != nullptr && sprite == miniFlags->unknownFlagSprite)
    {
        image->color = unknownFlagColor;
    }
    return flag;
}

// The tap sounds even when OpenOnce finds the settings already open.
void CampaignUi::OpenSettings(Device& device, Node* parent)
{
    PlayTap();
    PopupIdiom::OpenOnce(device, SettingsPopup::templateName, parent);
}

void CampaignUi::ShowLeaderboard()
{
    PlayTap();
    if (LeaderboardManager* boards = LeaderboardManager::Instance())
    {
        boards->ShowLeaderboard();
    }
}

void CampaignUi::ShowAchievements()
{
    PlayTap();
    if (AchievementsManager* achievements = AchievementsManager::Instance())
    {
        achievements->ShowAchievements();
    }
}

void CampaignUi::ShowLoading(Device& device, std::string_view sceneName)
{
    LoadingPopup::RequestTransition(device, sceneName);
}

// Has no guard against a second call, so the caller takes its PopupCloseGuard first, as
// ColorPointsPopup does.
void CampaignUi::ClosePopup(Node& popup, Node* buttonsGroup, Node* popupBgImage, double destroyDelay)
{
    PopupIdiom::DetachButtonsGroup(buttonsGroup, popupBgImage);
    PopupIdiom::CloseAndDestroy(popup, destroyDelay);
}
}
