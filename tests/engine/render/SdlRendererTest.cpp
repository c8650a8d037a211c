/*
 * Renders draw lists and small scenes through SDL and reads the pixels back to check placement,
 * tint, clipping, blending and caching. Most tests use an offscreen output at half the canvas
 * size, so a canvas position is halved to find its pixel. Draw lists are either passed to Render
 * directly, or the renderer is installed in the device and follows its steps; in that second form,
 * offscreen drawing waits for a capture. Counters for frames, textures and scaled copies show work
 * that the pixels alone would not reveal.
 */
#include "engine/core/Device.h"
#include "engine/render/SdlRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/UiImage.h"

#include <SDL.h>
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif
#include <filesystem>
#include <gtest/gtest.h>

namespace pq
{
namespace
{
#if defined(__SANITIZE_ADDRESS__)
// Allocations made by this thread while the object lives are left out of the leak report. Tying
// the pair of calls to a scope keeps them balanced when a test returns early, as a skipped one
// does.
struct LeakCheckPause
{
    LeakCheckPause() { __lsan_disable(); }
    ~LeakCheckPause() { __lsan_enable(); }
};
#else
struct LeakCheckPause
{
};
#endif

// A 540x960 offscreen output: half a canvas unit per pixel.
struct Offscreen
{
    // Must stay declared before the renderer, which is created from it: members are built in this
    // order and destroyed in reverse, so the device outlives its renderer.
    Device device{DeviceOptions{.seed = 1}};
    std::unique_ptr<SdlRenderer> renderer = SdlRenderer::Create(device, RendererOptions{.offscreen = true});
};

// Makes an untextured quad with no clip set. With the default placement, the local rectangle is
// already in canvas units.
DrawCommand Quad(Rect local, Color color, Affine2D placement = {})
{
    DrawCommand command;
    command.local = local;
    command.localToCanvas = placement;
    command.color = color;
    return command;
}

// Asks for a whole capture to read one pixel, so tests that look at several places in one frame
// keep the captured image instead.
Color At(SdlRenderer& renderer, int x, int y)
{
    return renderer.Capture()->PixelAt(x, y);
}
}

TEST(SdlRenderer, OffscreenNeedsNoDisplay)
{
    Offscreen o;
    ASSERT_NE(o.renderer, nullptr);
    // Creating the renderer must not have started SDL's video part, which is what would need a
    // display.
    EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
    EXPECT_EQ(o.device.CanvasSize(), (Vec2{1080, 1920}));
}

TEST(SdlRenderer, TheWholeCanvasFitsAnyOutputWithBarsAndPointersMapThroughTheSameFit)
{
    const struct
    {
        int width;
        int height;
        float scale;
        Vec2 offset;
    } cases[] = {
        {540, 960, 0.5f, {0, 0}},
        // Wide: bars beside the canvas.
        {1600, 900, 900.0f / 1920, {(1600 - 1080 * 900.0f / 1920) / 2, 0}},
        // Narrow: bars above and below it.
        {540, 1200, 0.5f, {0, 120}},
        {1000, 1000, 1000.0f / 1920, {(1000 - 1080 * 1000.0f / 1920) / 2, 0}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        Device device(DeviceOptions{.seed = 1});
        auto renderer = SdlRenderer::Create(device, RendererOptions{.offscreen = true, .width = c.width, .height = c.height});
        ASSERT_NE(renderer, nullptr);
        EXPECT_EQ(device.CanvasSize(), (Vec2{1080, 1920}));
        const CanvasViewport view = renderer->Viewport();
        EXPECT_NEAR(view.scale, c.scale, 1e-5);
        EXPECT_NEAR(view.offset.x, c.offset.x, 1e-3);
        EXPECT_NEAR(view.offset.y, c.offset.y, 1e-3);
        // The way back subtracts the offset and divides by the scale, so the corner of the fitted
        // canvas must give (0, 0) and the middle of the output the middle of the canvas.
        const Vec2 topLeft = renderer->WindowToCanvas(c.offset);
        const Vec2 centre = renderer->WindowToCanvas({c.width / 2.0f, c.height / 2.0f});
        EXPECT_NEAR(topLeft.x, 0, 1e-2);
        EXPECT_NEAR(topLeft.y, 0, 1e-2);
        EXPECT_NEAR(centre.x, 540, 1e-2);
        EXPECT_NEAR(centre.y, 960, 1e-2);

        // The canvas's clear colour fills the canvas only; a quad reaching past the canvas stops at its edge.
        DrawList list;
        list.clearColor = {10, 20, 30, 255};
        // Reaches past the left, right and bottom edges of the canvas. In the 1000 by 1000 case
        // the bar pixel (1, 998) corresponds to about (-418, 1916), inside this quad, so only
        // clipping to the canvas keeps the bar its own colour.
        list.commands.push_back(Quad({-500, 1800, 2080, 500}, {255, 0, 0, 255}));
        renderer->Render(list);
        auto frame = renderer->Capture();
        ASSERT_NE(frame, nullptr);
        ASSERT_EQ(frame->Width(), c.width);
        ASSERT_EQ(frame->Height(), c.height);
        // Both points are chosen in canvas units and carried through the fit, so the same two
        // checks serve each output size: one above the red quad and one inside it.
        const Vec2 inCanvas = Vec2{540, 100} * view.scale + view.offset;
        const Vec2 inRed = Vec2{1000, 1900} * view.scale + view.offset;
        EXPECT_EQ(frame->PixelAt(static_cast<int>(inCanvas.x), static_cast<int>(inCanvas.y)), (Color{10, 20, 30, 255}));
        EXPECT_EQ(frame->PixelAt(static_cast<int>(inRed.x), static_cast<int>(inRed.y)), (Color{255, 0, 0, 255}));
        if (c.offset.x >= 2)
        {
            EXPECT_EQ(frame->PixelAt(1, c.height - 2), SdlRenderer::barColor) << "the bar beside the canvas stays clear";
            EXPECT_EQ(frame->PixelAt(c.width - 2, c.height - 2), SdlRenderer::barColor);
        }
        if (c.offset.y >= 2)
        {
            EXPECT_EQ(frame->PixelAt(c.width / 2, 1), SdlRenderer::barColor) << "the bar above the canvas stays clear";
            EXPECT_EQ(frame->PixelAt(c.width / 2, c.height - 2), SdlRenderer::barColor) << "the bar below the canvas stays clear";
        }
    }
}

TEST(SdlRenderer, FlatQuadsLandWhereTheCanvasSays)
{
    Offscreen o;
    DrawList list;
    list.clearColor = {10, 20, 30, 255};
    list.commands.push_back(Quad({0, 0, 540, 960}, {255, 0, 0, 255}));
    // Placed by translation: local (-100,-100)-(100,100) around canvas (800, 1500).
    list.commands.push_back(Quad({-100, -100, 200, 200}, {0, 255, 0, 255}, Affine2D::Make({800, 1500}, 0, {1, 1})));
    o.renderer->Render(list);
    auto frame = o.renderer->Capture();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->Width(), 540);
    EXPECT_EQ(frame->Height(), 960);
    // The red quad ends at pixel (270, 480), so the next two samples lie 10 pixels before and
    // after that corner. The green one is centred on pixel (400, 750) and reaches 50 pixels each
    // way, which leaves row 690 just above it.
    EXPECT_EQ(frame->PixelAt(10, 10), (Color{255, 0, 0, 255}));
    EXPECT_EQ(frame->PixelAt(260, 470), (Color{255, 0, 0, 255}));
    EXPECT_EQ(frame->PixelAt(280, 490), (Color{10, 20, 30, 255}));
    EXPECT_EQ(frame->PixelAt(400, 750), (Color{0, 255, 0, 255}));
    EXPECT_EQ(frame->PixelAt(400, 690), (Color{10, 20, 30, 255}));
}

TEST(SdlRenderer, RotationAndScaleComeFromThePlacement)
{
    Offscreen o;
    DrawList list;
    // 400x100 units, turned a quarter: it stands 100 wide and 400 tall around (540, 960).
    list.commands.push_back(Quad({-200, -50, 400, 100}, {255, 255, 255, 255}, Affine2D::Make({540, 960}, 90, {1, 1})));
    // Doubled: 2x(50x50) units around (200, 200).
    list.commands.push_back(Quad({-25, -25, 50, 50}, {0, 0, 255, 255}, Affine2D::Make({200, 200}, 0, {2, 2})));
    o.renderer->Render(list);
    auto frame = o.renderer->Capture();
    // Turned, the bar reaches 25 pixels sideways and 100 up and down from (270, 480). Unturned it
    // would miss the first sample and cover the second, so both fail if the rotation is lost.
    EXPECT_EQ(frame->PixelAt(270, 480 - 90), Color::White());
    EXPECT_EQ(frame->PixelAt(270 + 40, 480), Color::Black());
    // Doubled, the blue square reaches 25 pixels from (100, 100); without the scale it would reach
    // only 12.5 and miss this sample at 20.
    EXPECT_EQ(frame->PixelAt(100 - 20, 100 + 20), (Color{0, 0, 255, 255}));
    EXPECT_EQ(frame->PixelAt(100 - 30, 100), Color::Black());
}

TEST(SdlRenderer, TextureTintUvAndClip)
{
    Offscreen o;
    // Left half red, right half white.
    auto image = Image::Solid(16, 16, Color::White(), "halves");
    for (int y = 0; y < 16; ++y)
    {
        for (int x = 0; x < 8; ++x)
        {
            // Clearing green and blue leaves red in the white texels of the left half.
            const size_t i = static_cast<size_t>(y * 16 + x) * 4;
            image->MutablePixels()[i + 1] = 0;
            image->MutablePixels()[i + 2] = 0;
        }
    }
    DrawList list;
    DrawCommand right = Quad({0, 0, 200, 200}, {0, 128, 255, 255});
    right.image = image;
    // Takes the right half of the image, from 0.5 to 1 across. Red texels leaking in would show as
    // black under this tint, which has no red.
    right.uv = {0.5f, 0, 0.5f, 1};
    list.commands.push_back(right);
    DrawCommand clipped = Quad({400, 0, 400, 400}, {255, 255, 255, 255});
    clipped.image = image;
    clipped.uv = {0, 0, 0.5f, 1};
    // The clip is in canvas units and becomes pixels 200 to 250 by 0 to 50. The samples at (260,
    // 20) and (220, 60) lie inside the quad but outside the clip, each across a different edge.
    clipped.clip = Rect{400, 0, 100, 100};
    list.commands.push_back(clipped);
    o.renderer->Render(list);
    auto frame = o.renderer->Capture();
    // White texels tinted by the colour show the colour itself.
    EXPECT_EQ(frame->PixelAt(50, 50), (Color{0, 128, 255, 255}));
    EXPECT_EQ(frame->PixelAt(220, 20), (Color{255, 0, 0, 255}));
    EXPECT_EQ(frame->PixelAt(260, 20), Color::Black());
    EXPECT_EQ(frame->PixelAt(220, 60), Color::Black());
}

TEST(SdlRenderer, AlphaBlendsOverWhatIsBehind)
{
    Offscreen o;
    DrawList list;
    list.commands.push_back(Quad({0, 0, 1080, 1920}, {255, 255, 255, 128}));
    o.renderer->Render(list);
    const Color c = At(*o.renderer, 100, 100);
    // White at alpha 128 over the black clear colour gives about 255 * 128 / 255 = 128. The margin
    // allows for rounding in the blend, while the equal channels show that no colour is shifted.
    EXPECT_NEAR(c.r, 128, 2);
    EXPECT_EQ(c.r, c.g);
    EXPECT_EQ(c.g, c.b);
}

TEST(SdlRenderer, ChangedImagesAreUploadedAgainAndDeadOnesReleased)
{
    Offscreen o;
    auto image = Image::Solid(4, 4, {255, 0, 0, 255}, "changing");
    DrawList list;
    DrawCommand command = Quad({0, 0, 100, 100}, Color::White());
    command.image = image;
    list.commands.push_back(command);
    o.renderer->Render(list);
    EXPECT_EQ(At(*o.renderer, 10, 10), (Color{255, 0, 0, 255}));

    // Turns red into blue in the same image object, so the renderer has to notice the edit and
    // cannot rely on the image being a different one.
    for (size_t i = 0; i < image->Pixels().size(); i += 4)
    {
        image->MutablePixels()[i] = 0;
        image->MutablePixels()[i + 2] = 255;
    }
    o.renderer->Render(list);
    EXPECT_EQ(At(*o.renderer, 10, 10), (Color{0, 0, 255, 255}));
    // The new texels replace the old texture; a second entry would mean the cache grows with each
    // edit.
    EXPECT_EQ(o.renderer->CachedTextureCount(), 1u);

    // The list, the command and the local pointer each hold the image, so all three must let go
    // before it dies. The 60 frames that follow leave the renderer time to find that out.
    list.commands.clear();
    command.image.reset();
    image.reset();
    for (int i = 0; i < 60; ++i)
    {
        o.renderer->Render(list);
    }
    EXPECT_EQ(o.renderer->CachedTextureCount(), 0u);
}

TEST(SdlRenderer, ScreenshotIsAPngOfTheLastFrame)
{
    Offscreen o;
    DrawList list;
    list.clearColor = {0, 0, 255, 255};
    list.commands.push_back(Quad({0, 0, 1080, 960}, {255, 255, 0, 255}));
    o.renderer->Render(list);
    // The process id keeps test runs at the same time from sharing a path. The file is placed in a
    // folder of that name, so saving also has to create the folder.
    const auto file = std::filesystem::temp_directory_path() / ("pq-shot-" + std::to_string(::getpid()) + "/a.png");
    ASSERT_TRUE(o.renderer->SaveScreenshot(file));
    auto loaded = Image::LoadPng(file.string());
    // Removes the folder before the loaded image is checked, so that a failed check there leaves
    // nothing behind.
    std::filesystem::remove_all(file.parent_path());
    // A disk that takes nothing fails the screenshot, with the reason.
    if (std::filesystem::exists("/dev/full"))
    {
        EXPECT_FALSE(o.renderer->SaveScreenshot("/dev/full"));
    }
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->Width(), 540);
    // The yellow quad covers canvas rows 0 to 960, which is the top 480 pixel rows; row 900 shows
    // the clear colour.
    EXPECT_EQ(loaded->PixelAt(5, 5), (Color{255, 255, 0, 255}));
    EXPECT_EQ(loaded->PixelAt(5, 900), (Color{0, 0, 255, 255}));
}

