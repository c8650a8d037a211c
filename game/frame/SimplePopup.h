#pragma once

#include "engine/core/Component.h"
#include "game/frame/PopupIdiom.h"
#include "game/frame/UIHandler.h"

namespace pq
{
// A closable popup that tells its opener when it closes (the about and licence popups, the
// collection's help). Its close button runs the handler once, sets "Close" and destroys the popup
// a second later; taps during that second do nothing.
class SimplePopup : public Component
{
public:
    static constexpr double closeDelay = 1.0;

    Handle<Node> buttonsGroup;
    Handle<Node> popupBgImage;

    void SetupPopup(UIHandler handler) { uiHandler = std::move(handler); }
    void OnCloseButtonClick();
    bool Closing() const { return closeGuard.Closing(); }

private:
    UIHandler uiHandler;
    PopupCloseGuard closeGuard;
};
}
