/*
 * Turns draw lists into pixels through SDL, on a window or an offscreen surface. For each drawn
 * list, PlaceCommands first maps the quads to output pixels and drops hidden ones, then
 * DrawCommands clips, batches and submits the rest. A window is redrawn when the list, its image
 * versions or the output size differ from the last frame, or when forced; an offscreen frame waits
 * for Capture. Textures are cached by image and swept from time to time, while scaled copies for
 * the software back end last only as long as successive draw passes use them.
 */
#include "engine/render/SdlRenderer.h"

#include "engine/core/Device.h"
#include "engine/core/Log.h"

#include <SDL.h>
#include <algorithm>
#include <cmath>
#include <functional>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace pq
{
namespace
{
// Textures of images that died or went unshown are released this often, not on every frame.
constexpr uint64_t sweepInterval = 60;
// In bytes: a 256 by 256 texture, at four bytes a texel, just reaches it.
constexpr size_t trimAfterBytes = 256 * 1024;

// Cuts a convex polygon to the part inside one side of an axis-aligned line, interpolating
// texture coordinates and keeping the colour.
template <class Inside, class Cross>
void ClipAgainst(std::vector<SDL_Vertex>& polygon, Inside inside, Cross cross)
{
    // Walks the edges in order, keeping each inside corner and adding a point wherever an edge
    // crosses the line, so the result stays convex and in the same winding.
    std::vector<SDL_Vertex> kept;
    kept.reserve(polygon.size() + 2);
    for (size_t i = 0; i < polygon.size(); ++i)
    {
        const SDL_Vertex& a = polygon[i];
        // The remainder joins the last corner to the first, so the closing edge is cut too.
        const SDL_Vertex& b = polygon[(i + 1) % polygon.size()];
        const bool aIn = inside(a.position);
        const bool bIn = inside(b.position);
        if (aIn)
        {
            kept.push_back(a);
        }
        // The ends lie on different sides here, so their coordinates differ and the division in
        // `cross` has a nonzero divisor. An edge from x = -10 to x = 30 cut at x = 0 gives t = 10
        // / 40 = 0.25.
        if (aIn != bIn)
        {
            const float t = cross(a.position, b.position);
            SDL_Vertex v = a;
            v.position = {a.position.x + (b.position.x - a.position.x) * t, a.position.y + (b.position.y - a.position.y) * t};
            v.tex_coord = {a.tex_coord.x + (b.tex_coord.x - a.tex_coord.x) * t, a.tex_coord.y + (b.tex_coord.y - a.tex_coord.y) * t};
            kept.push_back(v);
        }
    }
    // A polygon wholly outside ends up empty; further cuts then loop over nothing and leave it
    // empty.
    polygon = std::move(kept);
}

// Clipping is done here rather than with SDL's clip rectangle, which the software renderer
// ignores for textured geometry (it then draws nothing), so every back end clips alike.
void ClipPolygon(std::vector<SDL_Vertex>& polygon, const SDL_FRect& clip)
{
    // Each cut works on what the one before left. Points on the border count as inside, as they do
    // in Inside().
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
    // The zero tests are exact, so even a slight turn sends a quad down the triangle path. When
    // this holds, corner 0 is the top left and corner 2 the bottom right, which the rectangle
    // fills, the scaled copies and the cover test all build on. Mirrored texture coordinates are
    // not looked at here; ScaledFor turns those away.
    const Affine2D& m = command.localToCanvas;
    return m.m01 == 0 && m.m10 == 0 && m.m00 > 0 && m.m11 > 0 && command.local.w > 0 && command.local.h > 0;
}

// Multiplies RGBA8 texels by a colour the way SDL's blitters modulate: each channel times the
// tint's over 255, truncated; an untouched colour or alpha is left alone.
void Tint(uint8_t* pixels, int width, int height, int pitch, Color tint)
{
    // White at full alpha would change nothing, so the pixels are not even visited.
    const bool color = tint.r != 255 || tint.g != 255 || tint.b != 255;
    const bool alpha = tint.a != 255;
    if (!color && !alpha)
    {
        return;
    }
    const unsigned r = tint.r;
    const unsigned g = tint.g;
    const unsigned b = tint.b;
    const unsigned a = alpha ? tint.a : 255;
    for (int y = 0; y < height; ++y)
    {
        // Rows are `pitch` bytes apart, which may be more than four times the width.
        uint8_t* p = pixels + static_cast<ptrdiff_t>(y) * pitch;
        for (int x = 0; x < width; ++x, p += 4)
        {
            // For example 200 tinted by 128 gives 25600 / 255, truncated to 100. A tint of 255
            // gives back the same value, so channels without a tint pass through unchanged.
            p[0] = static_cast<uint8_t>(p[0] * r / 255);
            p[1] = static_cast<uint8_t>(p[1] * g / 255);
            p[2] = static_cast<uint8_t>(p[2] * b / 255);
            p[3] = static_cast<uint8_t>(p[3] * a / 255);
        }
    }
}

// The corners are enough: a rectangle is convex, so a polygon with all its corners inside lies
// inside whole.
bool Inside(const std::vector<SDL_Vertex>& polygon, const SDL_FRect& clip)
{
    return std::all_of(polygon.begin(), polygon.end(), [&](const SDL_Vertex& v) {
        return v.position.x >= clip.x && v.position.y >= clip.y && v.position.x <= clip.x + clip.w &&
               v.position.y <= clip.y + clip.h;
    });
}
}

// What PlaceCommands worked out for the command at the same index. Entries are reused from frame
// to frame, and a skipped one may still hold an older clip and flags, so read those only where
// `skip` is false.
struct SdlRenderer::PlacedCommand
{
    // Borrowed from the texture cache, which destroys it; null for a flat quad.
    SDL_Texture* texture = nullptr;
    // In output pixels, starting at the local rectangle's origin and going round it, so corners 0
    // and 2 are opposite each other.
    std::vector<SDL_Vertex> polygon;
    SDL_FRect clip{};
    // The whole quad lies within `clip`: it needs no cutting, and its corners are the true extent
    // of what it paints.
    bool inside = false;
    bool upright = false;
    // Invisible, off the canvas, or hidden behind an opaque quad drawn later.
    bool skip = true;
};

std::unique_ptr<SdlRenderer> SdlRenderer::Create(Device& device, RendererOptions options)
{
    // Owned before Open runs, so when Open fails halfway the destructor releases whatever was
    // already made.
    std::unique_ptr<SdlRenderer> created(new SdlRenderer(device, std::move(options)));
    if (!created->Open())
    {
        return nullptr;
    }
    return created;
}

SdlRenderer::SdlRenderer(Device& owner, RendererOptions rendererOptions) : device(owner), options(std::move(rendererOptions))
{
    // A size of zero or less becomes 1, so there is always an area to make a surface or window
    // for.
    options.width = std::max(1, options.width);
    options.height = std::max(1, options.height);
}

bool SdlRenderer::Open()
{
    // On any failure this returns at once and leaves the handles made so far to the destructor.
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
        // Set only after the subsystem has started, so the destructor quits it only if this object
        // started it.
        videoStarted = true;
        // SDL reads this hint when a texture is created, so it has to be set before the first one.
        // MakeScaled later asks the texture for the mode it got.
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
        // Made for GL from the start: SDL would otherwise make the window again for a GL renderer.
        const Uint32 windowFlags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
        window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width,
            options.height, windowFlags | SDL_WINDOW_OPENGL);
        // Where no GL window can be had, a plain one still serves the other back ends.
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
    // Blending is the resting state of the renderer; FillRect changes it and puts it back.
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    SDL_RendererInfo info;
    // Asked of the renderer itself, because the fallback above can end in software although
    // acceleration was requested. If the query fails, the scaled copies are simply not used.
    software = SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    device.SetCanvasSize(CanvasSizeForOutput());
    return true;
}

