/*
 * Runs the screen where a player picks a first avatar from random flags. After a delay a flag
 * appears, then the help texts and buttons; each change hides the current flag and replaces it
 * after a wait. Continuing saves the flag on screen, starts the closing and asks for the next
 * scene. The timed steps are coroutines, and the continued flag, once set, stops both further taps
 * and a replacement still waiting.
 */
#include "game/campaign/AvatarSceneController.h"

#include "engine/core/Device.h"
#include "engine/core/Log.h"
#include "engine/ui/Text.h"
#include "game/campaign/AvatarTexts.h"
#include "game/data/StorageManager.h"
#include "game/data/StoredSettings.h"
#include "game/frame/FrameServices.h"
#include "game/frame/LoadingPopup.h"
#include "game/frame/PopupIdiom.h"
#include "game/stage/Flag.h"
#include "game/stage/FlagFactory.h"
#include "game/stage/FlagNameTextUI.h"

namespace pq
{
void AvatarSceneController::OnStart()
{
    // Both texts are made before the routine starts, because StartWithDelay shows them through
    // these handles.
    avatarText1 = CreateHelpText(topHelpPath.Get(), AvatarTexts::Value(LOCALIZED_TEXT::randomAvatar1));
    avatarText2 = CreateHelpText(botHelpPath.Get(), AvatarTexts::Value(LOCALIZED_TEXT::randomAvatar2));
    StartRoutine([this] { return StartWithDelay(); });
}

FlagNameTextUI* AvatarSceneController::CreateHelpText(Node* parent, std::string text)
{
    Node* node = GetDevice().Instantiate(floatingTextTemplate, parent);
    if (node == nullptr)
    {
        return nullptr;
    }
    // Stays inactive until StartWithDelay shows it. If the template lacks the component, null is
    // returned and the node remains hidden.
    node->SetActive(false);
    auto* floating = node->GetComponent<FlagNameTextUI>();
    if (floating != nullptr && floating->mainText.Get() != nullptr)
    {
        floating->mainText->text = std::move(text);
    }
    return floating;
}

Routine AvatarSceneController::StartWithDelay()
{
    co_await Seconds(startDelay);
    CreateRandomFlag();
    co_await Seconds(showDelay);
    for (FlagNameTextUI* text : {avatarText1.Get(), avatarText2.Get()})
    {
        if (text != nullptr)
        {
            text->GetNode().SetActive(true);
        }
    }
    if (Node* buttons = buttonsGroup.Get())
    {
        buttons->SetActive(true);
    }
}

void AvatarSceneController::CreateRandomFlag()
{
    Device& device = GetDevice();
    const int type = device.GetRandom().Range(0, drawnTypes);
    Flag* flag = FlagFactory::Create(device, type, flagParent.Get());
    if (flag == nullptr)
    {
        return;
    }
    Node& node = flag->GetNode();
    // The change and save steps find the flag through this handle, so it must be set for each new
    // flag.
    currentFlag = &node;
    node.rect.localScale = {1, 1};
    flag->SetupFlagForRandomAvatar(device.GetRandom().Range(0, looks));
    if (Node* frame = device.Instantiate(frameTemplate, &node))
    {
        frame->SetAsFirstSibling();
    }
}

void AvatarSceneController::ChangeFlag()
{
    // Once the player has continued, the saved flag must not be swapped for another.
    if (continued)
    {
        return;
    }
    GetDevice().Get<FrameServices>().PlayTapButtonSound();
    if (Node* flag = currentFlag.Get())
    {
        PopupIdiom::SetTrigger(*flag, "Hide");
    }
    StartRoutine([this] { return CreateFlagWithDelay(); });
}

Routine AvatarSceneController::CreateFlagWithDelay()
{
    co_await Seconds(changeDelay);
    // Continue came first: the flag it saved stays on screen.
    if (continued)
    {
        co_return;
    }
    // Read again after the wait, since the node may have changed or gone in the meantime.
    if (Node* flag = currentFlag.Get())
    {
        GetDevice().Destroy(flag);
    }
    CreateRandomFlag();
}

void AvatarSceneController::OnContinueButtonClick()
{
    // A second press would otherwise save and leave again.
    if (continued)
    {
        return;
    }
    // Set before anything else, so a replacement already waiting in CreateFlagWithDelay ends
    // without destroying the flag being saved.
    continued = true;
    Device& device = GetDevice();
    device.Get<FrameServices>().PlayTapButtonSound();
    SaveFlag();
    if (Node* parent = flagParent.Get())
    {
        PopupIdiom::DetachButtonsGroup(buttonsGroup.Get(), parent);
    }
    for (FlagNameTextUI* text : {avatarText1.Get(), avatarText2.Get()})
    {
        if (text != nullptr)
        {
            text->DestroyFloatingText();
        }
    }
    if (Node* parent = flagParent.Get(); parent != nullptr && parent->Parent() != nullptr)
    {
        PopupIdiom::SetTrigger(*parent->Parent(), "Close");
    }
    // Written whether or not SaveFlag stored anything.
    StoredSettings::SetInt(device.Settings(), StoredSettings::DefaultAvatar, 1);
    StartRoutine([this] { return ShowLoadingWithDelay(); });
}

// Stores the shown flag only when a store exists, the collection is empty and a flag is on screen;
// in other cases it logs the reason and the player still moves on.
void AvatarSceneController::SaveFlag()
{
    StorageManager* store = StorageManager::Instance();
    if (store == nullptr)
    {
        Log::Error("First-run avatar: no save store, nothing saved");
        return;
    }
    // An existing collection is left as it is, because the last call below passes a list holding
    // only this one type.
    if (!store->FlagsStorage().Empty())
    {
        Log::Info("First-run avatar: the collection is not empty, the saved avatar stays");
        return;
    }
    Node* node = currentFlag.Get();
    const Flag* flag = node != nullptr ? node->GetComponent<Flag>() : nullptr;
    if (flag == nullptr)
    {
        Log::Warning("First-run avatar: no flag shown yet, nothing saved");
        return;
    }
    store->SaveCustomFlag(flag->ToPaintedFlag());
    store->SaveUserFlagsData({flag->flagType});
}

Routine AvatarSceneController::ShowLoadingWithDelay()
{
    // Leaves time between the "Close" trigger and the scene change.
    co_await Seconds(leaveDelay);
    ShowLoading("WorldSelectionScene");
}

void AvatarSceneController::ShowLoading(std::string_view sceneName)
{
    LoadingPopup::RequestTransition(GetDevice(), sceneName);
}
}