TEST(SdlRenderer, OffscreenTheSceneIsDrawnOnlyWhenCaptured)
{
    Offscreen o;
    // The device takes ownership and calls the renderer as it steps. The fixture's pointer is
    // empty from here on, so the test goes on through the reference.
    SdlRenderer& installed = o.device.Set<SdlRenderer>(std::move(o.renderer));
    for (int i = 0; i < 30; ++i)
    {
        o.device.Step(1.0f / 60);
    }
    EXPECT_EQ(installed.FramesDrawn(), 0u);
    // Whatever the scene holds, the frame was drawn and cleared to the list's colour.
    EXPECT_EQ(installed.Capture()->PixelAt(0, 0), Color::Black());
    EXPECT_EQ(installed.FramesDrawn(), 1u);
    // A capture draws only when the device has stepped since the last drawn frame; this one hands
    // back the frame already there.
    installed.Capture();
    EXPECT_EQ(installed.FramesDrawn(), 1u) << "no frame passed since";
}

TEST(SdlRenderer, AWindowDrawsAFrameOnlyWhenItLooksDifferent)
{
    // The display's drivers keep allocations past their unloading, which are not ours; the
    // renderer's own are checked by the offscreen tests.
    LeakCheckPause pause;
    // Declared after the pause, so the device and its window are torn down before leak checking is
    // switched on again.
    Device device(DeviceOptions{.seed = 1});
    // Without vsync the steps do not wait for the display's refresh.
    std::unique_ptr<SdlRenderer> created = SdlRenderer::Create(device, RendererOptions{.vsync = false});
    if (!created)
    {
        GTEST_SKIP() << "no window can be made here";
    }
    SdlRenderer& renderer = device.Set<SdlRenderer>(std::move(created));
    Canvas* canvas = Canvas::Create(device, "Canvas");
    Node* node = canvas->GetNode().CreateChild("Square");
    RectLayout::Place(*node, {0, 0}, {100, 100}, {200, 200});
    auto* image = node->AddComponent<UiImage>();
    auto sprite = Image::Solid(4, 4, Color::White(), "square");
    image->sprite = sprite;
    // Returns the running total of drawn frames, not the number for this call. Each expectation
    // below is one more than the last, so a change inserted between them shifts all those that
    // follow.
    auto frames = [&](int count) {
        for (int i = 0; i < count; ++i)
        {
            device.Step(1.0f / 60);
        }
        return renderer.FramesDrawn();
    };

    const uint64_t first = frames(1);
    EXPECT_GE(first, 1u);
    EXPECT_EQ(frames(20), first) << "a still screen is not drawn again";
    // Five steps with a rise of exactly one show two things: the change was noticed, and the steps
    // after it drew nothing more.
    image->color = {255, 0, 0, 255};
    EXPECT_EQ(frames(5), first + 1) << "a new colour";
    // The component holds this same image, so writing a single byte through the local pointer must
    // be enough to call for a new frame.
    sprite->MutablePixels()[0] = 0;
    EXPECT_EQ(frames(5), first + 2) << "an image edited in place";
    node->rect.anchoredPosition.x += 1;
    EXPECT_EQ(frames(5), first + 3) << "a move";
    renderer.ForceRedraw();
    EXPECT_EQ(frames(5), first + 4) << "an expose or a resize";
    EXPECT_EQ(renderer.Capture()->PixelAt(1, 1), Color::Black()) << "the capture shows the kept frame";
}

