/*
 * Builds the popups of a local match and the result row listed in them. Each popup builder adds
 * its controller component to the root, lets BuildMatchPopupFrame lay down the backdrop, card and
 * button group, then fills the card and stores the parts in the controller's fields. Texts that
 * depend on the match start empty. Positions on the card are measured down from its top edge,
 * while buttons are placed from the middle of the screen, so a change of card height means
 * checking both.
 */
#include "engine/core/Device.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/VerticalLayoutGroup.h"
#include "game/frame/UIHandler.h"
#include "game/scenes/HudTemplates.h"
#include "game/scenes/IconGlyphs.h"
#include "game/scenes/MultiLocalScenes.h"
#include "game/scenes/SceneKit.h"
#include "game/stage/LocalMultiFinalResultPopup.h"
#include "game/stage/PlayerResultUI.h"
#include "game/stage/PlayerTurnPopup.h"
#include "game/stage/RoundResultPopup.h"

// The templates of the local match's popups and of one result row. Each popup is a card over a
// dimmed screen; its buttons sit in a group of their own, named after their role.
namespace pq
{
namespace
{
// Alpha 24 of 255: a faint tint that lets the card show through the row.
constexpr Color rowColor{22, 46, 92, 24};

// The two nodes a popup builder goes on to fill. They belong to the node tree under the popup's
// root; this only points at them.
struct MatchPopupFrame
{
    Node* card;
    Node* buttons;
};

// The dimmed screen, the card centred on the screen with a coloured band on top, and the
// buttons' group over it.
MatchPopupFrame BuildMatchPopupFrame(Node& root, Vec2 cardSize, Color band)
{
    root.rect.Stretch();
    SceneKit::PopupAnimator(root);
    SceneKit::Backdrop(root, "Backdrop", SceneKit::dim);
    UiImage* card = SceneKit::Card(root, "PopupBg", SceneKit::paper, cardSize);
    // The band stops 60 units short of each side of the card, so an 860-unit card gets a 740-unit
    // band.
    UiImage* stripe = SceneKit::Panel(card->GetNode(), "Band", band, {cardSize.x - 120, 16}, {0, 0}, {0.5f, 0});
    stripe->GetNode().rect.pivot = {0.5f, 0};
    stripe->raycastTarget = false;
    // A sibling of the card rather than its child, with an animator of its own, so the buttons can
    // be animated apart from the card.
    Node* buttons = SceneKit::Stretched(root, "ButtonsGroup");
    SceneKit::GroupAnimator(*buttons);
    return {&card->GetNode(), buttons};
}

// A text placed by its centre, measured from the top centre of the card.
Text* CardText(Node& card, std::string name, int size, Color color, Vec2 box, float y)
{
    Text* text = SceneKit::Label(card, std::move(name), "", size, color, box, {}, Alignment::MiddleCenter, "Fonts/DefaultBold");
    // Replaces the position the label was created with, which is why that one is left empty.
    RectLayout::Place(text->GetNode(), {0.5f, 0}, {0, y}, box);
    return text;
}

// A column of rows from `top` down, in the card's width.
Node* RowsParent(Node& card, float top, float height)
{
    Node* rows = card.CreateChild("PlayerResultParent");
    RectLayout::Place(*rows, {0.5f, 0}, {0, top}, {800, height});
    // With the pivot at the top, `top` is where the first row begins and the height extends
    // downward from there.
    rows->rect.pivot = {0.5f, 0};
    auto* column = rows->AddComponent<VerticalLayoutGroup>();
    // Rows are 104 high, so four of them need 4 * 104 + 3 * 14 = 458 of the 480 units the popups
    // reserve; five would need 576.
    column->spacing = 14;
    column->childAlignment = Alignment::UpperCenter;
    return rows;
}

// Adds an icon in a 70-unit box; callers that need another box place it again afterwards, as the
// trophy does.
Text* Glyph(Node& parent, std::string name, char32_t glyph, int size, Color color, Vec2 position)
{
    Text* icon = SceneKit::Label(parent, std::move(name), IconGlyph(glyph), size, color, {70, 70}, position, Alignment::MiddleCenter, "Fonts/Icons");
    icon->wrap = false;
    return icon;
}

// Column heads over the rows: flags completed and lives lost.
void ColumnHeads(Node& card, float y)
{
    Node* heads = card.CreateChild("ColumnHeads");
    RectLayout::Place(*heads, {0.5f, 0}, {0, y}, {800, 60});
    // The offsets 150 and 310 are the same as those of the flags and errors texts in
    // BuildPlayerResultUI. Move a head and its column together or they no longer line up.
    Glyph(*heads, "FlagsHead", glyphFlag, 44, SceneKit::teal, {150, 0});
    Glyph(*heads, "ErrorsHead", glyphHeart, 44, SceneKit::coral, {310, 0});
}

// Builds one row without data: a colour disc, a name and two numbers, each handed to
// PlayerResultUI to be filled in.
void BuildPlayerResultUI(Node& root)
{
    root.rect.sizeDelta = {780, 104};
    auto* row = root.AddComponent<PlayerResultUI>();
    UiImage* back = SceneKit::Card(root, "Back", rowColor, {780, 104}, {}, 30);
    back->raycastTarget = false;
    // White, so that a tint set later shows as the exact colour.
    UiImage* disc = SceneKit::Panel(root, "PlayerImage", Color::White(), {80, 80}, {-330, 0});
    disc->sprite = SceneKit::Circle(80);
    disc->raycastTarget = false;
    row->playerImage = disc;
    // The name box spans -270 to 30 around the row's centre, between the disc, which ends at -290,
    // and the flags column, which starts at 85.
    row->playerNameText = SceneKit::Label(root, "PlayerNameText", "", 44, SceneKit::ink, {300, 80}, {-120, 0}, Alignment::MiddleLeft,
        "Fonts/DefaultBold");
    row->flagsSuccededText = SceneKit::Label(root, "FlagsSuccededText", "", 50, SceneKit::teal, {130, 80}, {150, 0},
        Alignment::MiddleCenter, "Fonts/DefaultBold");
    row->errorsText = SceneKit::Label(root, "ErrorsText", "", 50, SceneKit::coral, {130, 80}, {310, 0}, Alignment::MiddleCenter,
        "Fonts/DefaultBold");
}

void BuildPlayerTurnPopup(Node& root)
{
    Device& device = root.GetDevice();
    auto* popup = root.AddComponent<PlayerTurnPopup>();
    const MatchPopupFrame frame = BuildMatchPopupFrame(root, {860, 760}, SceneKit::teal);
    popup->popupBgImage = frame.card;
    popup->buttonsGroup = frame.buttons;
    popup->challengeNameText = CardText(*frame.card, "ChallengeNameText", 54, SceneKit::navy, {780, 110}, 60);
    UiImage* colour = SceneKit::Panel(*frame.card, "PlayerColorImage", Color::White(), {210, 210});
    RectLayout::Place(colour->GetNode(), {0.5f, 0}, {0, 195}, {210, 210});
    colour->sprite = SceneKit::Circle(210);
    colour->raycastTarget = false;
    popup->playerColorImage = colour;
    popup->playerNameText = CardText(*frame.card, "PlayerNameText", 72, SceneKit::ink, {700, 100}, 415);
    // No click action is attached here; the popup receives the button itself. At 250 below the
    // middle, with a height of 200, it stays inside the card, whose lower edge is at 380.
    popup->playButton = SceneKit::IconButton(*frame.buttons, "PlayButton", SceneKit::Icon(device, glyphPlay), SceneKit::teal, 200,
        {0, 250}, nullptr);
}

void BuildRoundResultPopup(Node& root)
{
    Device& device = root.GetDevice();
    auto* popup = root.AddComponent<RoundResultPopup>();
    const MatchPopupFrame frame = BuildMatchPopupFrame(root, {900, 1000}, SceneKit::gold);
    popup->popupBgImage = frame.card;
    popup->buttonsGroup = frame.buttons;
    popup->challengeNameText = CardText(*frame.card, "ChallengeNameText", 56, SceneKit::navy, {800, 110}, 95);
    ColumnHeads(*frame.card, 190);
    // The rows end 710 below the card's top, or 210 below its middle; the button starts at 265.
    popup->playerResultParent = RowsParent(*frame.card, 230, 480);
    Button* play = SceneKit::IconButton(*frame.buttons, "PlayButton", SceneKit::Icon(device, glyphPlay), SceneKit::teal, 190,
        {0, 360}, nullptr);
    // The button starts out unable to react to presses and stays so until something enables it.
    play->SetInteractable(false);
    popup->playButton = play;
}

void BuildFinalResultPopup(Node& root)
{
    Device& device = root.GetDevice();
    // Added before the buttons because their click actions are bound to this component.
    auto* popup = root.AddComponent<LocalMultiFinalResultPopup>();
    const MatchPopupFrame frame = BuildMatchPopupFrame(root, {900, 1140}, SceneKit::coral);
    popup->popupBgImage = frame.card;
    popup->buttonsGroup = frame.buttons;
    popup->finalResultText = CardText(*frame.card, "FinalResultText", 60, SceneKit::navy, {800, 100}, 90);
    Text* trophy = Glyph(*frame.card, "Trophy", glyphTrophy, 90, SceneKit::gold, {});
    RectLayout::Place(trophy->GetNode(), {0.5f, 0}, {0, 200}, {120, 110});
    popup->winnerPlayerText = CardText(*frame.card, "WinnerPlayerText", 66, SceneKit::ink, {700, 90}, 300);
    ColumnHeads(*frame.card, 375);
    // The rows end 325 below the card's middle and the buttons begin at 345, so only 20 units
    // separate them.
    popup->playerResultParent = RowsParent(*frame.card, 415, 480);
    // Unlike the play buttons of the other two popups, both buttons here get their action on
    // creation, as calls to members of this popup.
    popup->retryButton = SceneKit::IconButton(*frame.buttons, "RetryButton", SceneKit::Icon(device, glyphRetry), SceneKit::gold, 170,
        {-170, 430}, CallMember(popup, &LocalMultiFinalResultPopup::OnRetryButtonClick));
    popup->menuButton = SceneKit::IconButton(*frame.buttons, "MenuButton", SceneKit::Icon(device, glyphMenu), SceneKit::teal, 170,
        {170, 430}, CallMember(popup, &LocalMultiFinalResultPopup::OnBackMenuButtonClick));
}
}

void RegisterMultiLocalPopupTemplates()
{
    TemplateRegistry::Register("Popups/MultiplayerTurnPopup", BuildPlayerTurnPopup);
    TemplateRegistry::Register("Popups/RoundResultPopup", BuildRoundResultPopup);
    TemplateRegistry::Register("Popups/LocalMultiFinalResultPopup", BuildFinalResultPopup);
    // The row's name comes from PlayerResultUI itself, so code that asks for the row through that
    // constant cannot drift from the name registered here.
    TemplateRegistry::Register(std::string(PlayerResultUI::templateName), BuildPlayerResultUI);
}
}
