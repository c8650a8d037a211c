#pragma once

#include "engine/core/Component.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"
#include "game/data/GameEnumerations.h"
#include "game/frame/PopupIdiom.h"
#include "game/frame/UIHandler.h"

#include <string_view>

namespace pq
{
// Announces a flag that has just joined the player's collection; it closes itself after a few
// seconds and, for a few flags, asks for a store rating on its way out.
class RewardFlagPopup : public Component
{
public:
    static constexpr std::string_view templateName = "RewardFlagPopup";
    static constexpr double autoCloseSeconds = 3.8;
    static constexpr double rateDelay = 0.4;
    static constexpr double destroyDelay = 0.25;

    Handle<Node> buttonsGroup;
    Handle<Node> popupBgImage;
    // Where the won flag is drawn: its coloured small flag until the avatar view draws it.
    Handle<UiImage> rewardAvatar;
    Handle<Text> rewardedText;
    Handle<Text> flagNameText;
    FLAG_TYPE flag = FLAG_TYPE::Greenland;
    std::string ratePopupTemplate = "RatePopup";

    void OnStart() override;
    void SetupRewardedFlag(FLAG_TYPE flagType, UIHandler handler);
    void OnContinueButtonClick();

    // The rating level the flag asks for on this device, or 0 when it asks for none.
    static int RateLevelFor(FLAG_TYPE flag, int systemLanguage, bool languageIncluded, bool wasRate);

private:
    Routine AutoClose();
    Routine Rate(int level);

    UIHandler rewardHandler;
    PopupCloseGuard closeGuard;
};
}
