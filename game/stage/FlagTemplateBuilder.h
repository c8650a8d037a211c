#pragma once

#include "engine/core/Math.h"

#include <string_view>

namespace pq
{
class Node;

// Builds the node tree of a flag template from the compiled flag in the assets folder: the root
// with its Flag and animator, "FlagFrame_Image" first, "FlagMapingItems_Group" whose direct
// children are the region images (tagged "Coloreable", each with a mask collider and an
// "Anchor" child, each cut to the bounds of its mask), then the detail layer, which takes no touches. A missing or bad flag is
// logged and gives a flag without regions.
class FlagTemplateBuilder
{
public:
    static constexpr std::string_view family = "Flags/";
    // Size of a flag on the canvas, in reference units; the group shares it.
    static constexpr Vec2 flagSize{900, 600};
    // Compiled flags kept decoded per device, the most recently built ones.
    static constexpr size_t cachedFlags = 3;

    // `templateName` is "Flags/<FLAG_TYPE name>".
    static void Build(Node& root, std::string_view templateName);
};

// Registers the "Flags/" template family (defined with the game's other template builders).
void RegisterFlagTemplates();
}
