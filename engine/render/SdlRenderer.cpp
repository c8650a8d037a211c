#include "engine/render/SdlRenderer.h"

#include "engine/core/Device.h"
#include "engine/core/Log.h"

#include <SDL.h>
#include <algorithm>

namespace pq
{
namespace
{
// Textures of images that died are released this often, not on every frame.
constexpr uint64_t sweepInterval = 60;

// Cuts a convex polygon to the part inside one side of an axis-aligned line, interpolating
// texture coordinates and keeping the colour.
template <class Inside, class Cross>
void ClipAgainst(std::vector<SDL_Vertex>& polygon, Inside inside, Cross cross)
{
    std::vector<SDL_Vertex> kept;
    kept.reserve(polygon.size() + 2);
    for (size_t i = 0; i < polygon.size(); ++i)
    {
        const SDL_Vertex& a = polygon[i];
        const SDL_Vertex& b = polygon[(i + 1) % polygon.size()];
        const bool aIn = inside(a.position);
        const bool bIn = inside(b.position);
        if (aIn)
        {
            kept.push_back(a);
        }
        if (aIn != bIn)
        {
            const float t = cross(a.position, b.position);
            SDL_Vertex v = a;
            v.position = {a.position.x + (b.position.x - a.position.x) * t, a.position.y + (b.position.y - a.position.y) * t};
            v.tex_coord = {a.tex_coord.x + (b.tex_coord.x - a.tex_coord.x) * t, a.tex_coord.y + (b.tex_coord.y - a.tex_coord.y) * t};
            kept.push_back(v);
        }
    }
    polygon = std::move(kept);
}

// Clipping is done here rather than with SDL's clip rectangle, which the software renderer
// ignores for textured geometry (it then draws nothing), so every back end clips alike.
void ClipPolygon(std::vector<SDL_Vertex>& polygon, const SDL_FRect& clip)
{
    const float x0 = clip.x;
    const float y0 = clip.y;
    const float x1 = clip.x + clip.w;
    const float y1 = clip.y + clip.h;
    ClipAgainst(polygon, [&](SDL_FPoint p) { return p.x >= x0; }, [&](SDL_FPoint a, SDL_FPoint b) { return (x0 - a.x) / (b.x - a.x); });
    ClipAgainst(polygon, [&](SDL_FPoint p) { return p.x <= x1; }, [&](SDL_FPoint a, SDL_FPoint b) { return (x1 - a.x) / (b.x - a.x); });
    ClipAgainst(polygon, [&](SDL_FPoint p) { return p.y >= y0; }, [&](SDL_FPoint a, SDL_FPoint b) { return (y0 - a.y) / (b.y - a.y); });
    ClipAgainst(polygon, [&](SDL_FPoint p) { return p.y <= y1; }, [&](SDL_FPoint a, SDL_FPoint b) { return (y1 - a.y) / (b.y - a.y); });
}

// Not turned, not mirrored: the quad is a rectangle on the output.
bool IsUpright(const DrawCommand& command)
{
    const Affine2D& m = command.localToCanvas;
    return m.m01 == 0 && m.m10 == 0 && m.m00 > 0 && m.m11 > 0 && command.local.w > 0 && command.local.h > 0;
}

bool Inside(const std::vector<SDL_Vertex>& polygon, const SDL_FRect& clip)
{
    return std::all_of(polygon.begin(), polygon.end(), [&](const SDL_Vertex& v) {
        return v.position.x >= clip.x && v.position.y >= clip.y && v.position.x <= clip.x + clip.w &&
               v.position.y <= clip.y + clip.h;
    });
}
}

std::unique_ptr<SdlRenderer> SdlRenderer::Create(Device& device, RendererOptions options)
{
    std::unique_ptr<SdlRenderer> created(new SdlRenderer(device, std::move(options)));
    if (!created->Open())
    {
        return nullptr;
    }
    return created;
}

SdlRenderer::SdlRenderer(Device& owner, RendererOptions rendererOptions) : device(owner), options(std::move(rendererOptions))
{
    options.width = std::max(1, options.width);
    options.height = std::max(1, options.height);
}

bool SdlRenderer::Open()
{
    if (options.offscreen)
    {
        surface = SDL_CreateRGBSurfaceWithFormat(0, options.width, options.height, 32, SDL_PIXELFORMAT_RGBA32);
        if (surface == nullptr)
        {
            Log::Error("Cannot make an offscreen surface of ", options.width, "x", options.height, ": ", SDL_GetError());
            return false;
        }
        renderer = SDL_CreateSoftwareRenderer(surface);
    }
    else
    {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        {
            Log::Error("Cannot start the display: ", SDL_GetError());
            return false;
        }
        videoStarted = true;
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
        // Made for GL from the start: SDL would otherwise make the window again for a GL renderer.
        const Uint32 windowFlags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
        window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width,
            options.height, windowFlags | SDL_WINDOW_OPENGL);
        if (window == nullptr)
        {
            window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width,
                options.height, windowFlags);
        }
        if (window == nullptr)
        {
            Log::Error("Cannot open a window: ", SDL_GetError());
            return false;
        }
        const Uint32 flags = SDL_RENDERER_ACCELERATED | (options.vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
        renderer = SDL_CreateRenderer(window, -1, flags);
        if (renderer == nullptr)
        {
            Log::Warning("No accelerated renderer (", SDL_GetError(), "); drawing in software");
            renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
        }
    }
    if (renderer == nullptr)
    {
        Log::Error("Cannot make a renderer: ", SDL_GetError());
        return false;
    }
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    device.SetCanvasSize(CanvasSizeForOutput());
    return true;
}

