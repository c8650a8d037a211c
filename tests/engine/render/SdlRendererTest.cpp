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
    Device device{DeviceOptions{.seed = 1}};
    std::unique_ptr<SdlRenderer> renderer = SdlRenderer::Create(device, RendererOptions{.offscreen = true});
};

DrawCommand Quad(Rect local, Color color, Affine2D placement = {})
{
    DrawCommand command;
    command.local = local;
    command.localToCanvas = placement;
    command.color = color;
    return command;
}

Color At(SdlRenderer& renderer, int x, int y)
{
    return renderer.Capture()->PixelAt(x, y);
}
}

TEST(SdlRenderer, OffscreenNeedsNoDisplay)
{
    Offscreen o;
    ASSERT_NE(o.renderer, nullptr);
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
        const Vec2 topLeft = renderer->WindowToCanvas(c.offset);
        const Vec2 centre = renderer->WindowToCanvas({c.width / 2.0f, c.height / 2.0f});
        EXPECT_NEAR(topLeft.x, 0, 1e-2);
        EXPECT_NEAR(topLeft.y, 0, 1e-2);
        EXPECT_NEAR(centre.x, 540, 1e-2);
        EXPECT_NEAR(centre.y, 960, 1e-2);

        // The canvas's clear colour fills the canvas only; a quad reaching past the canvas stops at its edge.
        DrawList list;
        list.clearColor = {10, 20, 30, 255};
        list.commands.push_back(Quad({-500, 1800, 2080, 500}, {255, 0, 0, 255}));
        renderer->Render(list);
        auto frame = renderer->Capture();
        ASSERT_NE(frame, nullptr);
        ASSERT_EQ(frame->Width(), c.width);
        ASSERT_EQ(frame->Height(), c.height);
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
    EXPECT_EQ(frame->PixelAt(270, 480 - 90), Color::White());
    EXPECT_EQ(frame->PixelAt(270 + 40, 480), Color::Black());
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
            const size_t i = static_cast<size_t>(y * 16 + x) * 4;
            image->MutablePixels()[i + 1] = 0;
            image->MutablePixels()[i + 2] = 0;
        }
    }
    DrawList list;
    DrawCommand right = Quad({0, 0, 200, 200}, {0, 128, 255, 255});
    right.image = image;
    right.uv = {0.5f, 0, 0.5f, 1};
    list.commands.push_back(right);
    DrawCommand clipped = Quad({400, 0, 400, 400}, {255, 255, 255, 255});
    clipped.image = image;
    clipped.uv = {0, 0, 0.5f, 1};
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

    for (size_t i = 0; i < image->Pixels().size(); i += 4)
    {
        image->MutablePixels()[i] = 0;
        image->MutablePixels()[i + 2] = 255;
    }
    o.renderer->Render(list);
    EXPECT_EQ(At(*o.renderer, 10, 10), (Color{0, 0, 255, 255}));
    EXPECT_EQ(o.renderer->CachedTextureCount(), 1u);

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
    const auto file = std::filesystem::temp_directory_path() / ("pq-shot-" + std::to_string(::getpid()) + "/a.png");
    ASSERT_TRUE(o.renderer->SaveScreenshot(file));
    auto loaded = Image::LoadPng(file.string());
    std::filesystem::remove_all(file.parent_path());
    // A disk that takes nothing fails the screenshot, with the reason.
    if (std::filesystem::exists("/dev/full"))
    {
        EXPECT_FALSE(o.renderer->SaveScreenshot("/dev/full"));
    }
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->Width(), 540);
    EXPECT_EQ(loaded->PixelAt(5, 5), (Color{255, 255, 0, 255}));
    EXPECT_EQ(loaded->PixelAt(5, 900), (Color{0, 0, 255, 255}));
}

TEST(SdlRenderer, OffscreenTheSceneIsDrawnOnlyWhenCaptured)
{
    Offscreen o;
    SdlRenderer& installed = o.device.Set<SdlRenderer>(std::move(o.renderer));
    for (int i = 0; i < 30; ++i)
    {
        o.device.Step(1.0f / 60);
    }
    EXPECT_EQ(installed.FramesDrawn(), 0u);
    // Whatever the scene holds, the frame was drawn and cleared to the list's colour.
    EXPECT_EQ(installed.Capture()->PixelAt(0, 0), Color::Black());
    EXPECT_EQ(installed.FramesDrawn(), 1u);
    installed.Capture();
    EXPECT_EQ(installed.FramesDrawn(), 1u) << "no frame passed since";
}

TEST(SdlRenderer, AWindowDrawsAFrameOnlyWhenItLooksDifferent)
{
    // The display's drivers keep allocations past their unloading, which are not ours; the
    // renderer's own are checked by the offscreen tests.
    LeakCheckPause pause;
    Device device(DeviceOptions{.seed = 1});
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
    image->color = {255, 0, 0, 255};
    EXPECT_EQ(frames(5), first + 1) << "a new colour";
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
    command.clip = Rect{100, 100, 100, 100};
    list.commands.push_back(command);
    o.renderer->Render(list);
    auto frame = o.renderer->Capture();
    EXPECT_EQ(frame->PixelAt(75, 75), (Color{0, 200, 0, 255}));
    EXPECT_EQ(frame->PixelAt(25, 25), Color::Black());
    EXPECT_EQ(frame->PixelAt(125, 125), Color::Black());
}
}
