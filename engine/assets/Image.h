#pragma once

#include "engine/core/Math.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace pq
{
// Pixels in memory, RGBA8, rows top to bottom. Renderers make textures from it on demand (keyed
// by the image's id); mask colliders read its alpha.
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
    const std::vector<uint8_t>& Pixels() const { return rgba; }
    std::vector<uint8_t>& MutablePixels() { ++version; return rgba; }
    Color PixelAt(int x, int y) const;
    // Alpha at normalised coordinates (0..1 from the top left); 0 outside.
    uint8_t AlphaAtUv(float u, float v) const;
    uint64_t Id() const { return id; }
    uint64_t Version() const { return version; }
    const std::string& Name() const { return name; }

private:
    int width;
    int height;
    std::vector<uint8_t> rgba;
    std::string name;
    uint64_t id;
    uint64_t version = 0;
};
}
