#pragma once

#include "engine/core/Component.h"
#include "game/frame/PopupIdiom.h"

namespace pq
{
class Flag;
class PlayerAvatarUI;
class Text;

// Asks whether the page painted in the avatar editor becomes the new avatar, showing it as
// painted so far. Completeness is judged again at the tap: Continue on a complete flag saves it
// and leaves; on an incomplete one it leaves without saving. Close leaves without saving a
// complete flag, and goes back to the editor from an incomplete one. Each button acts once.
class ChangeAvatarPopup : public Component
{
public:
    static constexpr double leaveDelay = 0.25;
    static constexpr double destroyDelay = 0.6;

    Handle<Node> popupBgImage;
    Handle<Node> buttonsGroup;
    Handle<Text> titleText;
    Handle<Text> changeFlagText;
    Handle<Text> flagIncompleteText;
    Handle<Node> changeIcon;
    Handle<Node> incompleteIcon;
    Handle<PlayerAvatarUI> newPlayerAvatar;
    Handle<Flag> targetFlag;

    void OnStart() override;
    void SetupPopup(Flag* newFlag);
    void OnContinueButtonClick();
    void OnCloseButtonClick();
    void CloseAndExit();

private:
    bool TargetComplete() const;
    void CloseAndLeave();
    void CloseAndStay();
    Routine ShowLoadingWithDelay();

    PopupCloseGuard closeGuard;
};
}
