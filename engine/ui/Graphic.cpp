/*
 * Works out a graphic's final colour and fills in the draw command shared by the derived graphics,
 * while hit testing is left to the node's rectangle.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/Node.h"

#include <cmath>

namespace pq
{
Color MultiplyColors(Color a, Color b)
{
    // Adding 127 rounds to the nearest step: 200 times 128 gives 25727 / 255 = 100, and 255 leaves
    // the other value unchanged.
    auto channel = [](uint8_t x, uint8_t y) { return static_cast<uint8_t>((x * y + 127) / 255); };
    return {channel(a.r, b.r), channel(a.g, b.g), channel(a.b, b.b), channel(a.a, b.a)};
}

Color Graphic::DrawColor() const
{
    return tint == Color::White() ? color : MultiplyColors(color, tint);
}

bool Graphic::HitTest(Vec2 canvasPoint) const
{
    return GetNode().ContainsWorldPoint(canvasPoint);
}

DrawCommand Graphic::MakeCommand(const Rect& local) const
{
    DrawCommand command;
    command.local = local;
    command.localToCanvas = GetNode().LocalToWorld();
    command.color = DrawColor();
    return command;
}
}
