#include "engine/assets/Image.h"

#include "engine/core/Log.h"

#include <SDL.h>
#include <SDL_image.h>
#include <algorithm>
#include <atomic>
#include <cstring>

namespace pq
{
namespace
{
uint64_t NextImageId()
{
    static std::atomic<uint64_t> next{1};
    return next++;
}
}

Image::Image(int w, int h, std::vector<uint8_t> pixels, std::string imageName)
    : width(std::max(0, w)), height(std::max(0, h)), rgba(std::move(pixels)), name(std::move(imageName)), id(NextImageId())
{
    rgba.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0);
}

std::shared_ptr<Image> Image::Solid(int w, int h, Color color, std::string imageName)
{
    std::vector<uint8_t> pixels(static_cast<size_t>(std::max(0, w)) * static_cast<size_t>(std::max(0, h)) * 4);
    for (size_t i = 0; i < pixels.size(); i += 4)
    {
        pixels[i] = color.r;
        pixels[i + 1] = color.g;
        pixels[i + 2] = color.b;
        pixels[i + 3] = color.a;
    }
    return std::make_shared<Image>(w, h, std::move(pixels), std::move(imageName));
}

std::shared_ptr<Image> Image::LoadPng(const std::string& path)
{
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (loaded == nullptr)
    {
        return nullptr;
    }
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (converted == nullptr)
    {
        return nullptr;
    }
    std::vector<uint8_t> pixels(static_cast<size_t>(converted->w) * static_cast<size_t>(converted->h) * 4);
    SDL_LockSurface(converted);
    for (int y = 0; y < converted->h; ++y)
    {
        std::memcpy(pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(converted->w) * 4,
            static_cast<const uint8_t*>(converted->pixels) + static_cast<size_t>(y) * static_cast<size_t>(converted->pitch),
            static_cast<size_t>(converted->w) * 4);
    }
    SDL_UnlockSurface(converted);
    auto image = std::make_shared<Image>(converted->w, converted->h, std::move(pixels), path);
    SDL_FreeSurface(converted);
    return image;
}

bool Image::SavePng(const std::string& path) const
{
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(rgba.data()), width, height, 32,
        width * 4, SDL_PIXELFORMAT_RGBA32);
    if (surface == nullptr)
    {
        Log::Error("Cannot save image ", path, ": ", SDL_GetError());
        return false;
    }
    const bool saved = IMG_SavePNG(surface, path.c_str()) == 0;
    SDL_FreeSurface(surface);
    if (!saved)
    {
        Log::Error("Cannot save image ", path, ": ", SDL_GetError());
    }
    return saved;
}

Color Image::PixelAt(int x, int y) const
{
    if (x < 0 || y < 0 || x >= width || y >= height)
    {
        return Color::Clear();
    }
    const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
    return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
}

uint8_t Image::AlphaAtUv(float u, float v) const
{
    if (u < 0 || v < 0 || u > 1 || v > 1 || width == 0 || height == 0)
    {
        return 0;
    }
    const int x = std::min(width - 1, static_cast<int>(u * static_cast<float>(width)));
    const int y = std::min(height - 1, static_cast<int>(v * static_cast<float>(height)));
    return PixelAt(x, y).a;
}
}
