#pragma once

#include "engine/core/Component.h"
#include "game/data/CustomFlagDO.h"
#include "game/data/GameEnumerations.h"

#include <cstdint>
#include <string_view>

namespace pq
{
class Flag;

// Draws one avatar flag as a child of its node: the player's own saved avatar at its start when
// `mainFlag` is on, or whatever a caller hands over (a custom flag, a flag being painted, a flag
// type in its true colours). The drawing is a "Flags/" template without its animator and with its
// colliders off, so it neither plays stage clips nor takes touches. A new call replaces the
// earlier drawing.
class PlayerAvatarUI : public Component
{
public:
    static constexpr std::string_view templateName = "Avatar/PlayerAvatar";
    // The drawing's size when it is not drawn at the template's own size.
    static constexpr float smallWidth = 150;
    static constexpr float smallHeight = 100;
    static constexpr float bigScale = 0.9f;

    bool bigSize = false;
    bool mainFlag = true;

    void OnStart() override;

    // The flag in its painted colours; regions not painted yet stay grey.
    void SetupAvatar(const Flag& flag);
    void SetupAvatar(FLAG_TYPE flag);
    void SetupAvatar(const CustomFlagDO& customFlag);
    // The other player's avatar text: checked first, and when refused (logged) the widget keeps
    // what it showed.
    bool SetupAvatarFromText(std::string_view text);

    // The current drawing, or null.
    Flag* Drawing() const;

private:
    Flag* CreateDrawing(int64_t flagType);

    Handle<Flag> drawing;
};
}
