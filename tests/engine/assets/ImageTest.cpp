/*
 * Checks that an image can give up its pixels once a texture holds them and still deliver them
 * when asked. Small pictures are drawn on an offscreen renderer and captured, then their pixels
 * are read back by one of three ways: a reload function, the picture's own file, or a packed copy.
 * Releasing happens on drawing, so the tests draw first and look at HoldsPixels afterwards.
 * Reading the pixels brings them back, and the captures before and after must be equal.
 */
#include "engine/core/Device.h"
#include "engine/render/SdlRenderer.h"
#include "engine/core/Log.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <unistd.h>

namespace pq
{
namespace
{
// Four bytes a texel in the order red, green, blue, alpha. Even rows are {10, 20, 240}, odd rows
// {250, 20, 30}, so a picture with swapped channels or shifted rows does not compare equal.
std::vector<uint8_t> Stripes(int w, int h)
{
    std::vector<uint8_t> pixels(static_cast<size_t>(w * h) * 4);
    for (size_t i = 0; i < pixels.size(); i += 4)
    {
        // i / 4 is the texel and dividing by the width gives its row: with w = 4, byte 16 is texel
        // 4, in row 1, which is odd.
        const bool odd = (i / 4 / static_cast<size_t>(w)) % 2 == 1;
        pixels[i] = odd ? 250 : 10;
        pixels[i + 1] = 20;
        pixels[i + 2] = odd ? 30 : 240;
        pixels[i + 3] = 255;
    }
    return pixels;
}

// Draws the image over the whole canvas of an offscreen renderer and reads the picture back.
std::shared_ptr<Image> DrawWhole(SdlRenderer& renderer, const std::shared_ptr<const Image>& image)
{
    DrawList list;
    DrawCommand command;
    command.local = {0, 0, 1080, 1920};
    command.image = image;
    list.commands.push_back(command);
    renderer.Render(list);
    return renderer.Capture();
}

TEST(Image, ReleasedPixelsComeBackFromTheReloadAndTheTextureStillShowsThem)
{
    Device device(DeviceOptions{.seed = 1});
    auto renderer = SdlRenderer::Create(device, RendererOptions{.offscreen = true, .width = 54, .height = 96});
    ASSERT_NE(renderer, nullptr);
    int reloads = 0;
    auto image = std::make_shared<Image>(4, 8, Stripes(4, 8), "Stripes");
    // The reload function counts its calls through a reference, so the counter is declared before
    // the image and outlives it.
    image->ReleasePixelsOnceDrawn([&reloads] {
        ++reloads;
        return Stripes(4, 8);
    });
    EXPECT_TRUE(image->HoldsPixels()) << "nothing is let go before a texture exists";

    // The first draw makes the texture, and with it the pixels are let go.
    const std::shared_ptr<Image> first = DrawWhole(*renderer, image);
    EXPECT_FALSE(image->HoldsPixels());
    EXPECT_EQ(reloads, 0);
    const std::shared_ptr<Image> second = DrawWhole(*renderer, image);
    EXPECT_EQ(reloads, 0) << "the texture is drawn again without the pixels";
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->Pixels(), second->Pixels());
    // The 8 rows are spread over 96 pixels, 12 to a row, so y = 2 lies inside row 0 and away from
    // the blend with row 1.
    EXPECT_EQ(second->PixelAt(27, 2), (Color{10, 20, 240, 255}));

    // Row 1 is an odd stripe. Asking for one texel triggers the reload, and the full comparison
    // two lines on runs after the count is checked.
    EXPECT_EQ(image->PixelAt(0, 1), (Color{250, 20, 30, 255}));
    EXPECT_EQ(reloads, 1);
    EXPECT_EQ(image->Pixels(), Stripes(4, 8));
    EXPECT_EQ(image->Version(), 0u) << "a reload is no change of the picture";

