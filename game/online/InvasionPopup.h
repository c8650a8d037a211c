#pragma once

#include "engine/core/Component.h"
#include "game/data/CustomFlagDO.h"
#include "game/frame/UIHandler.h"

#include <string_view>

namespace pq
{
class CountDownUI;
class PlayerAvatarUI;

// The stage map's notice that another player has been met: the opponent's avatar and a
// count-down, after which its handler takes both players into the match. The scene change
// removes it.
class InvasionPopup : public Component
{
public:
    static constexpr std::string_view templateName = "InvasionPopup";

    Handle<PlayerAvatarUI> oponentAvatarUI;
    Handle<CountDownUI> countDownUI;

    void SetupPopup(UIHandler handler, const CustomFlagDO& customFlag);
    void OnStart() override;

private:
    Routine ClosePopupRoutine();

    UIHandler handler;
};
}