SdlRenderer::~SdlRenderer()
{
    // Order matters: textures go before the renderer that made them, the renderer before the
    // surface or window it draws into, and the video subsystem last. The handles are tested
    // because Open may have stopped partway.
    for (auto& [key, copy] : scaled)
    {
        SDL_DestroyTexture(copy.texture);
    }
    scaled.clear();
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
    // SDL gives no window the id 0, so 0 can stand for offscreen drawing.
    return window != nullptr ? SDL_GetWindowID(window) : 0;
}

Vec2 SdlRenderer::OutputPixels() const
{
    // The requested size is used until a renderer exists. Afterwards SDL reports the real pixels,
    // which on high-density screens outnumber the window's units.
    int w = options.width;
    int h = options.height;
    if (renderer != nullptr)
    {
        SDL_GetRendererOutputSize(renderer, &w, &h);
    }
    // At least 1 each way, so the viewport scale never becomes zero and WindowToCanvas can divide
    // by it.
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
    // Takes no account of the output's size: fitting the canvas to the output is left to Viewport,
    // by scale and offset.
    return {canvasWidth, canvasHeight};
}

CanvasViewport SdlRenderer::Viewport() const
{
    const Vec2 output = OutputPixels();
    // The smaller ratio keeps the whole canvas visible, and the space left over is split evenly
    // into bars. A canvas of 100 by 200 on an output of 300 by 400 gets scale 2 and offset (50,
    // 0).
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
    // Undoes the placement in PlaceCommands, which multiplies by the scale and then adds the
    // offset. A point over the bars is not clamped and comes out beyond the canvas.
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
        // Counted on undrawn frames too, or the textures of dead images would stay for as long as
        // nothing is redrawn.
        CountFrameForSweep();
        return;
    }
    pendingList.commands.clear();
    // The list is reused to keep its storage, so a clear colour from an earlier collection has to
    // be reset by hand.
    pendingList.clearColor = DrawList{}.clearColor;
    CollectSceneDrawList(device, pendingList);
    // Comparing lists compares image pointers, which misses an image edited in place, so the
    // versions are compared as well. They come last because collecting them builds a vector.
    if (!redrawForced && OutputPixels() == lastOutput && pendingList == lastList &&
        DrawListSignature(pendingList) == lastSignature)
    {
        CountFrameForSweep();
        return;
    }
    // Swapping keeps the storage of both lists in use, and handing over `lastList` itself spares
    // Render the copy.
    std::swap(pendingList, lastList);
    Render(lastList);
}

