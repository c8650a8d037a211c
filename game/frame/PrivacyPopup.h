#pragma once

#include "engine/core/Component.h"
#include "game/frame/PopupIdiom.h"

#include <string>

namespace pq
{
// The consent popup of the first launch. It holds the start-up until the player accepts the
// terms and the privacy policy: accepting stores "privacyPolicy" at once, releases the first
// scene's routine and closes the popup; the two links open the documents; the back key quits.
class PrivacyPopup : public Component
{
public:
    static constexpr double closeDelay = 0.5;

    std::string termsLink;
    std::string privacyLink;
    Handle<Node> buttonsGroup;
    Handle<Node> popupBgImage;

    void OnTermsButtonClick();
    void OnPrivacyButtonClick();
    void OnContinueButtonClick();
    void OnFrame() override;

private:
    PopupCloseGuard closeGuard;
};
}
