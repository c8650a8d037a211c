#include "game/scenes/OnlineLostColorTemplates.h"

#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"
#include "game/scenes/SceneKit.h"

namespace pq
{
namespace
{
// Skull and crossbones, which the game's text font draws (the icon font has no skull).
constexpr const char* skullGlyph = "\u2620";
constexpr float frameThickness = 14;
constexpr Color frameColor = SceneKit::ink;

// One edge of the frame, laid along a side of the flag and a little outside it.
void Edge(Node& frame, const char* name, Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot, Vec2 size)
{
    Node* node = frame.CreateChild(name);
    node->rect.anchorMin = anchorMin;
    node->rect.anchorMax = anchorMax;
    node->rect.pivot = pivot;
    node->rect.sizeDelta = size;
    node->rect.anchoredPosition = {};
    auto* image = node->AddComponent<UiImage>();
    image->color = frameColor;
    image->raycastTarget = false;
}

// A dark frame around the flag with a skull badge on its bottom edge, so that the player sees that
// this flag is the opponent's pirate flag and will not raise the score. It takes no touch.
void BuildPirateFlagFrame(Node& root)
{
    root.rect.Stretch();
    Edge(root, "Top", {0, 0}, {1, 0}, {0.5f, 1}, {2 * frameThickness, frameThickness});
    Edge(root, "Bottom", {0, 1}, {1, 1}, {0.5f, 0}, {2 * frameThickness, frameThickness});
    Edge(root, "Left", {0, 0}, {0, 1}, {1, 0.5f}, {frameThickness, 0});
    Edge(root, "Right", {1, 0}, {1, 1}, {0, 0.5f}, {frameThickness, 0});
    Node* badge = root.CreateChild("SkullBadge");
    badge->rect.anchorMin = badge->rect.anchorMax = {0.5f, 1};
    badge->rect.sizeDelta = {96, 96};
    badge->rect.anchoredPosition = {0, frameThickness / 2};
    UiImage* disc = SceneKit::Panel(*badge, "Disc", frameColor, {96, 96});
    disc->sprite = SceneKit::Circle(96);
    disc->raycastTarget = false;
    Text* skull = SceneKit::Label(*badge, "Skull", skullGlyph, 60, Color::White(), {96, 96}, {}, Alignment::MiddleCenter,
        "Fonts/DefaultBold");
    skull->raycastTarget = false;
}
}

void RegisterOnlineLostColorTemplates()
{
    TemplateRegistry::Register("OnLine/PirateFlagFrame", BuildPirateFlagFrame);
}
}
