#pragma once

#include "engine/core/DeviceSystem.h"
#include "engine/render/DrawList.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

struct SDL_FRect;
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

// The canvas as placed in the output: canvas units times `scale`, plus `offset`, are pixels.
struct CanvasViewport
{
    float scale = 1;
    Vec2 offset;
};

// Turns the device's scene into pixels with SDL2, in a resizable window or offscreen. The canvas
// is always 1080x1920 units, scaled to fit the output whole, with bars beside or above it.
// In a window a frame is drawn and presented only when its draw list differs from the one shown
// (or after an expose or a resize); offscreen, the scene is drawn only when a capture asks.
// Textures are made from images on demand and kept while the image lives, remade when its
// version changes.
class SdlRenderer : public DeviceSystem
{
public:
    static constexpr float canvasWidth = 1080;
    static constexpr float canvasHeight = 1920;
    static constexpr Color barColor{0, 0, 0, 255};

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
    // The next Draw draws even an unchanged list (the window was exposed or resized).
    void ForceRedraw() { redrawForced = true; }
    // Window coordinates (mouse events) to canvas units, through the same fit as the drawing.
    Vec2 WindowToCanvas(Vec2 pixels) const;
    Vec2 CanvasSizeForOutput() const;
    // The window's size in window coordinates (the output's pixels offscreen).
    Vec2 WindowSize() const;
    CanvasViewport Viewport() const;
    // The last frame drawn, RGBA8, bars included.
    std::shared_ptr<Image> Capture();
    // False, logged with the reason, when the file cannot be written whole.
    bool SaveScreenshot(const std::filesystem::path& file);

    bool Offscreen() const { return options.offscreen; }
    SDL_Window* Window() const { return window; }
    uint32_t WindowId() const;
    size_t CachedTextureCount() const { return textures.size(); }
    uint64_t FramesDrawn() const { return framesDrawn; }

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
    void FillRect(const SDL_FRect& rect, Color color);
    SDL_Texture* TextureFor(const std::shared_ptr<const Image>& image);
    void CountFrameForSweep();
    void ForgetDeadTextures();
    // Output size in pixels (larger than the window's size on high-density screens).
    Vec2 OutputPixels() const;

    Device& device;
    RendererOptions options;
    bool videoStarted = false;
    SDL_Window* window = nullptr;
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::unordered_map<uint64_t, CachedTexture> textures;
    uint64_t framesDrawn = 0;
    uint64_t framesSinceSweep = 0;
    bool redrawForced = true;
    // Offscreen: a frame of the scene passed since the last capture drew it.
    bool sceneFrameDue = false;
    // The last frame's list, its image versions and output size: the next frame is drawn only
    // when one of them differs. The window's back buffer is undefined after presenting, so a
    // capture draws the list again.
    DrawList lastList;
    std::vector<uint64_t> lastSignature;
    Vec2 lastOutput;
    DrawList pendingList;
};
}
