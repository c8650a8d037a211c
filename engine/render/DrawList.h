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

    // The same quad with the same pixels: an image edited in place counts by its version, which
    // the command does not hold, so the caller compares versions apart (see DrawListSignature).
    friend bool operator==(const DrawCommand&, const DrawCommand&) = default;
};

// What the scene looks like this frame, back to front, in canvas units. The interface layer
// fills it; a renderer turns it into pixels.
struct DrawList
{
    std::vector<DrawCommand> commands;
    Color clearColor{0, 0, 0, 255};

    friend bool operator==(const DrawList&, const DrawList&) = default;
};

// The versions of the images a list shows, in command order: with the list itself, it tells
// whether a frame would look like the one drawn before.
std::vector<uint64_t> DrawListSignature(const DrawList& list);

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