void SdlRenderer::Render(const DrawList& list)
{
    DrawCommands(list);
    ++framesDrawn;
    redrawForced = false;
    sceneFrameDue = false;
    // From here on this is the frame that Draw compares against, so the output size, versions and
    // list have to be recorded together.
    lastOutput = OutputPixels();
    lastSignature = DrawListSignature(list);
    // A list handed in from elsewhere is copied, since Capture and the texture sweep go by
    // `lastList`. The copy shares the images and so keeps them alive.
    if (&list != &lastList)
    {
        lastList = list;
    }
    if (window != nullptr)
    {
        // An offscreen renderer draws straight into its surface and has nothing to present.
        SDL_RenderPresent(renderer);
    }
    CountFrameForSweep();
}

void SdlRenderer::CountFrameForSweep()
{
    if (++framesSinceSweep >= sweepInterval)
    {
        framesSinceSweep = 0;
        ForgetUnusedTextures();
    }
}

void SdlRenderer::DrawCommands(const DrawList& list)
{
    // Scaled copies used from here on are stamped with this number; those still bearing an older
    // one are dropped at the end of the pass.
    ++drawPass;
    const CanvasViewport view = Viewport();
    // Has to come before anything is painted: it also decides `canvasHidden`, which the clearing
    // below reads.
    PlaceCommands(list, view);

    const Vec2 output = OutputPixels();
    const SDL_FRect canvasRect{view.offset.x, view.offset.y, canvasWidth * view.scale, canvasHeight * view.scale};
    const bool canvasFillsOutput = canvasRect.x == 0 && canvasRect.y == 0 && canvasRect.w == output.x && canvasRect.h == output.y;
    // The bars are cleared, and so is the whole output under a translucent canvas colour.
    if (!canvasFillsOutput || (!canvasHidden && list.clearColor.a != 255))
    {
        // Under a translucent canvas colour this gives the fill something fixed to blend with,
        // rather than the remains of an earlier frame.
        SDL_SetRenderDrawColor(renderer, barColor.r, barColor.g, barColor.b, barColor.a);
        SDL_RenderClear(renderer);
    }
    if (!canvasHidden)
    {
        FillRect(canvasRect, list.clearColor);
    }

    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;
    SDL_Texture* batchTexture = nullptr;

    // Submits the queued triangles in one call. It has to run before anything drawn outside the
    // batch, or quads would land on top of later ones.
    auto flush = [&] {
        if (!indices.empty())
        {
            SDL_RenderGeometry(renderer, batchTexture, vertices.data(), static_cast<int>(vertices.size()), indices.data(),
                static_cast<int>(indices.size()));
        }
        vertices.clear();
        indices.clear();
    };

    for (size_t n = 0; n < list.commands.size(); ++n)
    {
        const DrawCommand& command = list.commands[n];
        PlacedCommand& placed = placedCommands[n];
        if (placed.skip)
        {
            continue;
        }
        std::vector<SDL_Vertex>& polygon = placed.polygon;
        SDL_Texture* texture = placed.texture;
        // Only the software back end gains from ready-made copies, and a copy is an axis-aligned
        // blit, so turned or mirrored quads stay triangles.
        const bool copies = texture != nullptr && software && options.keepScaledImages && placed.upright;
        const ScaledImage* copy = nullptr;
        SDL_Rect at;
        if (!placed.inside)
        {
            ClipPolygon(polygon, placed.clip);
            // Nothing is left, or too little to form a triangle.
            if (polygon.size() < 3)
            {
                continue;
            }
            // A cut quad is copied as the back end would draw it: the part left, from its top
            // left corner to its bottom right one, scaled anew (what the cut leaves differs
            // from frame to frame while a list scrolls).
            if (copies && polygon.size() == 4 && polygon[0].position.x < polygon[2].position.x &&
                polygon[0].position.y < polygon[2].position.y)
            {
                // ScaledFor reads corner 0 as the top left and corner 2 as the bottom right. A cut
                // along the top makes the list start at the top right, in which case the
                // comparisons fail and the quad goes on as triangles.
                copy = ScaledFor(command, polygon, at);
            }
        }
        else if (copies)
        {
            copy = ScaledFor(command, polygon, at);
        }
        if (copy != nullptr)
        {
            // The queued triangles belong behind this copy.
            flush();
            batchTexture = nullptr;
            // The whole copy goes into a rectangle of its own size. The tint is already in its
            // pixels, so no colour is set.
            SDL_RenderCopy(renderer, copy->texture, nullptr, &at);
            continue;
        }
        if (placed.inside && texture == nullptr && placed.upright)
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

        // Neighbouring quads with the same texture share one call. Tints do not break a batch,
        // since the colour travels with each vertex.
        if (texture != batchTexture)
        {
            flush();
            batchTexture = texture;
        }
        // Indices count from the start of the batch, so the offset is taken before this polygon's
        // corners are added.
        const int base = static_cast<int>(vertices.size());
        vertices.insert(vertices.end(), polygon.begin(), polygon.end());
        // A fan from the first corner, which fills any convex polygon: four corners give the
        // triangles 0-1-2 and 0-2-3.
        for (int i = 1; i + 1 < static_cast<int>(polygon.size()); ++i)
        {
            indices.insert(indices.end(), {base, base + i, base + i + 1});
        }
    }
    flush();
    // Only now has every quad had its chance to stamp the copy it uses.
    ForgetUnshownScaled();
}

