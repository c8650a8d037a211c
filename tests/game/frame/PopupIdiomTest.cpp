/*
 * Opens small test popups and the real consent and settings popups in a test scene, taps their
 * buttons and checks that closing happens once. The fixture registers two templates that differ in
 * whether the button group has its own animation, then loads a scene holding nothing but a popup
 * canvas. Tests reach popups through PopupIdiom, which refuses a second copy while the first
 * exists, and step the harness clock to let delays pass. A popup stays in the scene during its
 * closing delay, so pointers to it hold until then and a Handle is needed to see it go.
 */
#include "FrameTestKit.h"

#include "engine/ui/Canvas.h"
#include "game/frame/PopupIdiom.h"
#include "game/frame/PrivacyPopup.h"
#include "game/frame/SettingsPopup.h"
#include "game/frame/SimplePopup.h"
#include "game/scenes/SceneKit.h"

namespace pq
{
namespace
{
// A simple popup as the templates build one: a background, a group of buttons (with its own
// animation or without) and a close button in the group.
void BuildGuardedPopup(Node& root, bool animatedGroup)
{
    root.rect.Stretch();
    SceneKit::PopupAnimator(root);
    auto* popup = root.AddComponent<SimplePopup>();
    Node* bg = &SceneKit::Card(root, "PopupBg", SceneKit::paper, {600, 400}, {0, 100})->GetNode();
    Node* group = SceneKit::Stretched(root, "ButtonsGroup");
    if (animatedGroup)
    {
        // This animator is what separates the two templates: closing moves an animated group under
        // the background, while a still group stays where it is.
        SceneKit::GroupAnimator(*group);
    }
    popup->popupBgImage = bg;
    popup->buttonsGroup = group;
    // The callback keeps a handle instead of the raw pointer, so a click that outlives the popup
    // finds null and does nothing.
    Handle<SimplePopup> target(popup);
    SceneKit::TextButton(*group, "CloseButton", "Close", SceneKit::coral, Color::White(), {300, 100}, {0, 300}, [target] {
        if (SimplePopup* live = target.Get())
        {
            live->OnCloseButtonClick();
        }
    });
}

class PopupIdiomTest : public frametest::FrameTest
{
protected:
    void SetUp() override
    {
        // Templates and scene are registered before the load, and the one step afterwards lets the
        // scene start before the canvas is looked up.
        TemplateRegistry::Register("Tests/GuardedPopup", [](Node& root) { BuildGuardedPopup(root, true); });
        TemplateRegistry::Register("Tests/StillGroupPopup", [](Node& root) { BuildGuardedPopup(root, false); });
        SceneRegistry::Register("PopupTestScene", [](Device& device) { Canvas::Create(device, "CanvasPopups", 10); });
        harness.LoadScene("PopupTestScene");
        harness.Step();
        popups = harness.Find("CanvasPopups");
    }

    Node* popups = nullptr;
};
}

TEST_F(PopupIdiomTest, APopupOpensOnceAndCanOpenAgainAfterItIsGone)
{
    Node* first = PopupIdiom::OpenOnce(GetDevice(), "Tests/GuardedPopup", popups);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->Name(), "GuardedPopup(Clone)");
    EXPECT_EQ(first->Parent(), popups);
    // A refused open returns null, not the existing popup, which has to be asked for with
    // FindOpen. The child count shows that no copy was made on the way.
    EXPECT_EQ(PopupIdiom::OpenOnce(GetDevice(), "Tests/GuardedPopup", popups), nullptr);
    EXPECT_EQ(PopupIdiom::FindOpen(GetDevice(), "Tests/GuardedPopup"), first);
    EXPECT_EQ(popups->ChildCount(), 1u);

    harness.Step();
    ASSERT_TRUE(harness.Tap("GuardedPopup(Clone)/ButtonsGroup/CloseButton"));
    // Still there, closing, for the popup's delay: it cannot open twice meanwhile.
    EXPECT_EQ(PopupIdiom::OpenOnce(GetDevice(), "Tests/GuardedPopup", popups), nullptr);
    // 1.1 seconds outlasts the closing delay, so the name is free again and the next open
    // succeeds.
    harness.RunFor(1.1);
    EXPECT_EQ(PopupIdiom::FindOpen(GetDevice(), "Tests/GuardedPopup"), nullptr);
    EXPECT_NE(PopupIdiom::OpenOnce(GetDevice(), "Tests/GuardedPopup", popups), nullptr);
}