TEST(SdlRenderer, OneTexelImagesStretchAndClip)
{
    Offscreen o;
    auto texel = Image::Solid(1, 1, {0, 200, 0, 255}, "texel");
    DrawList list;
    DrawCommand command = Quad({0, 0, 400, 400}, Color::White());
    command.image = texel;
    // The clip covers from 0.25 to 0.5 of the only texel in each direction, so cutting the source
    // in whole texels would leave nothing to draw. On screen it is pixels 50 to 100, and the two
    // black samples lie inside the quad on either side of it.
    command.clip = Rect{100, 100, 100, 100};
    list.commands.push_back(command);
    o.renderer->Render(list);
    auto frame = o.renderer->Capture();
    EXPECT_EQ(frame->PixelAt(75, 75), (Color{0, 200, 0, 255}));
    EXPECT_EQ(frame->PixelAt(25, 25), Color::Black());
    EXPECT_EQ(frame->PixelAt(125, 125), Color::Black());
}
}

namespace pq
{
namespace
{
// Texels that vary in colour and in alpha, opaque through fully clear, so that scaling, tinting
// and blending all show in the frame.
std::shared_ptr<Image> Gradient(int width, int height, bool opaque, std::string name)
{
    std::vector<uint8_t> rgba(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    for (int y = 0; y < height; ++y)
    {
        for (int x = 0; x < width; ++x)
        {
            uint8_t* p = &rgba[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4];
            // Runs from 0 at the first column to 255 at the last. The lower bound of 1 avoids
            // dividing by zero when the image is one texel wide; the line below does the same for
            // the height.
            p[0] = static_cast<uint8_t>(x * 255 / std::max(1, width - 1));
            p[1] = static_cast<uint8_t>(y * 255 / std::max(1, height - 1));
            p[2] = static_cast<uint8_t>((x * 7 + y * 13) % 256);
            // Clears each texel whose coordinates add up to a multiple of 5 and spreads the others
            // over the alpha range, so neighbours differ sharply and sampling one texel off is
            // visible.
            p[3] = opaque ? 255 : static_cast<uint8_t>((x + y) % 5 == 0 ? 0 : (x * 31 + y * 17) % 256);
        }
    }
    return std::make_shared<Image>(width, height, std::move(rgba), std::move(name));
}

// Adds an image to a plain quad. The texture rectangle and the clip stay at their defaults for the
// caller to change.
DrawCommand Textured(std::shared_ptr<const Image> image, Rect local, Color color, Affine2D placement = {})
{
    DrawCommand command = Quad(local, color, placement);
    command.image = std::move(image);
    return command;
}

// A stage-like frame: backdrop, scaled and tinted masks at fractional places, a part of an
// image, plain 1:1 pictures, translucent fills, a turned quad, a clipped one, and an opaque
// panel hiding some of what lies under it.
DrawList StageLikeList(const std::shared_ptr<Image>& mask, const std::shared_ptr<Image>& picture, const std::shared_ptr<Image>& text)
{
    DrawList list;
    list.clearColor = {20, 40, 60, 255};
    list.commands.push_back(Quad({0, 0, 1080, 1920}, {58, 122, 196, 255}));
    // The image is 768 by 369, so it is enlarged by about 1.17 each way and starts and ends
    // between pixels, where rounding differences between two drawing paths would appear.
    list.commands.push_back(Textured(mask, {123.4f, 456.7f, 900.3f, 432.6f}, {128, 128, 128, 255}));
    list.commands.push_back(Textured(mask, {90.5f, 701.25f, 900, 244}, {239, 43, 45, 200}));
    list.commands.push_back(Textured(picture, {20, 12, 1040.6f, 229.4f}, Color::White()));
    DrawCommand part = Textured(mask, {300, 1300, 333.3f, 222.2f}, {0, 113, 104, 255});
    part.uv = {0.25f, 0.1f, 0.5f, 0.8f};
    list.commands.push_back(part);
    // Uses the image's own size, so at 1080 by 1920 it is drawn without scaling, while the smaller
    // outputs shrink it.
    list.commands.push_back(Textured(text, {401, 254, static_cast<float>(text->Width()), static_cast<float>(text->Height())}, Color::White()));
    list.commands.push_back(Textured(text, {501, 354, static_cast<float>(text->Width()), static_cast<float>(text->Height())}, {255, 255, 255, 70}));
    list.commands.push_back(Quad({110, 365, 860, 110}, {18, 36, 74, 220}));
    // The rectangle is centred on the local origin, so the quad turns by 30 degrees about its own
    // middle, placed at (800, 1600).
    list.commands.push_back(Textured(mask, {-50, -30, 100, 60}, {252, 209, 22, 255}, Affine2D::Make({800, 1600}, 30, {1, 1})));
    DrawCommand clipped = Textured(mask, {600, 1500, 400, 300}, {148, 97, 201, 255});
    clipped.clip = Rect{650, 1550, 200, 150};
    list.commands.push_back(clipped);
    // Hides the first part wholly and the text's translucent copy in part.
    list.commands.push_back(Textured(picture, {280, 1280, 400, 300}, {200, 220, 240, 255}));
    return list;
}

// Gives the worst difference of a single byte, alpha included. Both images must have the same
// size, since the first one's length bounds the loop over both.
int LargestChannelDifference(const Image& a, const Image& b)
{
    int largest = 0;
    for (size_t i = 0; i < a.Pixels().size(); ++i)
    {
        largest = std::max(largest, std::abs(static_cast<int>(a.Pixels()[i]) - static_cast<int>(b.Pixels()[i])));
    }
    return largest;
}
}

TEST(SdlRenderer, ScaledCopiesAndSkippedHiddenQuadsDrawTheSameFrame)
{
    auto mask = Gradient(768, 369, false, "mask");
    auto picture = Gradient(100, 22, true, "picture");
    auto text = Gradient(84, 70, false, "text");
    const DrawList list = StageLikeList(mask, picture, text);
    const struct
    {
        int width;
        int height;
        const char* quality;
    } cases[] = {
        {1080, 1920, "nearest"},
        {540, 960, "nearest"},
        {1600, 900, "nearest"},
        {1080, 1920, "linear"},
        {540, 960, "linear"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " " + c.quality);
        // SDL reads this hint when a texture is created, so it has to be set before the renderers
        // make theirs.
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, c.quality);
        Device device(DeviceOptions{.seed = 1});
        // Draws with both shortcuts off and gives the reference frame. The next renderer turns off
        // only the kept copies, and the third leaves both options at their defaults, so a
        // difference can be traced to one shortcut.
        auto asBefore = SdlRenderer::Create(device, RendererOptions{.offscreen = true, .width = c.width, .height = c.height,
                                                        .keepScaledImages = false, .skipHiddenQuads = false});
        auto skipping = SdlRenderer::Create(device,
            RendererOptions{.offscreen = true, .width = c.width, .height = c.height, .keepScaledImages = false});
        auto copying = SdlRenderer::Create(device, RendererOptions{.offscreen = true, .width = c.width, .height = c.height});
        ASSERT_TRUE(asBefore && skipping && copying);
        asBefore->Render(list);
        const auto expected = asBefore->Capture();
        EXPECT_EQ(asBefore->ScaledImageCount(), 0u);

        skipping->Render(list);
        EXPECT_EQ(LargestChannelDifference(*skipping->Capture(), *expected), 0) << "what is skipped was hidden whole";

        copying->Render(list);
        EXPECT_GT(copying->ScaledImageCount(), 0u);
        // The copies hold exactly the texels SDL scales and tints; only its 1:1 blending rounds
        // differently from its blending while scaling.
        EXPECT_LE(LargestChannelDifference(*copying->Capture(), *expected), 4);
        // The first frame had to make the copies; this one can draw from those already kept and
        // has to meet the same limit.
        copying->Render(list);
        EXPECT_LE(LargestChannelDifference(*copying->Capture(), *expected), 4);
    }
    // The hint holds for the whole process, so it is put back for the tests that run after this
    // one.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
}

TEST(SdlRenderer, ScaledCopiesFollowTheirImageAndLeaveWithIt)
{
    Offscreen o;
    // Eight texels are drawn over 400 units, or 200 pixels, so the quad is scaled and qualifies
    // for a kept copy.
    auto mask = Image::Solid(8, 8, Color::White(), "mask");
    DrawList list;
    list.commands.push_back(Textured(mask, {0, 0, 400, 400}, {0, 0, 255, 255}));
    o.renderer->Render(list);
    o.renderer->Render(list);
    EXPECT_EQ(o.renderer->ScaledImageCount(), 1u);
    EXPECT_EQ(At(*o.renderer, 100, 100), (Color{0, 0, 255, 255}));

    // Painted: the new tint shows at once, and the blue copy goes with the frame that no longer
    // shows it.
    list.commands[0].color = {255, 0, 0, 255};
    o.renderer->Render(list);
    EXPECT_EQ(At(*o.renderer, 100, 100), (Color{255, 0, 0, 255}));
    // Still one: the red copy has taken the place of the blue one and has not joined it, so
    // repainting a region many times does not pile up copies.
    EXPECT_EQ(o.renderer->ScaledImageCount(), 1u);

    // Edited in place: the copy of the old texels is not used again.
    for (size_t i = 0; i < mask->Pixels().size(); i += 4)
    {
        mask->MutablePixels()[i] = 0;
    }
    o.renderer->Render(list);
    EXPECT_EQ(At(*o.renderer, 100, 100), Color::Black()) << "white turned to cyan, tinted red";

    // One image in two tints in one frame (the palette's balls) keeps a copy of each.
    list.commands.push_back(Textured(mask, {500, 0, 400, 400}, {0, 255, 0, 255}));
    // The mask is cyan by now, so a green tint leaves pure green. The second render shows that two
    // tints of one image do not push each other out from frame to frame.
    o.renderer->Render(list);
    o.renderer->Render(list);
    EXPECT_EQ(o.renderer->ScaledImageCount(), 2u);
    EXPECT_EQ(At(*o.renderer, 350, 100), (Color{0, 255, 0, 255}));

    list.commands.clear();
    o.renderer->Render(list);
    // The test still holds the mask, so its copies go because no quad shows them, after a single
    // frame.
    EXPECT_EQ(o.renderer->ScaledImageCount(), 0u);
}
}

