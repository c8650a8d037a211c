/*
 * Runs the avatar editor's scene around the page editor: it shows the timed help, decides on Back
 * whether to leave or ask, and writes the page to storage. It keeps no painting state of its own;
 * the flag comes from CustomizeFlagPopup::CurrentFlag, which may be null. ChangeAvatarPopup calls
 * back into SaveFlag and, after a short wait, ShowLoading.
 */
#include "game/campaign/CustomFlagSceneController.h"

#include "engine/core/Device.h"
#include "engine/core/Log.h"
#include "engine/ui/Text.h"
#include "game/campaign/AvatarTexts.h"
#include "game/campaign/ChangeAvatarPopup.h"
#include "game/campaign/CustomizeFlagPopup.h"
#include "game/data/StorageManager.h"
#include "game/data/WorldDataManager.h"
#include "game/frame/FrameServices.h"
#include "game/frame/LoadingPopup.h"
#include "game/frame/PopupIdiom.h"
#include "game/frame/SettingsPopup.h"
#include "game/stage/Flag.h"
#include "game/stage/FlagNameTextUI.h"

namespace pq
{
void CustomFlagSceneController::OnStart()
{
    AvatarTexts::Write(titleText.Get(), LOCALIZED_TEXT::avatarEditor);
    StartRoutine([this] { return CustomFlagHelpRoutine(); });
}

FlagNameTextUI* CustomFlagSceneController::ShowHelp(LOCALIZED_TEXT key)
{
    Node* node = GetDevice().Instantiate(floatingTextTemplate, topHelpPath.Get());
    auto* floating = node != nullptr ? node->GetComponent<FlagNameTextUI>() : nullptr;
    if (floating != nullptr && floating->mainText.Get() != nullptr)
    {
        floating->mainText->text = AvatarTexts::Value(key);
    }
    return floating;
}

// Counted from the start, the first text appears at 0.5 s and is dismissed at 6.5 s, the second
// appears at 8.5 s and is dismissed at 14.5 s. alertText is a handle, so a text destroyed in the
// meantime is skipped.
Routine CustomFlagSceneController::CustomFlagHelpRoutine()
{
    co_await Seconds(0.5);
    alertText = ShowHelp(LOCALIZED_TEXT::avatarEditorHelp1);
    co_await Seconds(6);
    if (FlagNameTextUI* text = alertText.Get())
    {
        text->DestroyFloatingText();
    }
    co_await Seconds(2);
    alertText = ShowHelp(LOCALIZED_TEXT::avatarEditorHelp2);
    co_await Seconds(6);
    if (FlagNameTextUI* text = alertText.Get())
    {
        text->DestroyFloatingText();
    }
    co_await Seconds(2);
}

bool CustomFlagSceneController::IsFlagAvaiable(FLAG_TYPE flag) const
{
    return CustomizeFlagPopup::IsFlagAvaiable(flag);
}

std::string CustomFlagSceneController::PreviousScene()
{
    const WorldDataManager* world = WorldDataManager::Instance();
    return world != nullptr ? world->PreviousAvatarScene() : std::string("WorldSelectionScene");
}

void CustomFlagSceneController::OnBackButtonClick()
{
    CustomizeFlagPopup* editor = customizableFlagPopup.Get();
    Flag* flag = editor != nullptr ? editor->CurrentFlag() : nullptr;
    const StorageManager* store = StorageManager::Instance();
    const FLAG_TYPE stored = store != nullptr ? store->CustomFlag().flagType : FLAG_TYPE::Abkhazia;
    // Leaving without a question is considered when there is no page, the page is locked, or its
    // type is the stored one. An available flag of another type is a changed choice, so the player
    // is asked.
    const bool mayLeave = flag == nullptr || !IsFlagAvaiable(flag->flagType) || flag->flagType == stored;
    if (mayLeave)
    {
        const PaintedFlag painted = flag != nullptr ? flag->ToPaintedFlag() : PaintedFlag{};
        // A flag of the same type may still be painted differently, so the painted flag itself is
        // compared with the stored one. Without a storage manager nothing could be saved, and Back
        // leaves.
        if (store == nullptr || store->IsEqualFlag(flag != nullptr ? &painted : nullptr))
        {
            ShowLoading(PreviousScene());
            return;
        }
    }
    // An open question is not stacked with a second one, and without a flag there is nothing to
    // ask about.
    if (PopupIdiom::FindOpen(GetDevice(), changeAvatarTemplate) != nullptr || flag == nullptr)
    {
        return;
    }
    Node* popupNode = GetDevice().Instantiate(changeAvatarTemplate, canvasPopups.Get());
    if (auto* popup = popupNode != nullptr ? popupNode->GetComponent<ChangeAvatarPopup>() : nullptr)
    {
        popup->SetupPopup(flag);
    }
}

void CustomFlagSceneController::OnSettingsButtonClick()
{
    if (PopupIdiom::OpenOnce(GetDevice(), SettingsPopup::templateName, canvasPopups.Get()) != nullptr)
    {
        GetDevice().Get<FrameServices>().PlayTapButtonSound();
    }
}

// Saves the page as it stands, without judging completeness; ChangeAvatarPopup does that before
// calling.
void CustomFlagSceneController::SaveFlag()
{
    StorageManager* store = StorageManager::Instance();
    const CustomizeFlagPopup* editor = customizableFlagPopup.Get();
    const Flag* flag = editor != nullptr ? editor->CurrentFlag() : nullptr;
    if (store == nullptr || flag == nullptr)
    {
        Log::Warning("Avatar editor: nothing to save");
        return;
    }
    store->SaveCustomFlag(flag->ToPaintedFlag());
}

void CustomFlagSceneController::ShowLoading(std::string_view sceneName)
{
    LoadingPopup::RequestTransition(GetDevice(), sceneName);
}
}