    // Pixels the caller changes cannot be had again, so they are kept from then on.
    image->MutablePixels()[0] = 99;
    // Draws once more, which would have released the pixels had they not been changed.
    DrawWhole(*renderer, image);
    EXPECT_TRUE(image->HoldsPixels());
    EXPECT_EQ(image->Pixels()[0], 99);
}

TEST(Image, WithoutAReloadOrWhenTheReloadFailsThePixelsAreKept)
{
    Device device(DeviceOptions{.seed = 1});
    auto renderer = SdlRenderer::Create(device, RendererOptions{.offscreen = true, .width = 54, .height = 96});
    ASSERT_NE(renderer, nullptr);
    auto kept = std::make_shared<Image>(4, 8, Stripes(4, 8));
    DrawWhole(*renderer, kept);
    EXPECT_TRUE(kept->HoldsPixels());

    // Has to exist before the reload fails, or the message would not be captured.
    LogCapture log;
    auto lost = std::make_shared<Image>(4, 8, Stripes(4, 8), "Gone");
    // Three bytes instead of the 4 * 8 * 4 = 128 the picture needs, so the reload counts as
    // failed.
    lost->ReleasePixelsOnceDrawn([] { return std::vector<uint8_t>{1, 2, 3}; });
    DrawWhole(*renderer, lost);
    EXPECT_FALSE(lost->HoldsPixels());
    EXPECT_EQ(lost->PixelAt(1, 1), Color::Clear()) << "a failed reload shows clear, never reads past the pixels";
    EXPECT_TRUE(log.Contains("Image \"Gone\" could not be read again"));
    DrawWhole(*renderer, lost);
    EXPECT_TRUE(lost->HoldsPixels()) << "after a failed reload the pixels are kept";
}

// A shipped picture is held once: by its texture after it is drawn, read again from its file
// when its pixels are wanted, and the cached image stays the same object throughout.
TEST(Image, AShippedPictureLivesInItsTextureOnceDrawnAndIsReadAgainFromItsFile)
{
    // The process id keeps test runs at the same time out of each other's folder.
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / ("pq-image-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder / "Pictures");
    // PNG is lossless, so the texels read back can be compared exactly with Stripes.
    ASSERT_TRUE(Image(4, 8, Stripes(4, 8)).SavePng((folder / "Pictures" / "Stripes.png").string()));
    Device device(DeviceOptions{.assetsDir = folder, .seed = 1});
    auto renderer = SdlRenderer::Create(device, RendererOptions{.offscreen = true, .width = 54, .height = 96});
    ASSERT_NE(renderer, nullptr);

    const std::shared_ptr<Image> picture = device.GetResources().LoadImage("Pictures/Stripes");
    ASSERT_NE(picture, nullptr);
    const std::shared_ptr<Image> drawn = DrawWhole(*renderer, picture);
    EXPECT_FALSE(picture->HoldsPixels());
    // Compares pointers: the cache must hand out the same object although its pixels are gone.
    EXPECT_EQ(device.GetResources().LoadImage("Pictures/Stripes"), picture);
    EXPECT_EQ(picture->Pixels(), Stripes(4, 8));
    EXPECT_EQ(DrawWhole(*renderer, picture)->Pixels(), drawn->Pixels());
    // Comes after the last use of the picture, whose pixels are read again from this folder.
    std::filesystem::remove_all(folder);
}
}

// A mask packed as runs gives back exactly its texels: runs of one texel, runs longer than one
// and two length bytes, a picture that is one run, and an empty one.
TEST(Image, PackedPixelsComeBackExactly)
{
    Device device(DeviceOptions{.seed = 1});
    auto renderer = SdlRenderer::Create(device, RendererOptions{.offscreen = true, .width = 54, .height = 96});
    ASSERT_NE(renderer, nullptr);
    // Starts fully clear, and columns 0 to 39 and 260 to 299 stay that way.
    std::vector<uint8_t> mask(static_cast<size_t>(300 * 200) * 4, 0);
    for (int y = 0; y < 200; ++y)
    {
        for (int x = 40; x < 260; ++x)
        {
            // Columns 40 to 49 get alpha 200 to 245 in steps of 5, giving runs of one texel.
            // Further right alpha is 255, except on each 50th row, where it follows x and wraps to
            // 0 at 256.
            uint8_t* p = &mask[static_cast<size_t>(y * 300 + x) * 4];
            p[0] = p[1] = p[2] = 255;
            // Soft edges: every texel of a border differs from its neighbour.
            p[3] = x < 50 ? static_cast<uint8_t>(x * 5) : (y % 50 == 0 ? static_cast<uint8_t>(x) : 255);
        }
    }
    // The solid picture has 256 * 256 = 65536 texels, one more than two bytes can count.
    const struct
    {
        const char* name;
        int width;
        int height;
        std::vector<uint8_t> pixels;
    } cases[] = {
        {"a soft-edged mask", 300, 200, mask},
        {"one run", 256, 256, Image::Solid(256, 256, {1, 2, 3, 4})->Pixels()},
        {"stripes", 4, 8, Stripes(4, 8)},
        {"empty", 0, 0, {}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto image = std::make_shared<Image>(c.width, c.height, c.pixels, c.name);
        image->ReleasePixelsPackedOnceDrawn();
        const std::shared_ptr<Image> drawn = DrawWhole(*renderer, image);
        EXPECT_EQ(image->HoldsPixels(), c.pixels.empty()) << "an empty image makes no texture";
        EXPECT_EQ(image->Pixels(), c.pixels);
        // With the pixels unpacked by the comparison above, a second draw must still give the same
        // picture.
        if (!c.pixels.empty())
        {
            EXPECT_EQ(DrawWhole(*renderer, image)->Pixels(), drawn->Pixels());
        }
    }
}
}
