/*
 * The last seen canvas size acts as the trigger: each frame compares it with the current one and
 * copies the canvas object's scale only on a difference.
 */
#include "game/frame/ScaleWorldByCanvas.h"

#include "engine/core/Device.h"

namespace pq
{
void ScaleWorldByCanvas::OnStart()
{
    Apply();
}

void ScaleWorldByCanvas::OnFrame()
{
    const Vec2 screen = GetDevice().CanvasSize();
    if (screen.x != CachedWidth || screen.y != CachedHeight)
    {
        Apply();
    }
}

void ScaleWorldByCanvas::Apply()
{
    const Vec2 screen = GetDevice().CanvasSize();
    // Stored even when a handle is empty, so the copy is next tried when the size changes.
    CachedWidth = screen.x;
    CachedHeight = screen.y;
    Node* world = WorldObject.Get();
    const Node* canvas = CanvasObject.Get();
    if (world != nullptr && canvas != nullptr)
    {
        world->rect.localScale = canvas->rect.localScale;
    }
}
}
