#pragma once

#include "engine/assets/Image.h"
#include "engine/core/Math.h"

#include <memory>
#include <optional>
#include <vector>

namespace pq
{
class Device;

// One textured (or flat) quad: the node-local rectangle `local`, placed on the canvas by
// `localToCanvas`, showing the `uv` part of the image tinted by `color`.
struct DrawCommand
{
    std::shared_ptr<const Image> image;
    Rect local;
    Affine2D localToCanvas;
    Color color = Color::White();
    Rect uv{0, 0, 1, 1};
    std::optional<Rect> clip;
};

// What the scene looks like this frame, back to front, in canvas units. The interface layer
// fills it; a renderer turns it into pixels.
struct DrawList
{
    std::vector<DrawCommand> commands;
    Color clearColor{0, 0, 0, 255};
};

// Implemented by components that draw (interface graphics, particles, trails). The scene walk
// asks each active, enabled one for its commands, in draw order.
class Drawable
{
public:
    virtual ~Drawable() = default;
    virtual void AppendDraw(DrawList& out) const = 0;
};

// Walks the device's scene in draw order (sibling order, depth first) and collects what every
// visible graphic draws.
void CollectSceneDrawList(Device& device, DrawList& out);
}
