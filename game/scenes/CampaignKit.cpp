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
    dot->GetNode().SetActive(false);
    return &dot->GetNode();
}

PopupFrame BuildPopupFrame(Node& root, Vec2 cardSize, float cardTop, Color band)
{
    root.rect.Stretch();
    SceneKit::PopupAnimator(root);
    SceneKit::Backdrop(root, "Backdrop", SceneKit::dim);
    UiImage* card = SceneKit::Card(root, "PopupBg", SceneKit::paper, cardSize);
    card->GetNode().rect.pivot = {0.5f, 0};
    card->GetNode().rect.anchoredPosition = {0, cardTop};
    UiImage* stripe = SceneKit::Panel(card->GetNode(), "Band", band, {cardSize.x - 120, 14}, {0, 0}, {0.5f, 0});
    stripe->raycastTarget = false;
    stripe->GetNode().rect.pivot = {0.5f, 0};
    Node* buttons = SceneKit::Stretched(root, "ButtonsGroup");
    SceneKit::GroupAnimator(*buttons);
    return {&card->GetNode(), buttons};
}

Text* PopupTitle(Node& card, const std::string& text, float y)
{
    Text* title = SceneKit::Label(card, "PopupNameText", text, 72, SceneKit::navy, {card.rect.sizeDelta.x - 100, 120}, {0, y}, Alignment::MiddleCenter,
        "Fonts/DefaultBold");
    FromTop(title->GetNode(), {0, y});
    return title;
}
}
