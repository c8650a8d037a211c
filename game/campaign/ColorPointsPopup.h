#pragma once

#include "engine/core/Component.h"
#include "engine/ui/Text.h"
#include "game/frame/PopupIdiom.h"

#include <string_view>

namespace pq
{
// The small popup that explains colour points; the home screen and the stage map open it once.
class ColorPointsPopup : public Component
{
public:
    static constexpr std::string_view templateName = "ColorPointsPopup";
    static constexpr double destroyDelay = 0.5;

    Handle<Node> buttonsGroup;
    Handle<Node> popupBgImage;
    Handle<Text> popupTitleText;
    Handle<Text> descriptionText;

    void OnStart() override;
    void OnCloseButtonClick();

    // Opens it under the parent unless one is open, and stores that it was shown.
    static void ShowOnce(Device& device, Node* parent);

private:
    PopupCloseGuard closeGuard;
};
}
