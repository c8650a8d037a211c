#pragma once

#include "engine/core/Component.h"
#include "game/frame/PopupIdiom.h"

#include <string_view>
#include <vector>

namespace pq
{
class AvatarStoreItem;
class Text;

// The avatar collection, a popup of the home screen: rows of special avatar flags with their
// names, owned ones inert, and the free French Polynesia row, which adds its flag to the
// collection once. The information button hides the popup behind its help popup and shows it
// again 0.4 s after that one closes.
class AvatarShopPopup : public Component
{
public:
    static constexpr std::string_view templateName = "AvatarShopPopup";
    static constexpr double infoDelay = 0.4;
    static constexpr double showDelay = 0.4;
    static constexpr double closeDelay = 1.0;

    Handle<Node> buttonsGroup;
    Handle<Node> popupBgImage;
    std::vector<Handle<AvatarStoreItem>> storeItems;
    Handle<AvatarStoreItem> avatarFrenchPolynesia;
    Handle<Text> popupName;
    Handle<Text> avatarShopText1;
    Handle<Text> avatarShopText2;
    Handle<Text> avatarShopText3;

    void OnStart() override;
    void GetFrenchPolynesiaAvatar();
    void OnInfoButtonClick();
    void OnCloseButtonClick();
    void UpdateTabs();

private:
    void SetupRow(AvatarStoreItem& row);
    void DetachButtons();
    Routine ShowInfoWithDelay();
    Routine ShowWithDelay();

    PopupCloseGuard closeGuard;
    bool freeTaken = false;
};
}
