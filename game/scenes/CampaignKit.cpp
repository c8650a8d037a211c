/*
 * Small builders that give the campaign's screens a common look on top of SceneKit. Those that
 * create something add it under the node passed in and return it for the caller to wire up;
 * FromTop only moves an existing node.
 */
#include "game/scenes/CampaignKit.h"

#include "engine/core/Node.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"
#include "game/scenes/HudTemplates.h"
#include "game/scenes/SceneKit.h"

namespace pq::CampaignKit
{
void FromTop(Node& node, Vec2 centre)
{
    node.rect.anchorMin = node.rect.anchorMax = {0.5f, 0};
    node.rect.anchoredPosition = centre;
}

Text* Glyph(Node& parent, std::string name, char32_t glyph, float size, Color color, Vec2 centre)
{
    // The label's box is 1.25 times the font size, so a 56 glyph gets a 70 by 70 box.
    Text* text = SceneKit::Label(parent, std::move(name), IconGlyph(glyph), static_cast<int>(size), color, {size * 1.25f, size * 1.25f},
        centre, Alignment::MiddleCenter, "Fonts/Icons");
    text->wrap = false;
    return text;
}

Node* Badge(Node& button, std::string name)
{
    UiImage* dot = SceneKit::Panel(button, std::move(name), badgeRed, {40, 40}, {-8, 8}, {1, 0});
    dot->sprite = SceneKit::Circle(40);
    dot->raycastTarget = false;
    // The dot starts inactive, so whoever keeps the returned node has to activate it.
    dot->GetNode().SetActive(false);
    return &dot->GetNode();
}

Button* RoleButton(Node& parent, std::string name, char32_t glyph, Color color, float diameter, Vec2 position,
    std::function<void()> onClick)
{
    return SceneKit::IconButton(parent, std::move(name), SceneKit::Icon(parent.GetDevice(), glyph), color, diameter, position,
        std::move(onClick));
}

Text* PopupTitle(Node& card, const std::string& text, float y)
{
    Text* title = SceneKit::Label(card, "PopupNameText", text, 72, SceneKit::navy, {card.rect.sizeDelta.x - 100, 120}, {0, y}, Alignment::MiddleCenter,
        "Fonts/DefaultBold");
    FromTop(title->GetNode(), {0, y});
    return title;
}
}