namespace pq
{
// A played flag kept hidden for a retry, a closed popup's card: no frame shows them for seconds,
// so their textures go, and come back the same when they are shown again.
TEST(SdlRenderer, TexturesUnshownForSecondsAreLetGoAndMadeAgainWhenShown)
{
    Offscreen o;
    SdlRenderer& renderer = o.device.Set<SdlRenderer>(std::move(o.renderer));
    Canvas* canvas = Canvas::Create(o.device, "Canvas");
    auto place = [&](const char* name, float x, std::shared_ptr<Image> sprite) {
        Node* node = canvas->GetNode().CreateChild(name);
        RectLayout::Place(*node, {0, 0}, {x, 100}, {200, 200});
        node->AddComponent<UiImage>()->sprite = std::move(sprite);
        return node;
    };
    int reloads = 0;
    auto released = Image::Solid(4, 4, {255, 0, 0, 255}, "released");
    // The renderer may drop the pixels once they are in a texture, and this callback supplies them
    // again if a new texture is needed. The counter shows how often that happens.
    released->ReleasePixelsOnceDrawn([&reloads] {
        ++reloads;
        return Image::Solid(4, 4, {255, 0, 0, 255})->Pixels();
    });
    Node* hidden = place("Hidden", 100, released);
    // Stays visible throughout, so its texture shows that only the unshown one is let go.
    place("Held", 500, Image::Solid(4, 4, {0, 0, 255, 255}, "held"));
    // Steps in frames of a sixtieth without capturing, so time passes for the renderer while no
    // new frame is drawn offscreen.
    auto seconds = [&](double count) {
        for (double t = 0; t < count; t += 1.0 / 60)
        {
            o.device.Step(1.0f / 60);
        }
    };
    o.device.Step(1.0f / 60);
    std::shared_ptr<Image> frame = renderer.Capture();
    EXPECT_EQ(frame->PixelAt(100, 100), (Color{255, 0, 0, 255}));
    EXPECT_EQ(renderer.CachedTextureCount(), 2u);
    // Drawing uploaded the texels, so the image no longer keeps its own; from here the texture is
    // the only holder until the callback is asked.
    EXPECT_FALSE(released->HoldsPixels());

    // Still on screen without a new frame (a window showing an unchanged list): kept.
    seconds(SdlRenderer::idleTextureSeconds + 2);
    EXPECT_EQ(renderer.CachedTextureCount(), 2u);

    hidden->SetActive(false);
    // The steps above let this capture draw a new frame, the first without the hidden node. The
    // texture's idle time counts from here, not from the moment the node was switched off.
    renderer.Capture();
    seconds(SdlRenderer::idleTextureSeconds - 1);
    EXPECT_EQ(renderer.CachedTextureCount(), 2u) << "not yet";
    // One second short of the limit plus two more makes one second past it. No frame is drawn in
    // between, so the release has to happen during plain steps.
    seconds(2);
    EXPECT_EQ(renderer.CachedTextureCount(), 1u);
    // Letting a texture go must not ask for its pixels; they are fetched only when the image is
    // drawn again.
    EXPECT_EQ(reloads, 0);

    hidden->SetActive(true);
    o.device.Step(1.0f / 60);
    frame = renderer.Capture();
    EXPECT_EQ(frame->PixelAt(100, 100), (Color{255, 0, 0, 255}));
    EXPECT_EQ(frame->PixelAt(300, 100), (Color{0, 0, 255, 255}));
    EXPECT_EQ(reloads, 1) << "its file or builder gave the pixels back";
    EXPECT_FALSE(released->HoldsPixels()) << "and it let them go again";
    EXPECT_EQ(renderer.CachedTextureCount(), 2u);
}
}
