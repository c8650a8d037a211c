#pragma once

#include "engine/core/Component.h"

namespace pq
{
class Button;
class Text;

namespace platform
{
class GameServices;
enum class GameServicesScreen;
}

// The game services' own screen on this machine: an overlay that lists the player's
// achievements or best scores, as the service knows them, until its close button is tapped.
class GameServicesScreen : public Component
{
public:
    Handle<Text> titleText;
    Handle<Text> listText;
    Handle<Button> closeButton;

    void OnCreate() override;
    void Show(platform::GameServicesScreen screen, const platform::GameServices& services);
    void OnCloseButtonClick();
};
}
