/*
 * Writes the title and the three explanation texts into the help popup when it starts; only the
 * title is written with the extra flag.
 */
#include "game/campaign/AvatarInfoPopup.h"

#include "engine/ui/Text.h"
#include "game/campaign/AvatarTexts.h"

namespace pq
{
void AvatarInfoPopup::OnStart()
{
    AvatarTexts::Write(popupTitle.Get(), LOCALIZED_TEXT::infoPopup, true);
    AvatarTexts::Write(avatarShopText1.Get(), LOCALIZED_TEXT::AvatarShop1);
    AvatarTexts::Write(avatarShopText2.Get(), LOCALIZED_TEXT::AvatarShop2);
    AvatarTexts::Write(avatarShopText3.Get(), LOCALIZED_TEXT::AvatarShop3);
}
}
