#include "game/scenes/PirateFlagTemplates.h"

#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"
#include "game/scenes/SceneKit.h"
#include "game/stage/FlagTemplateBuilder.h"

namespace pq
{
namespace
{
// The skull and crossbones of the text font (the icon font has no skull).
constexpr const char* skullSign = "\u2620";
constexpr float barWidth = 18;
constexpr Color pirateBlack{16, 16, 20, 255};

// A black border over the flag's own frame with a skull on each upper corner. It has six parts,
// so the flag puts it last among its parts (as deep as it has parts, less two): on top of the
// regions, which it leaves uncovered and which keep their touches.
void BuildPirateFlagFrame(Node& root)
{
    const Vec2 size{FlagTemplateBuilder::flagSize.x + 2 * barWidth, FlagTemplateBuilder::flagSize.y + 2 * barWidth};
    SceneKit::Place(root, size);
    const Vec2 half{size.x / 2 - barWidth / 2, size.y / 2 - barWidth / 2};
    const struct
    {
        const char* name;
        Vec2 size;
        Vec2 position;
    } bars[] = {
        {"TopBar", {size.x, barWidth}, {0, -half.y}},
        {"BottomBar", {size.x, barWidth}, {0, half.y}},
        {"LeftBar", {barWidth, size.y}, {-half.x, 0}},
        {"RightBar", {barWidth, size.y}, {half.x, 0}},
    };
    for (const auto& bar : bars)
    {
        SceneKit::Panel(root, bar.name, pirateBlack, bar.size, bar.position)->raycastTarget = false;
    }
    for (const auto& [name, x] : {std::pair{"SkullLeft", -half.x}, std::pair{"SkullRight", half.x}})
    {
        UiImage* disc = SceneKit::Card(root, name, pirateBlack, {64, 64}, {x, -half.y}, 32);
        disc->raycastTarget = false;
        SceneKit::Label(disc->GetNode(), "Sign", skullSign, 46, Color::White(), {64, 64})->raycastTarget = false;
    }
}
}

void RegisterPirateFlagTemplates()
{
    TemplateRegistry::Register("OnLine/PirateFlagFrame", BuildPirateFlagFrame);
}
}