SdlRenderer::~SdlRenderer()
{
    for (auto& [id, cached] : textures)
    {
        SDL_DestroyTexture(cached.texture);
    }
    textures.clear();
    if (renderer != nullptr)
    {
        SDL_DestroyRenderer(renderer);
    }
    if (surface != nullptr)
    {
        SDL_FreeSurface(surface);
    }
    if (window != nullptr)
    {
        SDL_DestroyWindow(window);
    }
    if (videoStarted)
    {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
}

uint32_t SdlRenderer::WindowId() const
{
    return window != nullptr ? SDL_GetWindowID(window) : 0;
}

Vec2 SdlRenderer::OutputPixels() const
{
    int w = options.width;
    int h = options.height;
    if (renderer != nullptr)
    {
        SDL_GetRendererOutputSize(renderer, &w, &h);
    }
    return {static_cast<float>(std::max(1, w)), static_cast<float>(std::max(1, h))};
}

Vec2 SdlRenderer::WindowSize() const
{
    if (window == nullptr)
    {
        return OutputPixels();
    }
    int w = 0;
    int h = 0;
    SDL_GetWindowSize(window, &w, &h);
    return {static_cast<float>(std::max(1, w)), static_cast<float>(std::max(1, h))};
}

Vec2 SdlRenderer::CanvasSizeForOutput() const
{
    return {canvasWidth, canvasHeight};
}

CanvasViewport SdlRenderer::Viewport() const
{
    const Vec2 output = OutputPixels();
    const float scale = std::min(output.x / canvasWidth, output.y / canvasHeight);
    return {scale, {(output.x - canvasWidth * scale) / 2, (output.y - canvasHeight * scale) / 2}};
}

Vec2 SdlRenderer::WindowToCanvas(Vec2 pixels) const
{
    // Window coordinates are smaller than pixels on high-density screens.
    const Vec2 output = OutputPixels();
    const Vec2 windowSize = WindowSize();
    const Vec2 atPixel{pixels.x * output.x / windowSize.x, pixels.y * output.y / windowSize.y};
    const CanvasViewport view = Viewport();
    return (atPixel - view.offset) * (1 / view.scale);
}

void SdlRenderer::BeginFrame()
{
    device.SetCanvasSize(CanvasSizeForOutput());
}

void SdlRenderer::Draw()
{
    if (options.offscreen)
    {
        // Nobody sees an offscreen frame until it is captured.
        sceneFrameDue = true;
        CountFrameForSweep();
        return;
    }
    pendingList.commands.clear();
    pendingList.clearColor = DrawList{}.clearColor;
    CollectSceneDrawList(device, pendingList);
    if (!redrawForced && OutputPixels() == lastOutput && pendingList == lastList &&
        DrawListSignature(pendingList) == lastSignature)
    {
        CountFrameForSweep();
        return;
    }
    std::swap(pendingList, lastList);
    Render(lastList);
}

void SdlRenderer::Render(const DrawList& list)
{
    DrawCommands(list);
    ++framesDrawn;
    redrawForced = false;
    sceneFrameDue = false;
    lastOutput = OutputPixels();
    lastSignature = DrawListSignature(list);
    if (&list != &lastList)
    {
        lastList = list;
    }
    if (window != nullptr)
    {
        SDL_RenderPresent(renderer);
    }
    CountFrameForSweep();
}

void SdlRenderer::CountFrameForSweep()
{
    if (++framesSinceSweep >= sweepInterval)
    {
        framesSinceSweep = 0;
        ForgetDeadTextures();
    }
}

void SdlRenderer::DrawCommands(const DrawList& list)
{
    const CanvasViewport view = Viewport();
    SDL_SetRenderDrawColor(renderer, barColor.r, barColor.g, barColor.b, barColor.a);
    SDL_RenderClear(renderer);
    const SDL_FRect canvasRect{view.offset.x, view.offset.y, canvasWidth * view.scale, canvasHeight * view.scale};
    SDL_SetRenderDrawColor(renderer, list.clearColor.r, list.clearColor.g, list.clearColor.b, list.clearColor.a);
    SDL_RenderFillRectF(renderer, &canvasRect);

    const float scale = view.scale;
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;
    std::vector<SDL_Vertex> polygon;
    SDL_Texture* batchTexture = nullptr;

    auto flush = [&] {
        if (!indices.empty())
        {
            SDL_RenderGeometry(renderer, batchTexture, vertices.data(), static_cast<int>(vertices.size()), indices.data(),
                static_cast<int>(indices.size()));
        }
        vertices.clear();
        indices.clear();
    };

    for (const DrawCommand& command : list.commands)
    {
        if (command.color.a == 0 || command.local.w == 0 || command.local.h == 0)
        {
            continue;
        }
        SDL_Texture* texture = nullptr;
        if (command.image)
        {
            texture = TextureFor(command.image);
            if (texture == nullptr)
            {
                continue;
            }
        }

        const Rect& r = command.local;
        const Vec2 corners[4] = {{r.x, r.y}, {r.x + r.w, r.y}, {r.x + r.w, r.y + r.h}, {r.x, r.y + r.h}};
        const Rect& uv = command.uv;
        const SDL_FPoint uvs[4] = {{uv.x, uv.y}, {uv.x + uv.w, uv.y}, {uv.x + uv.w, uv.y + uv.h}, {uv.x, uv.y + uv.h}};
        const SDL_Color color{command.color.r, command.color.g, command.color.b, command.color.a};
        polygon.clear();
        for (int i = 0; i < 4; ++i)
        {
            const Vec2 p = command.localToCanvas.Apply(corners[i]) * scale + view.offset;
            polygon.push_back({{p.x, p.y}, color, uvs[i]});
        }
        // Nothing is drawn over the bars: every command is held inside the canvas.
        Rect c = command.clip.value_or(Rect{0, 0, canvasWidth, canvasHeight});
        const float x0 = std::max(c.x, 0.0f);
        const float y0 = std::max(c.y, 0.0f);
        const float x1 = std::min(c.x + c.w, canvasWidth);
        const float y1 = std::min(c.y + c.h, canvasHeight);
        if (x1 <= x0 || y1 <= y0)
        {
            continue;
        }
        const SDL_FRect clip{x0 * scale + view.offset.x, y0 * scale + view.offset.y, (x1 - x0) * scale, (y1 - y0) * scale};
        if (!Inside(polygon, clip))
        {
            ClipPolygon(polygon, clip);
            if (polygon.size() < 3)
            {
                continue;
            }
        }
        else if (texture == nullptr && IsUpright(command))
        {
            // Upright flat quads (backdrops, bars) are filled as rectangles, far cheaper than
            // triangles in software; triangles queued before go first.
            flush();
            batchTexture = nullptr;
            const SDL_FRect rect{polygon[0].position.x, polygon[0].position.y, polygon[2].position.x - polygon[0].position.x,
                polygon[2].position.y - polygon[0].position.y};
            FillRect(rect, command.color);
            continue;
        }

        if (texture != batchTexture)
        {
            flush();
            batchTexture = texture;
        }
        const int base = static_cast<int>(vertices.size());
        vertices.insert(vertices.end(), polygon.begin(), polygon.end());
        for (int i = 1; i + 1 < static_cast<int>(polygon.size()); ++i)
        {
            indices.insert(indices.end(), {base, base + i, base + i + 1});
        }
    }
    flush();
}

void SdlRenderer::FillRect(const SDL_FRect& rect, Color color)
{
    // An opaque fill needs no blending: in software it is a plain fill of the pixels.
    SDL_SetRenderDrawBlendMode(renderer, color.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer, color.r, color.g, color.b, color.a);
    SDL_RenderFillRectF(renderer, &rect);
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
}

SDL_Texture* SdlRenderer::TextureFor(const std::shared_ptr<const Image>& image)
{
    if (image->Width() == 0 || image->Height() == 0)
    {
        return nullptr;
    }
    CachedTexture& cached = textures[image->Id()];
    const bool sameSize = cached.texture != nullptr && cached.width == image->Width() && cached.height == image->Height();
    if (sameSize && cached.version == image->Version())
    {
        return cached.texture;
    }
    if (!sameSize)
    {
        if (cached.texture != nullptr)
        {
            SDL_DestroyTexture(cached.texture);
        }
        cached.texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, image->Width(), image->Height());
        if (cached.texture == nullptr)
        {
            Log::Error("Cannot make a texture for image \"", image->Name(), "\": ", SDL_GetError());
            textures.erase(image->Id());
            return nullptr;
        }
        SDL_SetTextureBlendMode(cached.texture, SDL_BLENDMODE_BLEND);
        cached.width = image->Width();
        cached.height = image->Height();
    }
    SDL_UpdateTexture(cached.texture, nullptr, image->Pixels().data(), image->Width() * 4);
    image->TextureMade();
    cached.version = image->Version();
    cached.image = image;
    return cached.texture;
}

