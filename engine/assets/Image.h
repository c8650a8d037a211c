#pragma once

#include "engine/core/Math.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace pq
{
// Pixels in memory, RGBA8, rows top to bottom. Renderers make textures from it on demand (keyed
// by the image's id); mask colliders read its alpha. An image whose pixels can be had again may
// let them go once its texture is made, so a large picture is not held twice.
class Image
{
public:
    Image(int width, int height, std::vector<uint8_t> rgba, std::string name = {});
    static std::shared_ptr<Image> Solid(int width, int height, Color color, std::string name = {});
    static std::shared_ptr<Image> LoadPng(const std::string& path);
    // False, logged with the reason, unless the whole file was written and closed.
    bool SavePng(const std::string& path) const;
    // The image as PNG file bytes.
    bool EncodePng(std::vector<uint8_t>& out) const;

    int Width() const { return width; }
    int Height() const { return height; }
    // Released pixels are got back here, from the image's reload.
    const std::vector<uint8_t>& Pixels() const;
    // Pixels changed by the caller can no longer be reloaded, so they are never released.
    std::vector<uint8_t>& MutablePixels();
    Color PixelAt(int x, int y) const;
    // Alpha at normalised coordinates (0..1 from the top left); 0 outside.
    uint8_t AlphaAtUv(float u, float v) const;
    uint64_t Id() const { return id; }
    uint64_t Version() const { return version; }
    const std::string& Name() const { return name; }

    // From now on the pixels are let go each time a renderer reports its texture up to date;
    // `reload` must give them back exactly as they are now.
    void ReleasePixelsOnceDrawn(std::function<std::vector<uint8_t>()> reload);
    // The same, the pixels coming back from a copy packed as runs of equal texels: for masks,
    // mostly long runs, it is a small part of their size and unpacks many times faster than a
    // file decodes.
    void ReleasePixelsPackedOnceDrawn();
    // Called by a renderer once its texture holds the image's current pixels.
    void TextureMade() const;
    bool HoldsPixels() const { return !released; }

private:
    int width;
    int height;
    void Restore() const;

    // Mutable so that released pixels can come back behind a const reader.
    mutable std::vector<uint8_t> rgba;
    mutable bool released = false;
    mutable std::function<std::vector<uint8_t>()> reload;
    std::string name;
    uint64_t id;
    uint64_t version = 0;
};
}