void SdlRenderer::PlaceCommands(const DrawList& list, const CanvasViewport& view)
{
    const float scale = view.scale;
    // Entries that stay keep their polygon's storage, so a steady scene places its quads with few
    // allocations.
    placedCommands.resize(list.commands.size());
    for (size_t n = 0; n < list.commands.size(); ++n)
    {
        const DrawCommand& command = list.commands[n];
        PlacedCommand& placed = placedCommands[n];
        // Stays set until the command has passed every test below, so each early `continue` leaves
        // it undrawn.
        placed.skip = true;
        placed.texture = nullptr;
        placed.polygon.clear();
        // Only a size of exactly zero is dropped; a negative one mirrors the quad and is drawn as
        // triangles.
        if (command.color.a == 0 || command.local.w == 0 || command.local.h == 0)
        {
            continue;
        }
        if (command.image)
        {
            // Asked for before the hidden quads are known, so the texture of a covered quad also
            // counts as shown and is not released while it waits behind a panel.
            placed.texture = TextureFor(command.image);
            if (placed.texture == nullptr)
            {
                continue;
            }
        }
        const Rect& r = command.local;
        const Vec2 corners[4] = {{r.x, r.y}, {r.x + r.w, r.y}, {r.x + r.w, r.y + r.h}, {r.x, r.y + r.h}};
        const Rect& uv = command.uv;
        const SDL_FPoint uvs[4] = {{uv.x, uv.y}, {uv.x + uv.w, uv.y}, {uv.x + uv.w, uv.y + uv.h}, {uv.x, uv.y + uv.h}};
        const SDL_Color color{command.color.r, command.color.g, command.color.b, command.color.a};
        for (int i = 0; i < 4; ++i)
        {
            // From node to canvas units by the command's transform, then to output pixels by the
            // viewport.
            const Vec2 p = command.localToCanvas.Apply(corners[i]) * scale + view.offset;
            placed.polygon.push_back({{p.x, p.y}, color, uvs[i]});
        }
        // Nothing is drawn over the bars: every command is held inside the canvas.
        Rect c = command.clip.value_or(Rect{0, 0, canvasWidth, canvasHeight});
        // The clip is cut to the canvas while still in canvas units: one from x = -20 with width
        // 50 keeps 0 to 30.
        const float x0 = std::max(c.x, 0.0f);
        const float y0 = std::max(c.y, 0.0f);
        const float x1 = std::min(c.x + c.w, canvasWidth);
        const float y1 = std::min(c.y + c.h, canvasHeight);
        if (x1 <= x0 || y1 <= y0)
        {
            continue;
        }
        placed.clip = {x0 * scale + view.offset.x, y0 * scale + view.offset.y, (x1 - x0) * scale, (y1 - y0) * scale};
        placed.inside = Inside(placed.polygon, placed.clip);
        placed.upright = IsUpright(command);
        placed.skip = false;
    }

    // What an opaque upright quad drawn later covers whole needs no drawing: a stage's backdrop
    // hides the canvas fill, a panel the parts of the scene behind it. A cover off whole pixels
    // keeps a pixel's margin inside its edges, so rounding at its border never shows what was
    // skipped.
    std::vector<SDL_Rect>& covers = coverScratch;
    // Filled while walking from front to back, so a quad is only ever tested against covers that
    // are drawn after it.
    covers.clear();
    canvasHidden = false;
    // Without the search every placed quad is drawn, and the canvas fill with them.
    if (!options.skipHiddenQuads)
    {
        return;
    }
    // A single cover has to hold the whole box. Two covers side by side do not add up, which can
    // cost a needless draw but never loses a visible quad.
    auto covered = [&covers](const SDL_Rect& box) {
        return std::any_of(covers.begin(), covers.end(), [&box](const SDL_Rect& cover) {
            return box.x >= cover.x && box.y >= cover.y && box.x + box.w <= cover.x + cover.w && box.y + box.h <= cover.y + cover.h;
        });
    };
    // The test comes before the decrement, so the unsigned index ends at 0 without wrapping into
    // the loop.
    for (size_t n = list.commands.size(); n-- > 0;)
    {
        PlacedCommand& placed = placedCommands[n];
        if (placed.skip)
        {
            continue;
        }
        const SDL_FPoint a = placed.polygon[0].position;
        const SDL_FPoint b = placed.polygon[2].position;
        if (placed.upright)
        {
            // Rounded outwards, so a pixel the quad only touches counts as its own: from 10.3 to
            // 20.2 the box starts at 10 and is 11 wide.
            const SDL_Rect box{static_cast<int>(std::floor(a.x)), static_cast<int>(std::floor(a.y)),
                static_cast<int>(std::ceil(b.x) - std::floor(a.x)), static_cast<int>(std::ceil(b.y) - std::floor(a.y))};
            if (covered(box))
            {
                placed.skip = true;
                continue;
            }
        }
        else
        {
            // The opposite corners of a turned quad do not bound it, so all four are measured.
            float minX = a.x;
            float minY = a.y;
            float maxX = a.x;
            float maxY = a.y;
            for (const SDL_Vertex& v : placed.polygon)
            {
                minX = std::min(minX, v.position.x);
                minY = std::min(minY, v.position.y);
                maxX = std::max(maxX, v.position.x);
                maxY = std::max(maxY, v.position.y);
            }
            // Triangles may reach a pixel past their corners.
            const SDL_Rect box{static_cast<int>(std::floor(minX)) - 1, static_cast<int>(std::floor(minY)) - 1,
                static_cast<int>(std::ceil(maxX) - std::floor(minX)) + 2, static_cast<int>(std::ceil(maxY) - std::floor(minY)) + 2};
            if (covered(box))
            {
                placed.skip = true;
            }
            // A turned or mirrored quad may be hidden but never serves as a cover, because its box
            // can be larger than the area it paints.
            continue;
        }
        const DrawCommand& command = list.commands[n];
        // Both the tint and the texels have to be opaque. The cache has an entry here, since the
        // texture was fetched in the loop above.
        const bool opaque = command.color.a == 255 && (placed.texture == nullptr || textures.at(command.image->Id()).opaque);
        // A quad that will be cut paints less than its corners suggest, so it is no cover.
        if (opaque && placed.inside)
        {
            const bool onWholePixels = a.x == std::floor(a.x) && a.y == std::floor(a.y) && b.x == std::floor(b.x) && b.y == std::floor(b.y);
            // From 10.4 to 20.6 the cover starts at 11 and is 10 - 2 = 8 wide, ending at 19,
            // within the pixels that are painted in full.
            const int margin = onWholePixels ? 0 : 1;
            const int x = static_cast<int>(a.x) + margin;
            const int y = static_cast<int>(a.y) + margin;
            const int w = static_cast<int>(b.x - a.x) - 2 * margin;
            const int h = static_cast<int>(b.y - a.y) - 2 * margin;
            // A quad too small to outlast its margin covers nothing.
            if (w > 0 && h > 0)
            {
                covers.push_back({x, y, w, h});
            }
        }
    }
    const SDL_Rect canvasBox{static_cast<int>(std::floor(view.offset.x)), static_cast<int>(std::floor(view.offset.y)),
        static_cast<int>(std::ceil(view.offset.x + canvasWidth * scale) - std::floor(view.offset.x)),
        static_cast<int>(std::ceil(view.offset.y + canvasHeight * scale) - std::floor(view.offset.y))};
    canvasHidden = covered(canvasBox);
}

