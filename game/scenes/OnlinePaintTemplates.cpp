#include "game/scenes/OnlinePaintTemplates.h"

#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"
#include "game/scenes/HudTemplates.h"
#include "game/scenes/SceneKit.h"
#include "game/stage/FlagTemplateBuilder.h"

namespace pq
{
namespace
{
constexpr char32_t glyphSkull = 0xF54C;
constexpr float frameMargin = 40;
constexpr Color pirateBlack{16, 16, 20, 255};

// A black border around the flag with a skull on each upper corner. The flag puts it behind its
// regions (as deep as it has parts, less two), so only the border and the skulls show.
void BuildPirateFlagFrame(Node& root)
{
    const Vec2 size{FlagTemplateBuilder::flagSize.x + 2 * frameMargin, FlagTemplateBuilder::flagSize.y + 2 * frameMargin};
    SceneKit::Place(root, size);
    SceneKit::Card(root, "Border", pirateBlack, size, {}, 24)->raycastTarget = false;
    const Vec2 corner{size.x / 2 - frameMargin / 2, -(size.y / 2 - frameMargin / 2)};
    for (const auto& [name, x] : {std::pair{"SkullLeft", -corner.x}, std::pair{"SkullRight", corner.x}})
    {
        Text* skull = SceneKit::Label(root, name, IconGlyph(glyphSkull), 44, Color::White(), {frameMargin + 20, frameMargin + 20},
            {x, corner.y}, Alignment::MiddleCenter, "Fonts/Icons");
        skull->raycastTarget = false;
    }
}
}

void RegisterOnlinePaintTemplates()
{
    TemplateRegistry::Register("OnLine/PirateFlagFrame", BuildPirateFlagFrame);
}
}
