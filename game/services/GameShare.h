#pragma once

#include "game/services/OwnedAction.h"

#include <functional>
#include <string>

namespace pq
{
class Device;

// The share of the game to the messaging app, as the share popup and the share buttons of the
// home screen and the stage map run it, and the one-time reward of its first completion.
class GameShare
{
public:
    static constexpr const char* targetApp = "com.whatsapp";
    static constexpr const char* subject = "Pennaquil";
    static constexpr const char* bannerImage = "Banners/ZukAndroid";

    // The web address of the game's page on the application store.
    static std::string StoreWebLink();
    // Clears the share function's working folder, then shares the banner (or the text alone
    // when the banner is missing). The completion runs on the main loop, once, whatever the
    // result; false when there is no share service (nothing will complete).
    static bool Share(Device& device, std::function<void(bool shared)> completed);
    // On the first completed share of the save: 4 coins, the coin-drop clip, the share event and
    // the opener's refresh. Later completions change nothing. True when it paid.
    static bool PayFirstShare(const OwnedAction& sceneUIHandler);
};
}