TEST_F(PopupIdiomTest, TheFirstCloseWinsAndTheButtonsFollowTheBackgroundOut)
{
    Node* popup = PopupIdiom::OpenOnce(GetDevice(), "Tests/GuardedPopup", popups);
    int handled = 0;
    // The handler counts its calls, which shows whether later taps run it again.
    popup->GetComponent<SimplePopup>()->SetupPopup([&] { ++handled; });
    harness.RunFor(0.5);
    Node* group = popup->Child("ButtonsGroup");
    Node* bg = popup->Child("PopupBg");
    Node* button = group->Child("CloseButton");
    const double tapped = Now();

    // Each tap reaches the button, since the popup is still there while it closes; the guard is in
    // the close itself, so the handler and the Close trigger both count 1.
    ASSERT_TRUE(harness.Tap(button));
    ASSERT_TRUE(harness.Tap(button));
    ASSERT_TRUE(harness.Tap(button));
    EXPECT_EQ(handled, 1);
    EXPECT_EQ(Triggers("Close", "GuardedPopup(Clone)"), 1u);
    // The group now hangs under the background and has lost its animator, so it moves with the
    // background's closing animation and not by its own.
    EXPECT_EQ(group->Parent(), bg);
    EXPECT_EQ(group->GetComponent<Animator>(), nullptr);

    // The popup is destroyed during this wait, so from here on the test asks the handle and never
    // the raw pointer.
    const Handle<Node> alive(popup);
    harness.RunUntil([&] { return !alive; }, 2);
    EXPECT_FALSE(alive);
    // The popup should go closeDelay plus one frame after the tap, give or take two frames.
    EXPECT_NEAR(Now() - tapped, SimplePopup::closeDelay + GameHarness::frameStep, 2 * GameHarness::frameStep);
}

TEST_F(PopupIdiomTest, ADetachedGroupKeepsItsButtonsWhereTheyWere)
{
    Node* popup = PopupIdiom::OpenOnce(GetDevice(), "Tests/GuardedPopup", popups);
    harness.RunFor(0.5);
    Node* group = popup->Child("ButtonsGroup");
    Node* button = group->Child("CloseButton");
    // Changing the parent changes what the local position is measured from, so the world position
    // is compared: it must stay within 0.01 on both axes.
    const Vec2 before = button->WorldPosition();
    PopupIdiom::DetachButtonsGroup(group, popup->Child("PopupBg"));
    EXPECT_EQ(group->Parent(), popup->Child("PopupBg"));
    EXPECT_NEAR(button->WorldPosition().x, before.x, 0.01);
    EXPECT_NEAR(button->WorldPosition().y, before.y, 0.01);
    // Detaching twice changes nothing more.
    PopupIdiom::DetachButtonsGroup(group, popup->Child("PopupBg"));
    EXPECT_NEAR(button->WorldPosition().y, before.y, 0.01);
}

TEST_F(PopupIdiomTest, AGroupWithoutItsOwnAnimationAndAPopupWithoutAHandlerCloseAsTheyAre)
{
    Node* popup = PopupIdiom::OpenOnce(GetDevice(), "Tests/StillGroupPopup", popups);
    harness.Step();
    Node* group = popup->Child("ButtonsGroup");
    ASSERT_TRUE(harness.Tap("StillGroupPopup(Clone)/ButtonsGroup/CloseButton"));
    // Without an animator there is nothing to detach, and with no SetupPopup call there is no
    // handler, yet the close still triggers once and the popup still goes.
    EXPECT_EQ(group->Parent(), popup);
    EXPECT_EQ(Triggers("Close", "StillGroupPopup(Clone)"), 1u);
    const Handle<Node> alive(popup);
    harness.RunFor(1.1);
    EXPECT_FALSE(alive);
}

TEST_F(PopupIdiomTest, ASecondTapOnTheConsentOrTheSettingsCloseRunsNothingTwice)
{
    Node* consent = GetDevice().Instantiate("PrivacyPopup", popups);
    harness.RunFor(0.5);
    Node* accept = frametest::FindIn(consent, "ContinueButton");
    ASSERT_TRUE(harness.Tap(accept));
    // Deleting the key exposes a repeated acceptance: if the second tap ran the handler again, the
    // key would be back.
    Settings().DeleteKey("privacyPolicy");
    ASSERT_TRUE(harness.Tap(accept));
    EXPECT_EQ(services->Count("slide"), 1u);
    EXPECT_FALSE(Settings().HasKey("privacyPolicy"));
    EXPECT_EQ(Triggers("Close", "PrivacyPopup(Clone)"), 1u);
    const Handle<Node> consentAlive(consent);
    harness.RunFor(PrivacyPopup::closeDelay + 0.05);
    EXPECT_FALSE(consentAlive);

    Node* settings = PopupIdiom::OpenOnce(GetDevice(), SettingsPopup::templateName, popups);
    harness.RunFor(0.5);
    auto* popup = settings->GetComponent<SettingsPopup>();
    ASSERT_TRUE(harness.Tap("SettingsPopup(Clone)/ButtonsGroup/CloseButton"));
    // Three more ways in are tried after the close has begun. None may add a sound or a trigger:
    // the slide count is 2, one from the consent above and one from this close.
    popup->OnCloseButtonClick();
    popup->ClosePopupDirectly();
    popup->OnInfoButtonClick();
    EXPECT_EQ(services->Count("slide"), 2u);
    EXPECT_EQ(Triggers("Close", "SettingsPopup(Clone)"), 1u);
    harness.RunFor(1);
    // The info click came during the close, so no about popup may appear after the wait either.
    EXPECT_EQ(harness.Find("AboutPopup(Clone)"), nullptr);
    EXPECT_EQ(harness.Find("SettingsPopup(Clone)"), nullptr);
}
}
