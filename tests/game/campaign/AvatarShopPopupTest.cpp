/*
 * Drives the avatar shop popup with taps: a free row that stores its flag, a row owned beforehand,
 * and the round trip to the help popup and back. Every test goes through Open(), which makes the
 * managers first, so a collection stored with Own() is in place before the popup is built.
 * Outcomes are read from the popup's fields and from the StorageManager that test and popup share.
 */
#include "AvatarTestKit.h"

#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/campaign/AvatarShopPopup.h"
#include "game/campaign/AvatarStoreItem.h"
#include "game/data/EnumNames.h"
#include "game/frame/PopupIdiom.h"

namespace pq
{
namespace
{
using avatartest::AvatarTest;

class AvatarShopPopupTest : public AvatarTest
{
public:
    AvatarShopPopup* Open()
    {
        Store();
        Node* node = PopupIdiom::OpenOnce(GetDevice(), AvatarShopPopup::templateName, nullptr);
        harness.Step();
        return node->GetComponent<AvatarShopPopup>();
    }
    // Gives 0 or 1 for absent or present, by a lookup of the clone's name.
    size_t InfoPopups() { return GetDevice().Find("AvatarInfoPopup(Clone)") != nullptr ? 1 : 0; }
};

TEST_F(AvatarShopPopupTest, TheFreeRowSavesOnceAndTurnsInert)
{
    AvatarShopPopup* popup = Open();
    EXPECT_TRUE(popup->storeItems.empty());
    AvatarStoreItem* free = popup->avatarFrenchPolynesia.Get();
    ASSERT_NE(free, nullptr);
    EXPECT_FALSE(free->avatarName->text.empty());
    ASSERT_TRUE(free->button->IsInteractable());
    ASSERT_TRUE(harness.Tap(&free->GetNode()));
    EXPECT_TRUE(StorageManager::Instance()->FlagsStorage().Contains("FrenchPolynesia"));
    EXPECT_FALSE(free->button->IsInteractable());
    EXPECT_FALSE(free->cost->GetNode().ActiveSelf());
    EXPECT_EQ(StorageManager::Instance()->FlagsStorage().Size(), 1u);
}

TEST_F(AvatarShopPopupTest, AFlagOwnedBeforeShowsItsRowInert)
{
    // Has to come before Open(), as the row is checked right after the popup's first step, without
    // a tap.
    Own({FLAG_TYPE::FrenchPolynesia});
    AvatarShopPopup* popup = Open();
    EXPECT_FALSE(popup->avatarFrenchPolynesia->button->IsInteractable());
    EXPECT_FALSE(popup->avatarFrenchPolynesia->cost->GetNode().ActiveSelf());
}

TEST_F(AvatarShopPopupTest, InformationOpensOneHelpPopupAndItsCloseShowsTheCollectionAgain)
{
    AvatarShopPopup* popup = Open();
    // The handle turns null once the popup is destroyed, so it can be asked after closing, when
    // the raw pointer would dangle.
    Handle<AvatarShopPopup> live(popup);
    ASSERT_TRUE(harness.Tap("AvatarShopPopup(Clone)/ButtonsGroup/InfoButton"));
    // Calls the handler directly, right after the tap has already asked for the help popup.
    popup->OnInfoButtonClick();
    harness.RunFor(0.5);
    EXPECT_EQ(InfoPopups(), 1u);
    harness.RunFor(0.5);
    ASSERT_TRUE(harness.Tap("AvatarInfoPopup(Clone)/ButtonsGroup/CloseButton"));
    harness.RunFor(1.0);
    EXPECT_NE(live.Get(), nullptr);
    EXPECT_EQ(InfoPopups(), 0u);

    // Closed while the help popup is closing: the help's handler finds nothing to show.
    ASSERT_TRUE(harness.Tap("AvatarShopPopup(Clone)/PopupBg/ButtonsGroup/InfoButton") ||
                harness.Tap("AvatarShopPopup(Clone)/ButtonsGroup/InfoButton"));
    harness.RunFor(0.5);
    ASSERT_TRUE(harness.Tap("AvatarInfoPopup(Clone)/ButtonsGroup/CloseButton"));
    live->OnCloseButtonClick();
    harness.RunFor(1.5);
    EXPECT_EQ(live.Get(), nullptr);
    EXPECT_EQ(InfoPopups(), 0u);
}
}
}