size_t SdlRenderer::ScaledKeyHash::operator()(const ScaledKey& key) const
{
    // Equal keys give equal hashes because nothing but the key's fields goes in. Each step depends
    // on the state before it, so the same numbers in another order give another hash.
    size_t h = std::hash<uint64_t>{}(key.imageId);
    auto mix = [&h](uint64_t v) { h ^= std::hash<uint64_t>{}(v) + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2); };
    mix(key.version);
    for (int v : key.from)
    {
        mix(static_cast<uint32_t>(v));
    }
    // Width fills the upper half and height the lower. Going through 32-bit unsigned first keeps a
    // sign from spilling into the other half.
    mix((static_cast<uint64_t>(static_cast<uint32_t>(key.width)) << 32) | static_cast<uint32_t>(key.height));
    mix((static_cast<uint64_t>(key.color.r) << 24) | (key.color.g << 16) | (key.color.b << 8) | key.color.a);
    return h;
}

const SdlRenderer::ScaledImage* SdlRenderer::ScaledFor(const DrawCommand& command, const std::vector<SDL_Vertex>& quad, SDL_Rect& placed)
{
    // The software back end places a textured rectangle by truncating its corner and its size
    // apiece; the copy is made at that size, so it lands on the same pixels 1:1.
    const SDL_FPoint origin = quad[0].position;
    // Expects corner 0 at the top left and corner 2 at the bottom right. Returns null whenever the
    // quad is better or only drawn as triangles; otherwise `placed` tells where the copy goes. The
    // result points into `scaled`, so use it before the pass ends and unused copies are erased.
    const float w = quad[2].position.x - origin.x;
    const float h = quad[2].position.y - origin.y;
    // A quad from 10.7 with width 20.6 goes to pixel 10 with width 20, although its right edge
    // lies at 31.3.
    placed = {static_cast<int>(origin.x), static_cast<int>(origin.y), static_cast<int>(w), static_cast<int>(h)};
    if (placed.w <= 0 || placed.h <= 0)
    {
        return nullptr;
    }
    const auto source = textures.find(command.image->Id());
    if (source == textures.end())
    {
        return nullptr;
    }
    // It takes the texels between the corners' texture points, truncated to whole texels.
    const auto texW = static_cast<float>(source->second.width);
    const auto texH = static_cast<float>(source->second.height);
    // Texture coordinates 0.25 to 0.75 on a texture 64 texels wide give a start of 16 and a width
    // of 48 - 16 = 32.
    SDL_Rect from{static_cast<int>(quad[0].tex_coord.x * texW), static_cast<int>(quad[0].tex_coord.y * texH), 0, 0};
    from.w = static_cast<int>(quad[2].tex_coord.x * texW - static_cast<float>(from.x));
    from.h = static_cast<int>(quad[2].tex_coord.y * texH - static_cast<float>(from.y));
    // Mirrored coordinates give a negative size and repeating ones reach past the texture. Neither
    // is a plain part that can be stretched, so both are left to the triangles.
    if (from.w <= 0 || from.h <= 0 || from.x < 0 || from.y < 0 || from.x + from.w > source->second.width ||
        from.y + from.h > source->second.height)
    {
        return nullptr;
    }
    if (command.color == Color::White() && from.w == placed.w && from.h == placed.h)
    {
        // Neither scaled nor tinted: already a plain copy.
        return nullptr;
    }
    // The version keeps an image edited in place from reusing its old copy, and the colour belongs
    // in the key because the tint is baked into the pixels.
    const ScaledKey key{command.image->Id(), source->second.version, {from.x, from.y, from.w, from.h}, placed.w, placed.h, command.color};
    if (auto found = scaled.find(key); found != scaled.end())
    {
        // Renews the stamp, which carries the copy past the clean-up at the end of this pass.
        found->second.lastFrame = drawPass;
        return &found->second;
    }
    SDL_Texture* made = MakeScaled(source->second.texture, from, placed.w, placed.h, command.color);
    if (made == nullptr)
    {
        return nullptr;
    }
    // With every alpha at 255 blending would give the source pixel anyway, so the copy can
    // overwrite what is below.
    const bool opaque = source->second.opaque && command.color.a == 255;
    SDL_SetTextureBlendMode(made, opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    // Stored only once it has been made, so the map never holds a null texture.
    ScaledImage& copy = scaled[key];
    copy = {made, drawPass};
    return &copy;
}

SDL_Texture* SdlRenderer::MakeScaled(SDL_Texture* source, const SDL_Rect& from, int width, int height, Color tint)
{
    // Stands if SDL cannot tell the source's mode.
    SDL_ScaleMode mode = SDL_ScaleModeNearest;
    SDL_GetTextureScaleMode(source, &mode);
    int sourceWidth = 0;
    int sourceHeight = 0;
    SDL_QueryTexture(source, nullptr, nullptr, &sourceWidth, &sourceHeight);
    SDL_Texture* made = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING, width, height);
    if (made == nullptr)
    {
        return nullptr;
    }
    void* sourcePixels = nullptr;
    int sourcePitch = 0;
    void* pixels = nullptr;
    int pitch = 0;
    bool done = false;
    // SDL locks only streaming textures, which is why TextureFor makes its textures that way when
    // scaled copies are in use.
    if (SDL_LockTexture(source, nullptr, &sourcePixels, &sourcePitch) == 0)
    {
        if (SDL_LockTexture(made, nullptr, &pixels, &pitch) == 0)
        {
            // These surfaces only wrap the locked pixels without owning them, so they are valid no
            // longer than the locks and are freed before the unlocking.
            SDL_Surface* in = SDL_CreateRGBSurfaceWithFormatFrom(sourcePixels, sourceWidth, sourceHeight, 32, sourcePitch, SDL_PIXELFORMAT_RGBA32);
            SDL_Surface* out = SDL_CreateRGBSurfaceWithFormatFrom(pixels, width, height, 32, pitch, SDL_PIXELFORMAT_RGBA32);
            SDL_Rect to{0, 0, width, height};
            SDL_Rect part = from;
            // Stretched as the back end stretches in this texture's mode, then tinted as it tints
            // while copying (a channel times the tint over 255, truncated).
            done = in != nullptr && out != nullptr &&
                   (mode == SDL_ScaleModeNearest ? SDL_SoftStretch(in, &part, out, &to) : SDL_SoftStretchLinear(in, &part, out, &to)) == 0;
            if (done)
            {
                Tint(static_cast<uint8_t*>(pixels), width, height, pitch, tint);
            }
            // Either may be null if its creation failed; SDL accepts that.
            SDL_FreeSurface(out);
            SDL_FreeSurface(in);
            SDL_UnlockTexture(made);
        }
        SDL_UnlockTexture(source);
    }
    if (!done)
    {
        // The new texture is not yet in the map, so it has to be destroyed here. The caller then
        // falls back to triangles.
        SDL_DestroyTexture(made);
        return nullptr;
    }
    return made;
}

