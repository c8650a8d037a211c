#pragma once

#include "tools/flagc/Rgba.h"

#include <string>
#include <vector>

namespace flagc
{
// A straight-alpha RGBA picture held row by row, top row first. It is what the compiler reads
// from the renderer and writes as PNG; PNGs keep the colour of transparent pixels, so a tinted
// mask scaled by the game shows no dark fringe.
class Image
{
public:
    Image() = default;
    Image(int width, int height, Rgba fill = {});

    int Width() const { return width; }
    int Height() const { return height; }
    bool Empty() const { return pixels.empty(); }

    Rgba& At(int x, int y) { return pixels[std::size_t(y) * width + x]; }
    const Rgba& At(int x, int y) const { return pixels[std::size_t(y) * width + x]; }
    std::vector<Rgba>& Pixels() { return pixels; }
    const std::vector<Rgba>& Pixels() const { return pixels; }

    // Each output pixel averages a factor x factor block, colours weighted by their alpha.
    Image Downsampled(int factor) const;

    // Writes an 8-bit RGBA PNG; false with a message on failure.
    bool WritePng(const std::string& path, std::string& error) const;

private:
    int width = 0;
    int height = 0;
    std::vector<Rgba> pixels;
};
}
