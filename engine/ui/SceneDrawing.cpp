/*
 * Rebuilds the draw list from nothing by walking the scene in draw order and letting each enabled
 * drawable append its commands. The opacity and clip gathered by the walk are then applied to the
 * new commands, and those left invisible are dropped. The list's order is therefore the walk's
 * order, then component order within a node.
 */
#include "engine/core/Device.h"
#include "engine/core/Log.h"
#include "engine/render/DrawList.h"
#include "engine/ui/SceneWalk.h"

#include <cmath>
#include <exception>

namespace pq
{
namespace
{
void ApplyWalkState(DrawCommand& command, const WalkState& state)
{
    if (state.opacity < 1)
    {
        command.color.a = static_cast<uint8_t>(std::lround(command.color.a * state.opacity));
    }
    if (state.clip)
    {
        // Two clips that do not meet become a default Rect, not an absent clip, since absent would
        // mean unclipped; the caller drops such commands.
        command.clip = command.clip ? IntersectRects(*command.clip, *state.clip).value_or(Rect{}) : *state.clip;
    }
}
}

void CollectSceneDrawList(Device& device, DrawList& out)
{
    out.commands.clear();
    SceneWalk::Walk(device, [&out](Node& node, const WalkState& state) {
        if (state.opacity <= 0)
        {
            // Only this node's drawing is skipped here; the walk still goes on to its children.
            return;
        }
        for (const auto& component : node.Components())
        {
            const auto* drawable = dynamic_cast<const Drawable*>(component.get());
            if (drawable == nullptr || !component->Enabled())
            {
                continue;
            }
            const size_t first = out.commands.size();
            try
            {
                drawable->AppendDraw(out);
            }
            catch (const std::exception& e)
            {
                Log::Error("Drawing \"", node.Name(), "\" failed: ", e.what());
                // Takes back whatever the drawable appended before it threw, so one failing
                // component leaves no partial drawing and the rest still draw.
                out.commands.resize(first);
                continue;
            }
            // Compacts in place, keeping order: if commands 4 to 6 are new and 5 is invisible, 6
            // moves into slot 5 and the list is cut to 6 entries.
            size_t kept = first;
            for (size_t i = first; i < out.commands.size(); ++i)
            {
                DrawCommand& command = out.commands[i];
                ApplyWalkState(command, state);
                const bool clippedAway = command.clip && (command.clip->w <= 0 || command.clip->h <= 0);
                if (command.color.a == 0 || clippedAway)
                {
                    continue;
                }
                if (kept != i)
                {
                    out.commands[kept] = std::move(command);
                }
                ++kept;
            }
            out.commands.resize(kept);
        }
    });
}
}
