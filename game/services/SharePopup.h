#pragma once

#include "game/services/OwnedAction.h"
#include "game/services/PromptPopup.h"

namespace pq
{
class Text;

// Asks the player to share the game to the messaging app; the first completed share of the
// save pays 4 coins. Its opener sets the two handlers. After the first tap the share button is
// inert until the share completes, and the completion closes the popup; a completion that comes
// after the popup has gone is dropped.
class SharePopup : public PromptPopup
{
public:
    Handle<Text> popupName;
    Handle<Text> shareAlert1;
    Handle<Text> shareAlert2;

    const OwnedAction& SceneUIHandler() const { return sceneUIHandler; }
    void SetSceneUIHandler(OwnedAction handler) { sceneUIHandler = std::move(handler); }
    const OwnedAction& OnCloseHandler() const { return onCloseUIHandler; }
    void SetOnCloseHandler(OwnedAction handler) { onCloseUIHandler = std::move(handler); }

    void OnStart() override;
    void OnShareButtonClick();
    void OnCloseButtonClick();
    void OnShareCompleted(bool result);
    bool Sharing() const { return sharing; }

private:
    OwnedAction sceneUIHandler;
    OwnedAction onCloseUIHandler;
    bool sharing = false;
};
}
