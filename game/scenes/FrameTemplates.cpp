/*
 * Builds the popups around the game itself (consent, update, loading cover, settings, about and
 * licence) as node trees in code and registers a builder for each name. A builder adds the popup
 * component, lays out the parts and stores pointers to those the component must reach later;
 * buttons call back into that component or, in the credits rows, into the row's own. Four builders
 * start from the shared frame of backdrop, card and button group, while the loading cover makes
 * its own panel. Scene data is read when a popup is built, not at registration. Offsets grow
 * downward, so parts near a card's top have negative ones.
 */
#include "game/scenes/FrameTemplates.h"

#include "engine/core/Device.h"
#include "engine/core/Version.h"
#include "engine/ui/Canvas.h"
#include "game/frame/AtributtionItemUI.h"
#include "game/frame/LoadingPopup.h"
#include "game/frame/PrivacyPopup.h"
#include "game/frame/SettingsPopup.h"
#include "game/frame/SimplePopup.h"
#include "game/frame/UIHandler.h"
#include "game/frame/UIRotator.h"
#include "game/frame/UpdatePopup.h"
#include "game/scenes/FrameSceneData.h"
#include "game/scenes/IconGlyphs.h"
#include "game/scenes/SceneKit.h"

#include <algorithm>

namespace pq
{
namespace
{
// Icon font glyphs.

// The parts every popup shares: a backdrop that blocks the scene, a card, a group for the buttons.
struct PopupFrame
{
    Node* card;
    Node* buttons;
};

// Creation order is drawing order: the backdrop lies lowest, then the card, then the buttons. The
// button group is a child of the root, not of the card, so it can be animated apart from it.
// Button offsets count from the centre of the root, which is also the card's centre.
PopupFrame BuildPopupFrame(Node& root, Vec2 cardSize)
{
    root.rect.Stretch();
    SceneKit::PopupAnimator(root);
    SceneKit::Backdrop(root, "Backdrop", SceneKit::dim);
    Node* card = &SceneKit::Card(root, "PopupBg", SceneKit::paper, cardSize)->GetNode();
    Node* buttons = SceneKit::Stretched(root, "ButtonsGroup");
    SceneKit::GroupAnimator(*buttons);
    return {card, buttons};
}

void BuildPrivacyPopup(Node& root)
{
    Device& device = root.GetDevice();
    const StartupSceneData data = StartupSceneData::Load(device.GetResources());
    auto* popup = root.AddComponent<PrivacyPopup>();
    const PopupFrame frame = BuildPopupFrame(root, {920, 1160});
    popup->popupBgImage = frame.card;
    popup->buttonsGroup = frame.buttons;
    popup->termsLink = data.termsLink;
    popup->privacyLink = data.privacyLink;

    SceneKit::Panel(*frame.card, "Band", SceneKit::gold, {920, 18}, {0, -440});
    SceneKit::Label(*frame.card, "Title", "Welcome to Pennaquil", 64, SceneKit::navy, {820, 110}, {0, -360}, Alignment::MiddleCenter, "Fonts/DefaultBold");
    SceneKit::Label(*frame.card, "Text",
        "Your progress and your settings stay on this device.\n\nPlease read the Terms of Use and the Privacy Policy, "
        "and accept them to start playing.",
        42, SceneKit::ink, {800, 420}, {-0, -80});

    SceneKit::TextButton(*frame.buttons, "TermsButton", "Terms of Use", SceneKit::slate, Color::White(), {380, 110}, {-200, 200},
        CallMember(popup, &PrivacyPopup::OnTermsButtonClick));
    SceneKit::TextButton(*frame.buttons, "PrivacyButton", "Privacy Policy", SceneKit::slate, Color::White(), {380, 110}, {200, 200},
        CallMember(popup, &PrivacyPopup::OnPrivacyButtonClick));
    SceneKit::TextButton(*frame.buttons, "ContinueButton", "Accept", SceneKit::teal, Color::White(), {600, 140}, {0, 400},
        CallMember(popup, &PrivacyPopup::OnContinueButtonClick));
}

void BuildUpdatePopup(Node& root)
{
    auto* popup = root.AddComponent<UpdatePopup>();
    const PopupFrame frame = BuildPopupFrame(root, {900, 900});
    SceneKit::Panel(*frame.card, "Band", SceneKit::coral, {900, 18}, {0, -341});
    // Title and text start empty; the component receives both labels to fill them in.
    popup->popupNameText = SceneKit::Label(*frame.card, "Title", "", 64, SceneKit::navy, {800, 110}, {0, -250}, Alignment::MiddleCenter, "Fonts/DefaultBold");
    popup->updateText = SceneKit::Label(*frame.card, "Text", "", 44, SceneKit::ink, {760, 260}, {0, -40});
    SceneKit::IconButton(*frame.buttons, "UpdateButton", SceneKit::Icon(root.GetDevice(), glyphDownload), SceneKit::teal, 200, {0, 260},
        CallMember(popup, &UpdatePopup::OnUpdateButtonClick));
}

void BuildLoadingPopup(Node& root)
{
    root.rect.Stretch();
    // Above every other interface tree, so the change hides the whole scene.
    root.AddComponent<Canvas>()->sortOrder = 100;
    auto* popup = root.AddComponent<LoadingPopup>();
    UiImage* panel = SceneKit::Backdrop(root, "BgPanel", SceneKit::navy);
    Node& bg = panel->GetNode();
    // The panel starts inactive, not the root, so the component on the root stays live while
    // nothing is shown.
    bg.SetActive(false);
    SceneKit::Panel(bg, "Band", SceneKit::gold, {1080, 24}, {0, 260}, {0.5f, 0.5f});
    UiImage* bar = SceneKit::Panel(bg, "LoadingBar", SceneKit::gold, {220, 220}, {0, 0});
    // The spinning ring is an open arc of 270 degrees, since a closed ring would show no turning.
    // The closed one of 360 is kept for the moment loading completes.
    bar->sprite = SceneKit::Ring(220, 26, 270);
    bar->raycastTarget = false;
    bar->GetNode().AddComponent<UIRotator>()->speed = 60;
    popup->loadingBarImage = bar;
    popup->loadCompleteSprite = SceneKit::Ring(220, 26, 360);
    popup->bgPanel = &bg;
}

void BuildSettingsPopup(Node& root)
{
    Device& device = root.GetDevice();
    auto* popup = root.AddComponent<SettingsPopup>();
    const PopupFrame frame = BuildPopupFrame(root, {900, 1120});
    popup->popupBgImage = frame.card;
    popup->buttonsGroup = frame.buttons;
    SceneKit::Panel(*frame.card, "Band", SceneKit::gold, {900, 18}, {0, -451});
    popup->popupName = SceneKit::Label(*frame.card, "Title", "Settings", 68, SceneKit::navy, {640, 120}, {0, -370}, Alignment::MiddleCenter, "Fonts/DefaultBold");

    popup->fxOnSprite = SceneKit::Icon(device, glyphVolumeUp);
    popup->fxOffSprite = SceneKit::Icon(device, glyphVolumeOff);
    popup->musicOnSprite = SceneKit::Icon(device, glyphMusic);
    // Music has one glyph for both states, so the extra argument makes its off picture; the other
    // two switches have a separate glyph for off.
    popup->musicOffSprite = SceneKit::Icon(device, glyphMusic, true);
    popup->notificationOnSprite = SceneKit::Icon(device, glyphBell);
    popup->notificationOffSprite = SceneKit::Icon(device, glyphBellSlash);

    Node& group = *frame.buttons;
    Button* fx = SceneKit::IconButton(group, "FxButton", popup->fxOnSprite, SceneKit::teal, 200, {-260, -150}, CallMember(popup, &SettingsPopup::OnFxButtonClick));
    Button* music = SceneKit::IconButton(group, "MusicButton", popup->musicOnSprite, SceneKit::teal, 200, {0, -150}, CallMember(popup, &SettingsPopup::OnMusicButtonClick));
    Button* reminders = SceneKit::IconButton(group, "NotificationButton", popup->notificationOnSprite, SceneKit::teal, 200, {260, -150},
        CallMember(popup, &SettingsPopup::OnNotificationButtonClick));
    // The icons start with their on pictures whatever the stored settings are. The popup holds the
    // image of each icon, through which the sprite can be exchanged.
    popup->fxButtonImage = SceneKit::IconOf(*fx);
    popup->musicButtonImage = SceneKit::IconOf(*music);
    popup->notificationButtonImage = SceneKit::IconOf(*reminders);

    // From here on, the parts other than the close button start inactive, and the popup holds
    // their nodes so it can switch on those that apply.
    UiImage* services = SceneKit::Panel(group, "AndroidPlatformImage", SceneKit::slate, {120, 120}, {0, 70});
    services->sprite = SceneKit::Icon(device, glyphGamepad);
    services->preserveAspect = true;
    services->raycastTarget = false;
    services->GetNode().SetActive(false);
    popup->androidPlatformImage = &services->GetNode();
    Button* signIn = SceneKit::TextButton(group, "PlatformButton", "Sign in", SceneKit::navy, Color::White(), {320, 100}, {0, 190},
        CallMember(popup, &SettingsPopup::OnPlatformButtonClick));
    signIn->GetNode().SetActive(false);
    popup->platformButton = &signIn->GetNode();

    Button* info = SceneKit::IconButton(group, "InfoButton", SceneKit::Icon(device, glyphInfo), SceneKit::slate, 150, {-110, 370},
        CallMember(popup, &SettingsPopup::OnInfoButtonClick));
    info->GetNode().SetActive(false);
    popup->infoButton = &info->GetNode();
    Button* license = SceneKit::IconButton(group, "LicenseButton", SceneKit::Icon(device, glyphDocument), SceneKit::slate, 150, {110, 370},
        CallMember(popup, &SettingsPopup::OnLicenseButtonClick));
    license->GetNode().SetActive(false);
    popup->licenseButton = &license->GetNode();

    SceneKit::IconButton(group, "CloseButton", SceneKit::Icon(device, glyphClose), SceneKit::coral, 130, {390, -500},
        CallMember(popup, &SettingsPopup::OnCloseButtonClick));
}

void BuildCreditsPopup(Node& root, const CreditsPage& page)
{
    constexpr float rowHeight = 120;
    constexpr size_t mostRows = 9;
    Device& device = root.GetDevice();
    auto* popup = root.AddComponent<SimplePopup>();
    const size_t rowCount = std::min(page.rows.size(), mostRows);
    // The card grows with its rows. With 3 rows it is 560 + 3 x 120 = 920 high and top is -460,
    // which puts the band at -400, the title at -320, the text at -160 and the rows at 10, 130 and
    // 250. Rows past the ninth are left out, which caps the height at 1640; with no rows it is
    // 560.
    const float height = 560 + rowHeight * static_cast<float>(rowCount);
    const float top = -height / 2;
    const PopupFrame frame = BuildPopupFrame(root, {940, height});
    popup->popupBgImage = frame.card;
    popup->buttonsGroup = frame.buttons;
    SceneKit::Panel(*frame.card, "Band", SceneKit::gold, {940, 18}, {0, top + 60});
    SceneKit::Label(*frame.card, "Title", page.title, 64, SceneKit::navy, {700, 110}, {0, top + 140}, Alignment::MiddleCenter, "Fonts/DefaultBold");
    SceneKit::Label(*frame.card, "Text", page.text, 36, SceneKit::ink, {820, 200}, {0, top + 300});

    Node* rows = SceneKit::Stretched(*frame.card, "Rows");
    for (size_t i = 0; i < rowCount; ++i)
    {
        const CreditRow& row = page.rows[i];
        Node* item = rows->CreateChild("AtributtionItem");
        // Items are 110 high at a step of 120, which leaves a gap of 10. The first spans 415 to
        // 525 from the card's top, just under the text, which ends at 400.
        SceneKit::Place(*item, {840, 110}, {0, top + 470 + rowHeight * static_cast<float>(i)});
        auto* attribution = item->AddComponent<AtributtionItemUI>();
        // Each row has its own component with its own links, so the button handlers need no row
        // index.
        attribution->linkLicense = row.linkLicense;
        attribution->linkAutor = row.linkAutor;
        // Across the 840 wide item the name spans -410 to 190, the licence button 225 to 315 and
        // the link button 330 to 420, the item's right edge. A wider name would run under the
        // buttons.
        SceneKit::Label(*item, "Name", row.name, 38, SceneKit::ink, {600, 100}, {-110, 0}, Alignment::MiddleLeft);
        attribution->licenseButton = SceneKit::IconButton(*item, "LicenseButton", SceneKit::Icon(device, glyphDocument), SceneKit::slate, 90, {270, 0},
            CallMember(attribution, &AtributtionItemUI::OnLicenseButtonClick));
        attribution->linkButton = SceneKit::IconButton(*item, "LinkButton", SceneKit::Icon(device, glyphLink), SceneKit::teal, 90, {375, 0},
            CallMember(attribution, &AtributtionItemUI::OnSourceButtonClick));
    }
    // Placed from top, so the button keeps to the card's upper right corner whatever the number of
    // rows.
    SceneKit::IconButton(*frame.buttons, "CloseButton", SceneKit::Icon(device, glyphClose), SceneKit::coral, 130, {400, top + 10},
        CallMember(popup, &SimplePopup::OnCloseButtonClick));
}
}

void RegisterFrameTemplates()
{
    TemplateRegistry::Register("PrivacyPopup", BuildPrivacyPopup);
    TemplateRegistry::Register("UpdatePopup", BuildUpdatePopup);
    TemplateRegistry::Register("loadingPopup", BuildLoadingPopup);
    TemplateRegistry::Register("SettingsPopup", BuildSettingsPopup);
    TemplateRegistry::Register("AboutPopup", [](Node& root) {
        CreditsPage page = CreditsData::Load(root.GetDevice().GetResources()).about;
        // The version line goes in front of the page's text. The line break is added only when
        // there is such text, so an empty page shows the version alone. The page is a local copy,
        // read anew for each popup.
        page.text = "Version " + std::string(EngineVersion()) + (page.text.empty() ? "" : "\n" + page.text);
        BuildCreditsPopup(root, page);
    });
    // The loaded record is a temporary that lives until the whole call ends, so the page reference
    // stays valid while the popup is built; it must not be kept beyond that.
    TemplateRegistry::Register("LicensePopup", [](Node& root) { BuildCreditsPopup(root, CreditsData::Load(root.GetDevice().GetResources()).license); });
}
}