void SdlRenderer::ForgetDeadTextures()
{
    for (auto it = textures.begin(); it != textures.end();)
    {
        if (it->second.image.expired())
        {
            SDL_DestroyTexture(it->second.texture);
            it = textures.erase(it);
        }
        else
        {
            ++it;
        }
    }
}

std::shared_ptr<Image> SdlRenderer::Capture()
{
    if (sceneFrameDue)
    {
        lastList.commands.clear();
        lastList.clearColor = DrawList{}.clearColor;
        CollectSceneDrawList(device, lastList);
        Render(lastList);
    }
    else if (window != nullptr)
    {
        DrawCommands(lastList);
    }
    const Vec2 size = OutputPixels();
    const int w = static_cast<int>(size.x);
    const int h = static_cast<int>(size.y);
    std::vector<uint8_t> pixels(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    if (SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGBA32, pixels.data(), w * 4) != 0)
    {
        Log::Error("Cannot read the frame's pixels: ", SDL_GetError());
        return nullptr;
    }
    return std::make_shared<Image>(w, h, std::move(pixels), "Screenshot");
}

bool SdlRenderer::SaveScreenshot(const std::filesystem::path& file)
{
    std::shared_ptr<Image> frame = Capture();
    if (!frame)
    {
        return false;
    }
    std::error_code ec;
    if (file.has_parent_path())
    {
        std::filesystem::create_directories(file.parent_path(), ec);
    }
    if (!frame->SavePng(file.string()))
    {
        return false;
    }
    Log::Info("Screenshot written to ", file.string());
    return true;
}
}
