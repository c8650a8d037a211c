/*
 * Stores a picture as one array of pixels, shrinks it by whole factors and encodes it with libpng.
 * Downsampled returns a new picture and leaves its source alone. WritePng hands the rows to libpng
 * directly and turns failures into a message and false.
 */
#include "tools/flagc/Image.h"

#include <png.h>

#include <cstdio>
#include <memory>

namespace flagc
{
Image::Image(int width_, int height_, Rgba fill)
    : width(width_), height(height_), pixels(std::size_t(width_) * height_, fill)
{
}

// The factor must be at least 1. Sizes are cut down to whole blocks: 100 pixels at factor 3 give
// 33, and the last column is ignored.
Image Image::Downsampled(int factor) const
{
    Image result(width / factor, height / factor);
    for (int y = 0; y < result.height; ++y)
    {
        for (int x = 0; x < result.width; ++x)
        {
            std::uint64_t r = 0, g = 0, b = 0, a = 0;
            for (int dy = 0; dy < factor; ++dy)
            {
                for (int dx = 0; dx < factor; ++dx)
                {
                    const Rgba& p = At(x * factor + dx, y * factor + dy);
                    // Weighting by alpha keeps hidden colours out of the average. One opaque red
                    // pixel and three transparent ones give pure red with alpha (255 + 2) / 4 =
                    // 64.
                    r += std::uint64_t(p.r) * p.a;
                    g += std::uint64_t(p.g) * p.a;
                    b += std::uint64_t(p.b) * p.a;
                    a += p.a;
                }
            }
            const std::uint64_t count = std::uint64_t(factor) * factor;
            Rgba& out = result.At(x, y);
            if (a == 0)
            {
                // Keep a neighbouring colour under full transparency so scaling shows no fringe.
                out = At(x * factor, y * factor);
                out.a = 0;
                continue;
            }
            out.r = std::uint8_t((r + a / 2) / a);
            out.g = std::uint8_t((g + a / 2) / a);
            out.b = std::uint8_t((b + a / 2) / a);
            out.a = std::uint8_t((a + count / 2) / count);
        }
    }
    return result;
}

bool Image::WritePng(const std::string& path, std::string& error) const
{
    // The pointer closes the file on every return below.
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "wb"), &std::fclose);
    if (!file)
    {
        error = "cannot write " + path;
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info)
    {
        // Accepts null for either structure, so one call covers both failures.
        png_destroy_write_struct(&png, &info);
        error = "cannot start a PNG for " + path;
        return false;
    }
    // With no error handler of its own, libpng jumps back here when a later call fails, so this
    // has to be set before the first of them.
    if (setjmp(png_jmpbuf(png)))
    {
        png_destroy_write_struct(&png, &info);
        error = "PNG encoding failed for " + path;
        return false;
    }
    png_init_io(png, file.get());
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, 6);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y)
    {
        // Rows go out without conversion, which requires Rgba to be exactly four bytes in the
        // order r, g, b, a.
        png_write_row(png, reinterpret_cast<png_const_bytep>(&pixels[std::size_t(y) * width]));
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // Brings buffered write errors to light while they can still be reported.
    if (std::fflush(file.get()) != 0)
    {
        error = "cannot finish " + path;
        return false;
    }
    return true;
}
}
