/*
 * Fills the rows of the avatar collection and hands out its one free flag. OnStart writes the
 * texts and sets up the rows, with ownership read from the stored flag collection by enum name.
 * The information button hides the popup without taking closeGuard, so UpdateTabs can open it
 * again once the help popup is done; the close button takes the guard, after which the free row
 * and the information button ignore taps.
 */
#include "game/campaign/AvatarShopPopup.h"

#include "engine/anim/Animator.h"
#include "engine/core/Device.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/campaign/AvatarInfoPopup.h"
#include "game/campaign/AvatarStoreItem.h"
#include "game/campaign/AvatarTexts.h"
#include "game/data/EnumNames.h"
#include "game/data/LocalizationManager.h"
#include "game/data/StorageManager.h"
#include "game/frame/FrameServices.h"
#include "game/frame/UIHandler.h"

namespace pq
{
namespace
{
// Without a storage manager the flag counts as not owned, so its row stays active.
bool Owned(FLAG_TYPE flag)
{
    const StorageManager* store = StorageManager::Instance();
    return store != nullptr && store->FlagsStorage().Contains(EnumName(flag));
}

// Falls back to the enum name when there is no localisation manager, no data for the flag or an
// empty name, so a row is not left blank.
std::string FlagName(FLAG_TYPE flag)
{
    if (const LocalizationManager* localization = LocalizationManager::Instance())
    {
        if (auto data = localization->GetFlagData(flag))
        {
            if (!data->name.empty())
            {
                return data->name;
            }
        }
    }
    return std::string(EnumName(flag));
}
}

void AvatarShopPopup::SetupRow(AvatarStoreItem& row)
{
    if (Text* name = row.avatarName.Get())
    {
        name->text = FlagName(row.Flag());
        AvatarTexts::ApplySpecialFont(name);
    }
    if (Owned(row.Flag()))
    {
        row.MarkOwned();
    }
}

void AvatarShopPopup::OnStart()
{
    AvatarTexts::Write(avatarShopText1.Get(), LOCALIZED_TEXT::AvatarShop1);
    AvatarTexts::Write(avatarShopText2.Get(), LOCALIZED_TEXT::AvatarShop2);
    AvatarTexts::Write(avatarShopText3.Get(), LOCALIZED_TEXT::AvatarShop3);
    AvatarTexts::Write(popupName.Get(), LOCALIZED_TEXT::avatarPopup);
    for (const Handle<AvatarStoreItem>& item : storeItems)
    {
        if (AvatarStoreItem* row = item.Get())
        {
            SetupRow(*row);
        }
    }
    AvatarStoreItem* free = avatarFrenchPolynesia.Get();
    if (free == nullptr)
    {
        return;
    }
    SetupRow(*free);
    // The button is wired just for a flag not owned yet; an owned row was made inert by SetupRow
    // above.
    if (!Owned(free->Flag()))
    {
        if (Button* button = free->button.Get())
        {
            button->AddListener(BindToOwner(this, [](AvatarShopPopup& popup) { popup.GetFrenchPolynesiaAvatar(); }));
        }
    }
}

void AvatarShopPopup::GetFrenchPolynesiaAvatar()
{
    AvatarStoreItem* free = avatarFrenchPolynesia.Get();
    if (free == nullptr || freeTaken || closeGuard.Closing())
    {
        return;
    }
    // Set before the save, so a second call on this popup stops at the test above.
    freeTaken = true;
    if (StorageManager* store = StorageManager::Instance())
    {
        store->AddFlagAndSave(free->Flag());
    }
    free->MarkOwned();
}

void AvatarShopPopup::DetachButtons()
{
    Node* group = buttonsGroup.Get();
    if (group != nullptr && group->GetComponent<Animator>() != nullptr)
    {
        PopupIdiom::DetachButtonsGroup(group, popupBgImage.Get());
    }
}

void AvatarShopPopup::OnInfoButtonClick()
{
    if (closeGuard.Closing())
    {
        return;
    }
    DetachButtons();
    PopupIdiom::SetTrigger(GetNode(), "Close");
    StartRoutine([this] { return ShowInfoWithDelay(); });
}

Routine AvatarShopPopup::ShowInfoWithDelay()
{
    co_await Seconds(infoDelay);
    Device& device = GetDevice();
    // Two quick taps start two of these routines; the second finds the help popup open and stops
    // here.
    if (PopupIdiom::FindOpen(device, AvatarInfoPopup::templateName) != nullptr)
    {
        co_return;
    }
    // Created under this popup's parent, as a sibling, so that the hidden popup does not carry it
    // along.
    Node* node = device.Instantiate(AvatarInfoPopup::templateName, GetNode().Parent());
    if (auto* info = node != nullptr ? node->GetComponent<AvatarInfoPopup>() : nullptr)
    {
        info->SetupPopup(BindToOwner(this, [](AvatarShopPopup& popup) { popup.UpdateTabs(); }));
    }
}

void AvatarShopPopup::UpdateTabs()
{
    StartRoutine([this] { return ShowWithDelay(); });
}

Routine AvatarShopPopup::ShowWithDelay()
{
    co_await Seconds(showDelay);
    // Closing may have begun during the wait, and "Open" would then work against the closing
    // animation.
    if (!closeGuard.Closing())
    {
        PopupIdiom::SetTrigger(GetNode(), "Open");
    }
}

void AvatarShopPopup::OnCloseButtonClick()
{
    if (!closeGuard.Begin())
    {
        return;
    }
    GetDevice().Get<FrameServices>().PlaySlideSound();
    DetachButtons();
    PopupIdiom::CloseAndDestroy(GetNode(), closeDelay);
}
}
