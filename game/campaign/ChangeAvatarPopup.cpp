/*
 * Shows the painted flag with the text and icon that fit its state, then carries out the player's
 * answer. SetupPopup has to be called after creation to hand over the flag. The two button
 * handlers sort the answer into leaving or staying, and each path takes closeGuard once before
 * CloseAndLeave or CloseAndStay, which do not test it themselves. Saving and the scene change are
 * done by CustomFlagSceneController, looked up when needed.
 */
#include "game/campaign/ChangeAvatarPopup.h"

#include "engine/core/Device.h"
#include "engine/ui/Text.h"
#include "game/campaign/AvatarTexts.h"
#include "game/campaign/CustomFlagSceneController.h"
#include "game/campaign/PlayerAvatarUI.h"
#include "game/frame/FrameServices.h"
#include "game/stage/Flag.h"

namespace pq
{
void ChangeAvatarPopup::OnStart()
{
    AvatarTexts::Write(titleText.Get(), LOCALIZED_TEXT::avatarChangePopup);
    AvatarTexts::Write(changeFlagText.Get(), LOCALIZED_TEXT::changeAvatarAlert1);
    AvatarTexts::Write(flagIncompleteText.Get(), LOCALIZED_TEXT::changeAvatarAlert2);
}

// A flag that is gone counts as incomplete, so Continue then leaves without saving and Close goes
// back to the editor.
bool ChangeAvatarPopup::TargetComplete() const
{
    const Flag* flag = targetFlag.Get();
    return flag != nullptr && flag->AllColorsColored();
}

void ChangeAvatarPopup::SetupPopup(Flag* newFlag)
{
    targetFlag = newFlag;
    const bool complete = TargetComplete();
    for (const auto& [node, shown] : {std::pair{changeIcon.Get(), complete}, std::pair{incompleteIcon.Get(), !complete}})
    {
        if (node != nullptr)
        {
            node->SetActive(shown);
        }
    }
    if (Text* text = changeFlagText.Get())
    {
        text->GetNode().SetActive(complete);
    }
    if (Text* text = flagIncompleteText.Get())
    {
        text->GetNode().SetActive(!complete);
    }
    if (PlayerAvatarUI* avatar = newPlayerAvatar.Get(); avatar != nullptr && newFlag != nullptr)
    {
        avatar->SetupAvatar(*newFlag);
    }
}

void ChangeAvatarPopup::OnContinueButtonClick()
{
    if (!TargetComplete())
    {
        CloseAndExit();
        return;
    }
    if (!closeGuard.Begin())
    {
        return;
    }
    if (auto* controller = GetDevice().FindObjectOfType<CustomFlagSceneController>())
    {
        controller->SaveFlag();
    }
    // Not CloseAndExit: the guard is already taken here, so its Begin would fail and the popup
    // would stay open.
    CloseAndLeave();
}

void ChangeAvatarPopup::OnCloseButtonClick()
{
    if (TargetComplete())
    {
        CloseAndExit();
        return;
    }
    if (!closeGuard.Begin())
    {
        return;
    }
    CloseAndStay();
}

void ChangeAvatarPopup::CloseAndExit()
{
    if (!closeGuard.Begin())
    {
        return;
    }
    CloseAndLeave();
}

void ChangeAvatarPopup::CloseAndLeave()
{
    GetDevice().Get<FrameServices>().PlaySlideSound();
    PopupIdiom::DetachButtonsGroup(buttonsGroup.Get(), popupBgImage.Get());
    PopupIdiom::SetTrigger(GetNode(), "Close");
    // The routine runs on this popup, so its 0.25 s wait has to stay shorter than the 0.6 s after
    // which the popup is destroyed, or the scene change would not come.
    StartRoutine([this] { return ShowLoadingWithDelay(); });
    GetDevice().Destroy(&GetNode(), destroyDelay);
}

void ChangeAvatarPopup::CloseAndStay()
{
    GetDevice().Get<FrameServices>().PlaySlideSound();
    PopupIdiom::DetachButtonsGroup(buttonsGroup.Get(), popupBgImage.Get());
    PopupIdiom::CloseAndDestroy(GetNode(), destroyDelay);
}

Routine ChangeAvatarPopup::ShowLoadingWithDelay()
{
    co_await Seconds(leaveDelay);
    if (auto* controller = GetDevice().FindObjectOfType<CustomFlagSceneController>())
    {
        controller->ShowLoading(CustomFlagSceneController::PreviousScene());
    }
}
}
