#pragma once

#include "engine/core/DeviceSystem.h"
#include "engine/render/DrawList.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;
struct SDL_Window;

namespace pq
{
struct RendererOptions
{
    // Offscreen draws into a software surface: no display, SDL video is never initialised.
    bool offscreen = false;
    // Window size in window coordinates, or the offscreen surface in pixels.
    int width = 540;
    int height = 960;
    std::string title = "Pennaquil";
    bool vsync = true;
};

// Turns the device's scene into pixels with SDL2 in the Draw phase of every frame, in a resizable
// window or offscreen. The canvas is 1080 units wide and as tall as the output's aspect asks;
// the device's canvas size follows the output. Textures are made from images on demand and
// kept while the image lives, remade when its version changes.
class SdlRenderer : public DeviceSystem
{
public:
    static constexpr float canvasWidth = 1080;

    // Null (and logged) when the window or the surface cannot be made.
    static std::unique_ptr<SdlRenderer> Create(Device& device, RendererOptions options);
    ~SdlRenderer() override;
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    int Order() const override { return 1000; }
    void BeginFrame() override;
    void Draw() override;

    // Draws one list and shows it; Draw uses it with the scene's list.
    void Render(const DrawList& list);
    // Window coordinates (mouse events) to canvas units.
    Vec2 WindowToCanvas(Vec2 pixels) const;
    Vec2 CanvasSizeForOutput() const;
    // The last frame drawn, RGBA8.
    std::shared_ptr<Image> Capture();
    bool SaveScreenshot(const std::filesystem::path& file);

    bool Offscreen() const { return options.offscreen; }
    SDL_Window* Window() const { return window; }
    uint32_t WindowId() const;
    size_t CachedTextureCount() const { return textures.size(); }

private:
    struct CachedTexture
    {
        std::weak_ptr<const Image> image;
        uint64_t version = 0;
        int width = 0;
        int height = 0;
        SDL_Texture* texture = nullptr;
    };

    SdlRenderer(Device& device, RendererOptions options);
    bool Open();
    void DrawCommands(const DrawList& list);
    SDL_Texture* TextureFor(const std::shared_ptr<const Image>& image);
    void ForgetDeadTextures();
    // Output size in pixels (larger than the window's size on high-density screens).
    Vec2 OutputPixels() const;
    Vec2 WindowSize() const;

    Device& device;
    RendererOptions options;
    bool videoStarted = false;
    SDL_Window* window = nullptr;
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::unordered_map<uint64_t, CachedTexture> textures;
    uint64_t framesDrawn = 0;
    // The last frame's list: the window's back buffer is undefined after presenting, so a
    // capture draws it again.
    DrawList lastList;
};
}
