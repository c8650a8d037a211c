#pragma once

#include "game/frame/SimplePopup.h"

#include <string_view>

namespace pq
{
class Text;

// The avatar collection's help: a title and the three explanation texts. It closes as every
// simple popup does, telling the collection, which then shows itself again.
class AvatarInfoPopup : public SimplePopup
{
public:
    static constexpr std::string_view templateName = "AvatarInfoPopup";

    Handle<Text> popupTitle;
    Handle<Text> avatarShopText1;
    Handle<Text> avatarShopText2;
    Handle<Text> avatarShopText3;

    void OnStart() override;
};
}
