#include "game/scenes/OnlineMemoryTemplates.h"

#include "engine/core/Scene.h"
#include "game/online/ORoundMemoryPopup.h"
#include "game/scenes/HudTemplates.h"
#include "game/scenes/QuizTemplates.h"
#include "game/scenes/SceneKit.h"
#include "game/stage/FlagTemplateBuilder.h"

namespace pq
{
namespace
{
constexpr char32_t glyphSkull = 0xF54C;
constexpr float frameThickness = 28;
constexpr Color frameColor{24, 24, 32, 255};

void BuildRoundMemoryPopup(Node& root)
{
    BuildRoundMemoryCard(root, *root.AddComponent<ORoundMemoryPopup>());
}

// A dark frame around the flag with a skull at each top corner; it takes no touch.
void BuildPirateFlagFrame(Node& root)
{
    const Vec2 flag = FlagTemplateBuilder::flagSize;
    const float t = frameThickness;
    SceneKit::Place(root, {flag.x + 2 * t, flag.y + 2 * t});
    const struct
    {
        const char* name;
        Vec2 size;
        Vec2 position;
    } bars[] = {
        {"Top", {flag.x + 2 * t, t}, {0, -(flag.y + t) / 2}},
        {"Bottom", {flag.x + 2 * t, t}, {0, (flag.y + t) / 2}},
        {"Left", {t, flag.y}, {-(flag.x + t) / 2, 0}},
        {"Right", {t, flag.y}, {(flag.x + t) / 2, 0}},
    };
    for (const auto& bar : bars)
    {
        SceneKit::Panel(root, bar.name, frameColor, bar.size, bar.position)->raycastTarget = false;
    }
    for (const float x : {-(flag.x / 2), flag.x / 2})
    {
        SceneKit::Card(root, x < 0 ? "SkullBgLeft" : "SkullBgRight", frameColor, {110, 110}, {x, -flag.y / 2}, 55)->raycastTarget = false;
        SceneKit::Label(root, x < 0 ? "SkullLeft" : "SkullRight", IconGlyph(glyphSkull), 70, Color::White(), {100, 100}, {x, -flag.y / 2},
            Alignment::MiddleCenter, "Fonts/Icons")
            ->raycastTarget = false;
    }
}
}

void RegisterOnlineMemoryTemplates()
{
    TemplateRegistry::Register("ORoundMemoryPopup", BuildRoundMemoryPopup);
    TemplateRegistry::Register("OnLine/PirateFlagFrame", BuildPirateFlagFrame);
}
}
