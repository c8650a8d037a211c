/*
 * Builds the online result popup as a tree of nodes and wires it to an OResultPopup component,
 * which holds handles to the parts that change. The texts for title, outcome, names and values are
 * created empty, so that the component can fill them. The card and the group of buttons are
 * separate children of the root, each placed from its centre. The small text for a statistic's
 * change is a template of its own, registered beside the popup under a name that OResultPopup
 * defines.
 */
#include "game/scenes/OnlineResultTemplates.h"

#include "engine/core/Device.h"
#include "engine/ui/RadarChart.h"
#include "game/campaign/PlayerAvatarUI.h"
#include "game/frame/UIHandler.h"
#include "game/online/OResultPopup.h"
#include "game/scenes/IconGlyphs.h"
#include "game/scenes/SceneKit.h"

#include <string>

// The result card of an online match: title and outcome on top, both players' radars side by
// side (the opponent's under its avatar), the five statistics as rows of name, value and this
// match's change, the colour points with the video that doubles them, and home and rematch.
namespace pq
{
namespace
{
constexpr Vec2 resultCardSize{980, 1640};
constexpr Color opponentTint{222, 86, 70, 255};

// Makes a one-line text that shrinks to fit its box instead of wrapping, down to half the given
// size: a title of 56 may go down to 28. It ignores touches, so it can lie over a button without
// taking its taps.
Text* Bold(Node& parent, std::string name, int size, Color color, Vec2 box, Vec2 position, Alignment alignment = Alignment::MiddleCenter)
{
    Text* text = SceneKit::Label(parent, std::move(name), "", size, color, box, position, alignment, "Fonts/DefaultBold");
    text->raycastTarget = false;
    text->wrap = false;
    text->bestFit = true;
    text->maxSize = size;
    text->minSize = size / 2;
    return text;
}

// Makes the root itself the text, with no words or colour set. It is 150 wide like the change
// nodes in the popup's rows, and its font size comes from OResultPopup, so the two stay in step.
void BuildStatChangeText(Node& root)
{
    SceneKit::Place(root, {150, 56});
    Text* text = root.AddComponent<Text>();
    text->font = "Fonts/DefaultBold";
    text->fontSize = OResultPopup::changeFontSize;
    text->alignment = Alignment::MiddleLeft;
    text->wrap = false;
    text->raycastTarget = false;
}

void BuildOResultPopup(Node& root)
{
    Device& device = root.GetDevice();
    auto* popup = root.AddComponent<OResultPopup>();
    // The root is stretched over its parent so that the backdrop covers the whole area behind the
    // card.
    root.rect.Stretch();
    SceneKit::PopupAnimator(root);
    SceneKit::Backdrop(root, "Backdrop", SceneKit::dim);
    UiImage* cardImage = SceneKit::Card(root, "PopupBg", SceneKit::paper, resultCardSize);
    Node& card = cardImage->GetNode();
    // Lies exactly along the card's upper edge: the card is 1640 high, so the centre is at -820 +
    // 8 = -812 and the band of 16 runs from -820 to -804.
    UiImage* band = SceneKit::Panel(card, "Band", SceneKit::navy, {resultCardSize.x - 120, 16}, {0, -resultCardSize.y / 2 + 8});
    band->raycastTarget = false;
    popup->popupBgImage = &card;

    popup->popupTitleText = Bold(card, "PopupTitleText", 56, SceneKit::navy, {860, 90}, {0, -730});
    // The result's bright colours sit on a dark plate so that they stay readable.
    UiImage* plate = SceneKit::Card(card, "ResultPlate", SceneKit::navy, {700, 140}, {0, -610}, 40);
    plate->raycastTarget = false;
    popup->resultText = Bold(card, "ResultText", 96, SceneKit::ink, {660, 130}, {0, -610});

    // Each call yields a pair of charts for one player, and both go to the popup. The radars are
    // 380 wide and centred at -230 and 230, which leaves a gap of 80 between them.
    const auto [own1, own2] = SceneKit::Radars(card, "MainPlayerRadar", {-230, -250}, 380, SceneKit::teal);
    popup->mainPlayerRadar1 = own1;
    popup->mainPlayerRadar2 = own2;
    const auto [opp1, opp2] = SceneKit::Radars(card, "OponentPlayerRadar", {230, -250}, 380, opponentTint);
    popup->oponentPlayerRadar1 = opp1;
    popup->oponentPlayerRadar2 = opp2;
    UiImage* ownMark = SceneKit::Panel(card, "MainPlayerIcon", SceneKit::teal, {60, 60}, {-230, -480});
    ownMark->sprite = SceneKit::Icon(device, glyphUser);
    ownMark->preserveAspect = true;
    ownMark->raycastTarget = false;
    Node* avatarNode = card.CreateChild("OponentAvatar");
    SceneKit::Place(*avatarNode, {PlayerAvatarUI::smallWidth, PlayerAvatarUI::smallHeight}, {230, -480});
    // The avatar keeps its small layout size and is drawn at 60 percent of it, so its inner parts
    // shrink together and it fits above the opponent's radar.
    avatarNode->rect.localScale = {0.6f, 0.6f};
    auto* avatar = avatarNode->AddComponent<PlayerAvatarUI>();
    avatar->mainFlag = false;
    popup->oponentAvatarUI = avatar;

    // Ties a row's name to the popup fields it fills. The pointers to members let one loop build
    // the rows and still store each node in its own field, so a new statistic needs one more entry
    // here and room below.
    struct Row
    {
        const char* name;
        Handle<Text> OResultPopup::*nameText;
        Handle<Text> OResultPopup::*valueText;
        Handle<Node> OResultPopup::*changeParent;
    };
    const Row rows[] = {
        {"MentalAgility", &OResultPopup::mentalAgilityNameText, &OResultPopup::mentalAgilityText, &OResultPopup::mentalAgilityParentText},
        {"Knowledge", &OResultPopup::knowledgeNameText, &OResultPopup::knowledgeText, &OResultPopup::knowledgeParentText},
        {"Endurance", &OResultPopup::enduranceNameText, &OResultPopup::enduranceText, &OResultPopup::enduranceParentText},
        {"Intuition", &OResultPopup::intuitionNameText, &OResultPopup::intuitionText, &OResultPopup::intuitionParentText},
        {"Memory", &OResultPopup::memoryNameText, &OResultPopup::memoryText, &OResultPopup::memoryParentText},
    };
    // Rows are 84 high and 96 apart, which leaves 12 between them. The centres are 10, 106, 202,
    // 298 and 394, so the last row ends at 436, above the colour points at 510.
    float y = 10;
    for (const Row& row : rows)
    {
        const std::string name(row.name);
        UiImage* back = SceneKit::Card(card, name + "Row", SceneKit::navy.WithAlpha(20), {860, 84}, {0, y}, 28);
        back->raycastTarget = false;
        popup->*row.nameText = Bold(card, name + "NameText", 34, SceneKit::ink, {420, 70}, {-180, y}, Alignment::MiddleLeft);
        popup->*row.valueText = Bold(card, name + "Text", 40, SceneKit::teal, {160, 70}, {150, y}, Alignment::MiddleRight);
        // An empty node at the right end of the row marks where the change goes. It reaches from
        // 255 to 405, clear of the value, which ends at 230.
        Node* parent = card.CreateChild(name + "ParentText");
        SceneKit::Place(*parent, {150, 70}, {330, y});
        popup->*row.changeParent = parent;
        y += 96;
    }

    Text* pointsCaption = Bold(card, "ColorPointsIcon", 40, SceneKit::gold, {80, 80}, {-120, 510});
    pointsCaption->text = "\xE2\x97\x8F";
    popup->colorPointsText = Bold(card, "ColorPointsText", 60, SceneKit::gold, {220, 90}, {20, 510}, Alignment::MiddleLeft);

    Node* buttons = SceneKit::Stretched(root, "ButtonsGroup");
    // The buttons have an animator of their own, so they can appear separately from the card.
    SceneKit::GroupAnimator(*buttons);
    popup->buttonsGroup = buttons;
    Button* video = SceneKit::IconButton(*buttons, "VideoButton", SceneKit::Icon(device, glyphFilm), SceneKit::coral, 130, {230, 510},
        CallMember(popup, &OResultPopup::OnVideoButtonClick));
    // The label is a child of the video button, so it is shown and hidden together with it.
    Text* twice = Bold(video->GetNode(), "DoubleText", 34, SceneKit::coral, {120, 50}, {0, 90});
    twice->text = "x2";
    // The button starts hidden, and the popup gets its handle so that it can be shown later.
    video->GetNode().SetActive(false);
    popup->videoButton = video;
    popup->homeButton = SceneKit::IconButton(*buttons, "HomeButton", SceneKit::Icon(device, glyphHome), SceneKit::teal, 170, {-200, 680},
        CallMember(popup, &OResultPopup::OnClickHomeButton));
    popup->retryButton = SceneKit::IconButton(*buttons, "RetryButton", SceneKit::Icon(device, glyphRetry), SceneKit::gold, 170, {200, 680},
        CallMember(popup, &OResultPopup::OnClickRetryButton));
}
}

// Both names come from OResultPopup, so the class and the registry can't drift apart. The call
// must come before the popup is instantiated.
void RegisterOnlineResultTemplates()
{
    TemplateRegistry::Register(std::string(OResultPopup::templateName), BuildOResultPopup);
    TemplateRegistry::Register(std::string(OResultPopup::changeTextTemplate), BuildStatChangeText);
}
}
