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
struct SDL_Rect;
struct SDL_Vertex;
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
    // With a software back end, an image drawn upright but scaled or tinted is drawn from a copy
    // scaled and tinted once for its size and tint on the output, copied 1:1 in every frame.
    bool keepScaledImages = true;
    // Quads that an opaque upright quad drawn later covers whole are not drawn.
    bool skipHiddenQuads = true;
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
// Textures are made from images on demand and remade when the image's version changes; one no
// frame has shown for `idleTextureSeconds` of the device's clock is let go (its image can make it
// again: from its pixels, or from its file or packed copy when it let them go). In software,
// SDL's scaling and tinting are what a frame costs (its blitters tint many times slower than they
// copy), so an image drawn upright is copied 1:1 from a copy scaled and tinted for the output,
// kept while every drawn frame shows it.
class SdlRenderer : public DeviceSystem
{
public:
    static constexpr float canvasWidth = 1080;
    static constexpr float canvasHeight = 1920;
    static constexpr Color barColor{0, 0, 0, 255};
    // Long enough that what blinks or comes back within a screen keeps its texture.
    static constexpr double idleTextureSeconds = 3;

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
    // The memory the kept textures hold, at four bytes a texel.
    size_t CachedTextureBytes() const;
    size_t ScaledImageCount() const { return scaled.size(); }
    // The memory the kept scaled copies hold.
    size_t ScaledImageBytes() const;
    uint64_t FramesDrawn() const { return framesDrawn; }

private:
    struct CachedTexture
    {
        std::weak_ptr<const Image> image;
        uint64_t version = 0;
        int width = 0;
        int height = 0;
        // Every texel opaque: drawn untinted or tinted opaque, it needs no blending.
        bool opaque = false;
        SDL_Texture* texture = nullptr;
        // The device's time when a frame last showed it.
        double lastShown = 0;
    };

    // One image as a frame shows it: the texels `from` (x, y, w, h) of a version, tinted by
    // `color`, scaled to whole pixels `width` x `height` the way the back end scales them.
    struct ScaledKey
    {
        uint64_t imageId = 0;
        uint64_t version = 0;
        int from[4] = {};
        int width = 0;
        int height = 0;
        Color color;
        friend bool operator==(const ScaledKey&, const ScaledKey&) = default;
    };
    struct ScaledKeyHash
    {
        size_t operator()(const ScaledKey& key) const;
    };
    // A command as this frame's output places it (defined with the drawing).
    struct PlacedCommand;
    struct ScaledImage
    {
        SDL_Texture* texture = nullptr;
        uint64_t lastFrame = 0;
    };

    SdlRenderer(Device& device, RendererOptions options);
    bool Open();
    void DrawCommands(const DrawList& list);
    // Fills `placedCommands` and `canvasHidden` for a list.
    void PlaceCommands(const DrawList& list, const CanvasViewport& view);
    void FillRect(const SDL_FRect& rect, Color color);
    SDL_Texture* TextureFor(const std::shared_ptr<const Image>& image);
    // The scaled, tinted copy of an upright textured quad and the pixels it covers, made when no
    // kept one fits; null when the quad is to be drawn as it stands.
    const ScaledImage* ScaledFor(const DrawCommand& command, const std::vector<SDL_Vertex>& quad, SDL_Rect& placed);
    SDL_Texture* MakeScaled(SDL_Texture* source, const SDL_Rect& from, int width, int height, Color tint);
    // Releases the scaled copies the frame just drawn did not show.
    void ForgetUnshownScaled();
    void CountFrameForSweep();
    // Releases the textures of images that died, and those no frame showed for a while.
    void ForgetUnusedTextures();
    // Output size in pixels (larger than the window's size on high-density screens).
    Vec2 OutputPixels() const;

    Device& device;
    RendererOptions options;
    bool videoStarted = false;
    SDL_Window* window = nullptr;
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::unordered_map<uint64_t, CachedTexture> textures;
    bool software = false;
    std::unordered_map<ScaledKey, ScaledImage, ScaledKeyHash> scaled;
    std::vector<PlacedCommand> placedCommands;
    std::vector<SDL_Rect> coverScratch;
    bool canvasHidden = false;
    uint64_t framesDrawn = 0;
    uint64_t drawPass = 0;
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