size_t SdlRenderer::ScaledImageBytes() const
{
    size_t bytes = 0;
    for (const auto& [key, copy] : scaled)
    {
        // Four bytes a pixel: a copy of 100 by 50 counts 20000.
        bytes += static_cast<size_t>(key.width) * static_cast<size_t>(key.height) * 4;
    }
    return bytes;
}

void SdlRenderer::ForgetUnshownScaled()
{
    for (auto it = scaled.begin(); it != scaled.end();)
    {
        // Goes by draw passes, not by time. A window frame that is not redrawn runs no pass, so
        // its copies survive until the next one.
        if (it->second.lastFrame != drawPass)
        {
            SDL_DestroyTexture(it->second.texture);
            // Erasing gives the next entry, so the iterator is not advanced again.
            it = scaled.erase(it);
        }
        else
        {
            ++it;
        }
    }
}

void SdlRenderer::FillRect(const SDL_FRect& rect, Color color)
{
    // An opaque fill needs no blending: in software it is a plain fill of the pixels.
    SDL_SetRenderDrawBlendMode(renderer, color.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer, color.r, color.g, color.b, color.a);
    SDL_RenderFillRectF(renderer, &rect);
    // The batches that follow rely on blending being on.
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
}

SDL_Texture* SdlRenderer::TextureFor(const std::shared_ptr<const Image>& image)
{
    if (image->Width() == 0 || image->Height() == 0)
    {
        return nullptr;
    }
    // Makes an empty entry for an image not seen before; its null texture sends it through
    // creation below.
    CachedTexture& cached = textures[image->Id()];
    const bool sameSize = cached.texture != nullptr && cached.width == image->Width() && cached.height == image->Height();
    // Noted on every request, including hits, because the sweep releases textures by this time.
    cached.lastShown = device.Time();
    if (sameSize && cached.version == image->Version())
    {
        return cached.texture;
    }
    // An image edited without changing size keeps its texture and only has its texels uploaded
    // again.
    if (!sameSize)
    {
        if (cached.texture != nullptr)
        {
            SDL_DestroyTexture(cached.texture);
        }
        // In software the texels are read back to make scaled copies, which takes a streaming
        // texture (its pixels are the back end's own, with no second copy).
        const int access = software && options.keepScaledImages ? SDL_TEXTUREACCESS_STREAMING : SDL_TEXTUREACCESS_STATIC;
        cached.texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, access, image->Width(), image->Height());
        if (cached.texture == nullptr)
        {
            Log::Error("Cannot make a texture for image \"", image->Name(), "\": ", SDL_GetError());
            // Removes the empty entry, so the next request tries afresh. `cached` refers to
            // nothing after this, hence the immediate return.
            textures.erase(image->Id());
            return nullptr;
        }
        SDL_SetTextureBlendMode(cached.texture, SDL_BLENDMODE_BLEND);
        cached.width = image->Width();
        cached.height = image->Height();
    }
    const std::vector<uint8_t>& pixels = image->Pixels();
    // The image's rows are packed without gaps, four bytes a texel.
    SDL_UpdateTexture(cached.texture, nullptr, pixels.data(), image->Width() * 4);
    cached.opaque = true;
    // Looks at the alpha bytes of the whole image, not just the part a command shows, and stops at
    // the first that is not 255. The answer decides whether a quad can hide others and whether its
    // scaled copy needs blending.
    for (size_t i = 3; i < pixels.size(); i += 4)
    {
        if (pixels[i] != 255)
        {
            cached.opaque = false;
            break;
        }
    }
    // The image is told only after the upload and the alpha scan have both read its texels.
    image->TextureMade();
    cached.version = image->Version();
    // Held without keeping the image alive; the sweep uses it to notice that the image is gone.
    cached.image = image;
    return cached.texture;
}

