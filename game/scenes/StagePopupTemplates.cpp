/*
 * Builds the node trees of the stage's popups, mini flag and floating help text, and registers
 * each builder under a template name. A popup builder adds its component to the root, takes a card
 * and a button group from the shared frame, fills both and stores the widgets in the component's
 * fields; clicks go back to the component through CallMember. The two booster offers share one
 * card filler and differ in their buttons. Parts that depend on the state of play are left hidden
 * or empty for the component to show or fill. The booster rows instantiate "Hud/..." templates,
 * which must be registered before an offer is built.
 */
#include "engine/core/Device.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/RectLayout.h"
#include "game/frame/UIHandler.h"
#include "game/scenes/HudTemplates.h"
#include "game/scenes/IconGlyphs.h"
#include "game/scenes/SceneKit.h"
#include "game/scenes/StageScene.h"
#include "game/stage/BeginBoosterPopup.h"
#include "game/stage/BoosterButtonUI.h"
#include "game/stage/FlagNameTextUI.h"
#include "game/stage/FreeBoosterPopup.h"
#include "game/stage/LosePopup.h"
#include "game/stage/PausePopup.h"
#include "game/stage/PreLosePopup.h"
#include "game/stage/WinPopup.h"

// The templates of the stage's popups ("Popups/..."), the mini flag of their rows and the
// tutorial's floating text. Every popup is a card over a dimmed screen with its buttons in a group
// of their own, named after their role so that tests and scripts can reach them.
namespace pq
{
namespace
{
// The pale tone draws the empty star frames and the gold one the earned stars laid over them.
constexpr Color starOff{214, 208, 196, 255};
constexpr Color starOn{246, 176, 38, 255};
constexpr Color miniFlagBack{0, 0, 0, 30};

using PopupFrame = SceneKit::PopupFrame;

// A dimmed screen that blocks the stage, the card and the buttons' group.
PopupFrame BuildPopupFrame(Node& root, Vec2 cardSize, float cardTop, Color band)
{
    return SceneKit::BuildPopupFrame(root, cardSize, cardTop, band);
}

// The label is created first and then re-anchored to the card's top centre, so y counts downwards
// from the card's top edge: 110 puts the middle of the title 110 units below it.
Text* Title(Node& card, const std::string& text, float y)
{
    Text* title = SceneKit::Label(card, "PopupNameText", text, 72, SceneKit::navy, {820, 120}, {0, y}, Alignment::MiddleCenter,
        "Fonts/DefaultBold");
    title->GetNode().rect.anchorMin = title->GetNode().rect.anchorMax = {0.5f, 0};
    // Best fit lets a long title shrink from 72 down to 36 to stay inside the 820 by 120 box.
    title->bestFit = true;
    title->minSize = 36;
    title->maxSize = 72;
    return title;
}

// Places a node by its centre at a point measured from the top centre of its parent.
void FromTop(Node& node, Vec2 centre)
{
    // Only the anchors and the position change. The pivot is left alone, so the point is the
    // node's centre only while its pivot is in the middle.
    node.rect.anchorMin = node.rect.anchorMax = {0.5f, 0};
    node.rect.anchoredPosition = centre;
}

// A star glyph; the frames and the earned stars share it.
Node* Star(Node& parent, std::string name, Vec2 centre, float size, Color color)
{
    // The glyph's box is 1.2 times the font size, which leaves a margin round the star: size 150
    // gives a box of 180 by 180.
    Text* star = SceneKit::Label(parent, std::move(name), IconGlyph(glyphStar), static_cast<int>(size), color, {size * 1.2f, size * 1.2f},
        {}, Alignment::MiddleCenter, "Fonts/Icons");
    // A single glyph has nothing to wrap, and wrapping could only push it out of its box.
    star->wrap = false;
    FromTop(star->GetNode(), centre);
    return &star->GetNode();
}

// The sprite is made from the glyph with the parent's device, so the parent must already belong to
// one. Name and callback are moved on and are not usable here afterwards.
Button* RoleButton(Node& parent, std::string name, char32_t glyph, Color color, float diameter, Vec2 position,
    std::function<void()> onClick)
{
    return SceneKit::IconButton(parent, std::move(name), SceneKit::Icon(parent.GetDevice(), glyph), color, diameter, position,
        std::move(onClick));
}

// A mini flag: a picture in the grid's cell.
void BuildMiniFlag(Node& root)
{
    // This matches the cell size set in MiniFlagGrid; change the two together.
    root.rect.sizeDelta = {60, 40};
    auto* image = root.AddComponent<UiImage>();
    image->color = Color::White();
    // A flag of another shape than 3 to 2 is fitted into the cell instead of being stretched.
    image->preserveAspect = true;
    image->raycastTarget = false;
    // The panel is 4 units wider and higher than the picture, which leaves a faint rim of 2 units
    // on each side.
    UiImage* back = SceneKit::Panel(root, "Back", miniFlagBack, {64, 44});
    back->raycastTarget = false;
    back->GetNode().SetAsFirstSibling();
}

// The grid fills the card's width band from `top` down to `bottomMargin` above its bottom edge,
// so it grows with the card.
GridLayoutGroup* MiniFlagGrid(Node& card, std::string name, float top, float bottomMargin, float width)
{
    // The node stretches with the card because its vertical anchors are the card's top (0) and
    // bottom (1). The pivot lies on its own top edge, so the y position is the distance from the
    // card's top to the first row.
    Node* node = card.CreateChild(std::move(name));
    node->rect.anchorMin = {0.5f, 0};
    node->rect.anchorMax = {0.5f, 1};
    node->rect.pivot = {0.5f, 0};
    // With stretched anchors this height is added to the card's. For the win card, 760 - 430 - 285
    // leaves 45 units, enough for one row of 40. A card 45 units taller leaves 90, enough for two
    // rows and the gap of 5 between them (85).
    node->rect.sizeDelta = {width, -top - bottomMargin};
    node->rect.anchoredPosition = {0, top};
    auto* grid = node->AddComponent<GridLayoutGroup>();
    grid->cellSize = {60, 40};
    grid->spacing = {25, 5};
    grid->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
    // Eight cells of 60 and seven gaps of 25 take 655 units, which fits the widths of 740 and 760
    // passed in. A ninth column would need 740 and leave the narrower grid no margin.
    grid->constraintCount = 8;
    grid->childAlignment = Alignment::UpperCenter;
    return grid;
}

// The sprites for both states of sound and music are stored before the buttons are made, because
// the two toggle buttons take their first icon from those fields.
void BuildPausePopup(Node& root)
{
    Device& device = root.GetDevice();
    auto* popup = root.AddComponent<PausePopup>();
    const PopupFrame frame = BuildPopupFrame(root, {820, 860}, -430, SceneKit::teal);
    popup->popupBgImage = frame.card;
    popup->buttonsGroup = frame.buttons;
    popup->popupNameText = Title(*frame.card, "Paused", 110);

    popup->fxOnSprite = SceneKit::Icon(device, glyphVolume);
    popup->fxOffSprite = SceneKit::Icon(device, glyphVolumeOff, true);
    // Both music sprites use the same glyph, so Icon's last argument is all that sets the off
    // state apart. Sound has a separate glyph for off and passes the argument too.
    popup->musicOnSprite = SceneKit::Icon(device, glyphMusic);
    popup->musicOffSprite = SceneKit::Icon(device, glyphMusic, true);

    Node& group = *frame.buttons;
    popup->playButton = SceneKit::IconButton(group, "PlayButton", SceneKit::Icon(device, glyphPlay), SceneKit::teal, 260, {0, -90},
        CallMember(popup, &PausePopup::OnClickPlayButton));
    popup->retryButton = RoleButton(group, "RetryButton", glyphRetry, SceneKit::gold, 170, {-200, 170}, CallMember(popup, &PausePopup::OnRetryButtonClick));
    popup->homeButton = RoleButton(group, "HomeButton", glyphHome, SceneKit::coral, 170, {200, 170}, CallMember(popup, &PausePopup::OnClickHomeButton));
    // The toggles are built with their "on" icons whatever the saved setting is, so the popup has
    // to bring them into line with it.
    Button* fx = SceneKit::IconButton(group, "FxButton", popup->fxOnSprite, SceneKit::slate, 120, {-90, 330}, CallMember(popup, &PausePopup::OnFxButtonClick));
    Button* music = SceneKit::IconButton(group, "MusicButton", popup->musicOnSprite, SceneKit::slate, 120, {90, 330},
        CallMember(popup, &PausePopup::OnMusicButtonClick));
    popup->fxButton = fx;
    popup->musicButton = music;
    // The popup gets the icon's image as well as the button, so a sprite can be exchanged without
    // rebuilding the button or its click handler.
    popup->fxButtonImage = SceneKit::IconOf(*fx);
    popup->musicButtonImage = SceneKit::IconOf(*music);
}

// Three empty frames hold the earned stars as children, the grid of mini flags follows, and the
// video and leaderboard buttons start hidden. A field that is not filled here leaves the popup
// without that widget.
void BuildWinPopup(Node& root)
{
    Device& device = root.GetDevice();
    auto* popup = root.AddComponent<WinPopup>();
    const PopupFrame frame = BuildPopupFrame(root, {940, 760}, -420, SceneKit::gold);
    Node& card = *frame.card;
    popup->popupBgImage = frame.card;
    popup->buttonsGroup = frame.buttons;
    popup->popupTitleText = Title(card, "Stage Complete!", 110);

    Node* stars = card.CreateChild("StarsGroup");
    FromTop(*stars, {0, 290});
    stars->rect.sizeDelta = {700, 220};
    popup->starsGroup = stars;
    Node* frame1 = Star(*stars, "Star1Main", {-220, 10}, 150, starOff);
    Node* frame2 = Star(*stars, "Star2Main", {0, -20}, 190, starOff);
    Node* frame3 = Star(*stars, "Star3Main", {220, 10}, 150, starOff);
    // Star anchors a node to its parent's top, while these offsets are meant from the middle of
    // the 700 by 220 group, so the anchors are moved. As y grows downwards, the outer stars at 10
    // sit 30 units lower than the middle one at -20.
    for (Node* f : {frame1, frame2, frame3})
    {
        f->rect.anchorMin = f->rect.anchorMax = {0.5f, 0.5f};
    }
    // An earned star is a child of its frame, centred on it and of the same size, so it covers the
    // frame exactly and follows it when the frame moves or scales. It stays inactive until the
    // popup awards it.
    auto earned = [](Node& around, std::string name, float size) {
        Node* star = Star(around, std::move(name), {}, size, starOn);
        star->rect.anchorMin = star->rect.anchorMax = {0.5f, 0.5f};
        star->SetActive(false);
        return star;
    };
    popup->star1 = earned(*frame1, "Star1", 150);
    // The popup also receives the second and third frames themselves; the first frame is reachable
    // only as the parent of its star.
    popup->star2Main = frame2;
    popup->star2 = earned(*frame2, "Star2", 190);
    popup->star3Main = frame3;
    popup->star3 = earned(*frame3, "Star3", 150);

    // One row of mini flags fits the card; it grows by a row's height for each row more.
    popup->miniFlagGroup = MiniFlagGrid(card, "MiniFlagGroup", 430, 285, 760);

    Node& group = *frame.buttons;
    // The buttons sit under the card's first row of mini flags; the popup moves them down with the
    // card when it grows.
    popup->retryButton = RoleButton(group, "RetryButton", glyphRetry, SceneKit::gold, 170, {-230, 160}, CallMember(popup, &WinPopup::OnClickRetryButton));
    popup->homeButton = RoleButton(group, "HomeButton", glyphHome, SceneKit::teal, 170, {230, 160}, CallMember(popup, &WinPopup::OnClickHomeButton));
    // At 200 wide and centred, the button covers x from -100 to 100. The round buttons on either
    // side begin at 145 from the centre (230 less a radius of 85), so the three never touch.
    Button* video = SceneKit::TextButton(group, "VideoButton", "x2", SceneKit::coral, Color::White(), {200, 110}, {0, 160},
        CallMember(popup, &WinPopup::OnVideoButtonClick));
    UiImage* film = SceneKit::Panel(video->GetNode(), "FilmIcon", Color::White(), {46, 46}, {-62, 0});
    film->sprite = SceneKit::Icon(device, glyphFilm);
    film->preserveAspect = true;
    // The icon must not take the tap, or a press on it would miss the button beneath.
    film->raycastTarget = false;
    video->GetNode().SetActive(false);
    popup->videoButton = video;
    // This button is a child of the card and not of the buttons' group, so it keeps its place at
    // the card's top. It is created at the origin and then placed from the top centre: x 380 plus
    // a radius of 65 ends at 445, inside the card's half width of 470.
    Button* board = RoleButton(card, "LeaderBoardButton", glyphTrophy, SceneKit::navy, 130, {}, CallMember(popup, &WinPopup::OnLeaderBoardButtonClick));
    FromTop(board->GetNode(), {380, 80});
    board->GetNode().SetActive(false);
    popup->leaderBoardButton = board;
    popup->leaderBoardIconImage = SceneKit::IconOf(*board);
}

void BuildLosePopup(Node& root)
{
    auto* popup = root.AddComponent<LosePopup>();
    const PopupFrame frame = BuildPopupFrame(root, {900, 680}, -400, SceneKit::coral);
    popup->popupBgImage = frame.card;
    popup->buttonsGroup = frame.buttons;
    popup->popupNameText = Title(*frame.card, "Stage Failed", 110);
    // The field takes the grid's node, where the win popup keeps the grid component. On the card
    // of 680 the grid is 680 - 220 - 300 = 160 high: three rows need 130 and fit, a fourth would
    // need 175. That is room for 24 flags.
    popup->memoryFlagsGroup = &MiniFlagGrid(*frame.card, "MemoryFlagsGroup", 220, 300, 740)->GetNode();
    Node& group = *frame.buttons;
    popup->retryButton = RoleButton(group, "RetryButton", glyphRetry, SceneKit::gold, 180, {-180, 130}, CallMember(popup, &LosePopup::OnClickRetryButton));
    popup->homeButton = RoleButton(group, "HomeButton", glyphHome, SceneKit::teal, 180, {180, 130}, CallMember(popup, &LosePopup::OnClickHomeButton));
}

// "1" on a gold coin, for the pay buttons.
Button* PayButton(Node& group, std::function<void()> onClick, Vec2 position)
{
    // The leading spaces push the digit to the right and clear the left half for the coin, which
    // covers x from -95 to -25.
    Button* pay = SceneKit::TextButton(group, "PayButton", "   1", SceneKit::teal, Color::White(), {260, 120}, position, std::move(onClick));
    UiImage* coin = SceneKit::Panel(pay->GetNode(), "Coin", SceneKit::gold, {70, 70}, {-60, 0});
    // The circle is generated at the panel's own size, so the sprite is not scaled.
    coin->sprite = SceneKit::Circle(70);
    coin->raycastTarget = false;
    return pay;
}

// Returns the button and hands its caption back through freeText, so each popup can store both.
// The caption is centred 100 units below the button's middle and is 50 high, so it starts at 75,
// exactly at the edge of the 150 wide disc.
Button* VideoButton(Node& group, std::function<void()> onClick, Vec2 position, Text*& freeText)
{
    Device& device = group.GetDevice();
    Button* video = SceneKit::IconButton(group, "VideoButton", SceneKit::Icon(device, glyphFilm), SceneKit::coral, 150, position, std::move(onClick));
    freeText = SceneKit::Label(video->GetNode(), "FreeText", "Free", 34, SceneKit::coral, {180, 50}, {0, 100}, Alignment::MiddleCenter,
        "Fonts/DefaultBold");
    // The caption lies outside the disc and stays out of hit tests, so only the disc reacts.
    freeText->raycastTarget = false;
    return video;
}

// One card serves both ways of losing, by lives and by time. The popup picks the picture and
// writes the description, which is created empty.
void BuildPreLosePopup(Node& root)
{
    Device& device = root.GetDevice();
    auto* popup = root.AddComponent<PreLosePopup>();
    const PopupFrame frame = BuildPopupFrame(root, {900, 980}, -560, SceneKit::coral);
    Node& card = *frame.card;
    popup->popupBgImage = frame.card;
    popup->buttonsGroup = frame.buttons;
    popup->titleText = Title(card, "Stage Failed", 110);

    // Both pictures are built on the same spot and left active, so the card reads properly only
    // once one of them is hidden. Icon and amount share a holder so that a single switch hides
    // both.
    auto picture = [&](std::string name, char32_t glyph, const std::string& amount, Color color) {
        Node* holder = card.CreateChild(std::move(name));
        FromTop(*holder, {0, 300});
        holder->rect.sizeDelta = {400, 200};
        UiImage* icon = SceneKit::Panel(*holder, "Icon", color, {170, 170}, {-60, 0});
        icon->sprite = SceneKit::Icon(device, glyph);
        icon->preserveAspect = true;
        icon->raycastTarget = false;
        SceneKit::Label(*holder, "Amount", amount, 80, SceneKit::navy, {200, 120}, {110, 0}, Alignment::MiddleLeft, "Fonts/DefaultBold");
        return holder;
    };
    popup->lifesLimitGO = picture("LifesLimit", glyphHeart, "+2", Color{236, 64, 82, 255});
    popup->timeLimitGO = picture("TimeLimit", glyphClock, "+40", SceneKit::teal);
    Text* description = SceneKit::Label(card, "DescriptionText", "", 44, SceneKit::ink, {780, 140}, {}, Alignment::MiddleCenter);
    FromTop(description->GetNode(), {0, 490});
    popup->descriptionText = description;

    Node& group = *frame.buttons;
    popup->payButton = PayButton(group, CallMember(popup, &PreLosePopup::OnPayButtonClick), {-180, 120});
    // The out parameter binds to a plain pointer, so the caption passes through a local before it
    // is stored in the popup's field.
    Text* free = nullptr;
    popup->videoButton = VideoButton(group, CallMember(popup, &PreLosePopup::OnVideoButtonClick), {180, 120}, free);
    popup->freeText = free;
    popup->declineButton = SceneKit::TextButton(group, "DeclineButton", "No, thanks", SceneKit::slate, Color::White(), {360, 100}, {0, 320},
        CallMember(popup, &PreLosePopup::OnDeclineButtonClick));
}

// The booster items of the offers: hidden booster buttons of the heads-up templates whose count
// badges show the pack.
template <class Offer>
void AddBoosterItems(Node& card, Offer& popup, float y)
{
    // Offer can be any type with the four booster fields assigned below. Each template must carry
    // a BoosterButtonUI on its root, because the component is used straight after the lookup.
    Device& device = card.GetDevice();
    Node* row = card.CreateChild("BoosterItems");
    FromTop(*row, {0, y});
    row->rect.sizeDelta = {880, 180};
    auto* layout = row->AddComponent<HorizontalLayoutGroup>();
    layout->spacing = 30;
    layout->childAlignment = Alignment::MiddleCenter;
    auto item = [&](const char* templateName) {
        Node* node = device.Instantiate(templateName, row);
        auto* booster = node->GetComponent<BoosterButtonUI>();
        // A template may leave its button or its count badge unset; that step is then passed over
        // and the item is still added.
        if (Button* face = booster->boosterButton.Get())
        {
            // Shown for what the pack holds; not a button here.
            face->SetInteractable(false);
            // Disabling the button does not take its image out of hit tests, so that is switched
            // off separately.
            face->GetComponent<UiImage>()->raycastTarget = false;
        }
        if (Node* count = booster->countGroup.Get())
        {
            count->SetActive(true);
        }
        node->SetActive(false);
        return booster;
    };
    // The calls add the children in this order, which is also their order along the row.
    popup.superEraserBooster = item("Hud/EraserBooster");
    popup.rocketBooster = item("Hud/RocketBooster");
    popup.hintBooster = item("Hud/HintBooster");
    popup.wildBooster = item("Hud/WildCardBooster");
}

// The texts come back as plain pointers, so this part need not be a template. Centres run down the
// card at 110 for the title, 210 and 500 for the alerts; the gap around 350 is left for the
// booster row. Both alerts start empty for the popup to fill.
void BuildBoosterOfferTexts(Node& card, Text*& title, Text*& alert1, Text*& alert2)
{
    title = Title(card, "BOOSTER PACK", 110);
    alert1 = SceneKit::Label(card, "Alert1Text", "", 48, SceneKit::coral, {800, 80}, {}, Alignment::MiddleCenter, "Fonts/DefaultBold");
    FromTop(alert1->GetNode(), {0, 210});
    alert2 = SceneKit::Label(card, "Alert2Text", "", 40, SceneKit::ink, {780, 130}, {}, Alignment::MiddleCenter);
    FromTop(alert2->GetNode(), {0, 500});
}

// The card both booster offers share: title, two alert lines and the row of boosters.
template <class Offer>
void FillBoosterOfferCard(const PopupFrame& frame, Offer& popup)
{
    // Works for any offer type that has these field names, which is why the two popups need no
    // common base class for them.
    popup.popupBgImage = frame.card;
    popup.buttonsGroup = frame.buttons;
    Text* title = nullptr;
    Text* alert1 = nullptr;
    Text* alert2 = nullptr;
    BuildBoosterOfferTexts(*frame.card, title, alert1, alert2);
    popup.popupNameText = title;
    popup.alert1Text = alert1;
    popup.alert2Text = alert2;
    AddBoosterItems(*frame.card, popup, 350);
}

// Adds paying, watching a video and closing to the shared offer card.
void BuildBeginBoosterPopup(Node& root)
{
    auto* popup = root.AddComponent<BeginBoosterPopup>();
    const PopupFrame frame = BuildPopupFrame(root, {920, 880}, -540, SceneKit::gold);
    FillBoosterOfferCard(frame, *popup);

    Node& group = *frame.buttons;
    popup->payButton = PayButton(group, CallMember(popup, &BeginBoosterPopup::OnPayButtonClick), {-180, 170});
    Text* free = nullptr;
    Button* video = VideoButton(group, CallMember(popup, &BeginBoosterPopup::OnVideoButtonClick), {180, 170}, free);
    // The video offer stays hidden until the popup switches it on; paying and closing are there
    // from the start.
    video->GetNode().SetActive(false);
    popup->videoButton = video;
    popup->freeText = free;
    // Negative y is upwards, so this button sits far above the pay row and to the right, although
    // it belongs to the same group.
    popup->cancelButton = RoleButton(group, "CloseButton", glyphClose, SceneKit::slate, 110, {390, -530},
        CallMember(popup, &BeginBoosterPopup::OnCloseButtonClick));
}

// The pack is taken with one large button; no pay, video or close button is built for this offer.
void BuildFreeBoosterPopup(Node& root)
{
    auto* popup = root.AddComponent<FreeBoosterPopup>();
    const PopupFrame frame = BuildPopupFrame(root, {920, 860}, -540, SceneKit::teal);
    FillBoosterOfferCard(frame, *popup);
    Button* take = SceneKit::IconButton(*frame.buttons, "FreeButton", SceneKit::Icon(root.GetDevice(), glyphGift), SceneKit::teal, 200, {0, 170},
        CallMember(popup, &FreeBoosterPopup::OnFreeButtonClick));
    popup->freeButton = take;
}

// The tutorial's hint: a panel with a text, removed with "Destroy".
void BuildHelpText(Node& root)
{
    // The same size as the help paths in BuildHelp, so a text placed on a path fills it exactly.
    root.rect.sizeDelta = {960, 170};
    root.rect.anchorMin = root.rect.anchorMax = {0.5f, 0.5f};
    UiImage* back = SceneKit::Card(root, "Background", SceneKit::paper.WithAlpha(240), {960, 170}, {}, 40);
    back->raycastTarget = false;
    Text* text = SceneKit::Label(root, "MainText", "", 46, SceneKit::navy, {900, 150}, {}, Alignment::MiddleCenter, "Fonts/DefaultBold");
    text->bestFit = true;
    text->minSize = 20;
    text->maxSize = 46;
    text->raycastTarget = false;
    // The component is used here as the holder of the text, giving whoever creates the hint a
    // field through which to set the words.
    root.AddComponent<FlagNameTextUI>()->mainText = text;
    auto* animator = root.AddComponent<Animator>();
    // The panel fades in over 0.3 seconds while it grows from 80 percent; the OutBack easing
    // carries it slightly past full size before it settles.
    animator->AddClip("Appear", {0.3f, {AnimationTrack::Fade(0, 1), AnimationTrack::Scale({0.8f, 0.8f}, {1, 1}, Easing::OutBack)}});
    animator->AddClip("Destroy", {0.4f, {AnimationTrack::Fade(1, 0)}});
    // Triggered last, once the clip exists, so the hint starts to appear as soon as it is built.
    animator->SetTrigger("Appear");
}
}

// These names are the keys by which the templates are looked up, so renaming one means changing
// its users as well.
void RegisterStagePopupTemplates()
{
    TemplateRegistry::Register("Popups/PausePopup", BuildPausePopup);
    TemplateRegistry::Register("Popups/WinPopup", BuildWinPopup);
    TemplateRegistry::Register("Popups/LosePopup", BuildLosePopup);
    TemplateRegistry::Register("Popups/PreLosePopup", BuildPreLosePopup);
    TemplateRegistry::Register("Popups/BeginBoosterPopup", BuildBeginBoosterPopup);
    TemplateRegistry::Register("Popups/FreeBoosterPopup", BuildFreeBoosterPopup);
    TemplateRegistry::Register("Popups/MiniFlag", BuildMiniFlag);
    TemplateRegistry::Register("Stage/HelpText", BuildHelpText);
}
}
