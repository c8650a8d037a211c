#pragma once

#include "engine/assets/Image.h"
#include "game/data/LocalizationData.h"

#include <memory>

#include <string>
#include <string_view>

namespace pq
{
class Device;
class Node;
class Text;

// What the campaign screens share: their clips, their localised texts in the special font when
// the language needs it, the progress tests of the campaign world, and their scene changes.
class CampaignUi
{
public:
    // The world the home screen and the visit routine test progress in.
    static constexpr std::string_view tourWorld = "w1";
    static constexpr std::string_view messagingApp = "com.whatsapp";

    static void PlayTap();
    static void PlaySlide();
    // The text of the key, in the special font when the language needs it.
    static void SetLocalized(Text* text, LOCALIZED_TEXT key, bool upperCase = false);
    static void SetSpecialFontIfNeeded(Text* text);
    static std::string Localized(LOCALIZED_TEXT key);
    static int Coins();
    static bool HasWorldProgress(std::string_view worldId);
    // The world has stored progress and the stage a stored result in it.
    static bool IsStored(std::string_view worldId, std::string_view stageId);
    static std::string CurrentWorld();
    // The messaging app, asked through the social-network manager; false without one.
    static bool MessagingAppInstalled();
    // A small flag from the template under the group showing the picture; the question mark of
    // unseen flags is drawn in gold.
    static Node* AddMiniFlag(Node& group, std::string_view miniFlagTemplate, const std::shared_ptr<const Image>& sprite);
    // The buttons both campaign screens have, each with the tap sound.
    static void OpenSettings(Device& device, Node* parent);
    static void ShowLeaderboard();
    static void ShowAchievements();
    // Through the loading overlay, unless one is already changing the scene.
    static void ShowLoading(Device& device, std::string_view sceneName);
    // The popup's buttons go inert, the group follows the background out, "Close" is set and
    // the popup is destroyed after the delay.
    static void ClosePopup(Node& popup, Node* buttonsGroup, Node* popupBgImage, double destroyDelay);
};
}