size_t SdlRenderer::CachedTextureBytes() const
{
    size_t bytes = 0;
    for (const auto& [id, cached] : textures)
    {
        // Scaled copies are not included; ScaledImageBytes counts those.
        bytes += static_cast<size_t>(cached.width) * static_cast<size_t>(cached.height) * 4;
    }
    return bytes;
}

void SdlRenderer::ForgetUnusedTextures()
{
    // A window shows its last list until the list changes, without asking for its textures again.
    const double now = device.Time();
    for (const DrawCommand& command : lastList.commands)
    {
        if (command.image)
        {
            // There may be no entry: empty images get no texture, and creating one can fail.
            if (auto shown = textures.find(command.image->Id()); shown != textures.end())
            {
                shown->second.lastShown = now;
            }
        }
    }
    size_t released = 0;
    for (auto it = textures.begin(); it != textures.end();)
    {
        // A dead image's texture goes at once, a living image's only after it has been idle long
        // enough. The loop above has to run first, or a still picture would lose textures it is
        // showing.
        if (it->second.image.expired() || now - it->second.lastShown >= idleTextureSeconds)
        {
            released += static_cast<size_t>(it->second.width) * static_cast<size_t>(it->second.height) * 4;
            SDL_DestroyTexture(it->second.texture);
            it = textures.erase(it);
        }
        else
        {
            ++it;
        }
    }
#if defined(__GLIBC__)
    // Freed texels below the heap's top stay resident until the allocator is asked to give them
    // back; a texture or more's worth is worth the call.
    if (released >= trimAfterBytes)
    {
        malloc_trim(0);
    }
#endif
}

std::shared_ptr<Image> SdlRenderer::Capture()
{
    // Does the work that Draw put off for an offscreen renderer. The list is collected now, so the
    // capture shows the scene as it is at this moment.
    if (sceneFrameDue)
    {
        lastList.commands.clear();
        lastList.clearColor = DrawList{}.clearColor;
        CollectSceneDrawList(device, lastList);
        Render(lastList);
    }
    else if (window != nullptr)
    {
        // SDL leaves the back buffer undefined after presenting, so the last list is drawn again
        // before reading. An offscreen surface keeps its pixels and needs no second pass.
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
    // A shown frame is opaque; blending a copy 1:1 can leave 254 in the alpha of an output pixel.
    for (size_t i = 3; i < pixels.size(); i += 4)
    {
        pixels[i] = 255;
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
    // A bare file name has no folder to make. With the error code passed in, a failure here is not
    // thrown.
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
