/*
 * Holds a picture as rows of four-byte RGBA texels, loads and saves it as a file, and can give its
 * memory back while a texture stands in for it. Release takes two steps: a Release method stores a
 * function that can bring the pixels back, and TextureMade then frees them. The methods that read
 * texels go through Restore, which refills the buffer when it is gone, so their callers never meet
 * it empty. Restore changes the image even from const methods and takes no lock.
 */
#include "engine/assets/Image.h"

#include "engine/core/Log.h"

#include <SDL.h>
#include <SDL_image.h>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace pq
{
namespace
{
// Atomic, so images made on different threads still get different ids; they start at 1.
uint64_t NextImageId()
{
    static std::atomic<uint64_t> next{1};
    return next++;
}
}

Image::Image(int w, int h, std::vector<uint8_t> pixels, std::string imageName)
    : width(std::max(0, w)), height(std::max(0, h)), rgba(std::move(pixels)), name(std::move(imageName)), id(NextImageId())
{
    // Makes the buffer fit the size whatever was passed in: a 2x2 image given 12 bytes grows to
    // 16, its last texel clear, and surplus bytes are cut. Later indexing relies on this.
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
    // RGBA32 means the byte order R, G, B, A on any machine, which is the order the texels are
    // stored in.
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
        // Copied row by row because a surface's rows may be padded: `pitch` is the real distance
        // between them and can exceed four bytes a texel.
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
    std::vector<uint8_t> encoded;
    // Encoding goes to memory first, so a failure here leaves a file already at that path
    // untouched; opening it with "wb" would empty it.
    if (!EncodePng(encoded))
    {
        Log::Error("Cannot save image ", path, ": ", SDL_GetError());
        return false;
    }
    // Every write and the close are checked: a full disk shows only there, and a truncated
    // picture must not pass for a saved one.
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
    {
        Log::Error("Cannot save image ", path, ": ", std::strerror(errno));
        return false;
    }
    const bool written = std::fwrite(encoded.data(), 1, encoded.size(), file) == encoded.size() && std::fflush(file) == 0;
    // Saved before fclose, which may change errno. The message uses this value when the write
    // failed, and the current errno when only the close did.
    const int writeError = errno;
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed)
    {
        Log::Error("Cannot save image ", path, ": ", std::strerror(written ? errno : writeError));
        return false;
    }
    return true;
}

bool Image::EncodePng(std::vector<uint8_t>& out) const
{
    // The surface borrows the pixels rather than copying them, so they must stay in place until it
    // is freed. SDL asks for a non-const pointer, hence the cast.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(Pixels().data()), width, height, 32,
        width * 4, SDL_PIXELFORMAT_RGBA32);
    if (surface == nullptr)
    {
        return false;
    }
    SDL_RWops* sink = SDL_AllocRW();
    if (sink == nullptr)
    {
        SDL_FreeSurface(surface);
        return false;
    }
    out.clear();
    sink->type = SDL_RWOPS_UNKNOWN;
    // The sink appends to the caller's vector through this pointer. `out` holds a complete picture
    // only when the method returns true.
    sink->hidden.unknown.data1 = &out;
    sink->size = [](SDL_RWops* rw) -> Sint64 { return static_cast<Sint64>(static_cast<std::vector<uint8_t>*>(rw->hidden.unknown.data1)->size()); };
    sink->seek = [](SDL_RWops* rw, Sint64, int whence) -> Sint64 {
        // The encoder only asks where it stands; it writes straight through.
        auto* bytes = static_cast<std::vector<uint8_t>*>(rw->hidden.unknown.data1);
        return whence == RW_SEEK_CUR || whence == RW_SEEK_END ? static_cast<Sint64>(bytes->size()) : 0;
    };
    sink->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
    sink->write = [](SDL_RWops* rw, const void* data, size_t size, size_t count) -> size_t {
        auto* bytes = static_cast<std::vector<uint8_t>*>(rw->hidden.unknown.data1);
        const auto* first = static_cast<const uint8_t*>(data);
        bytes->insert(bytes->end(), first, first + size * count);
        // SDL 2 expects the number of items written here, not the number of bytes.
        return count;
    };
    sink->close = [](SDL_RWops* rw) -> int {
        SDL_FreeRW(rw);
        return 0;
    };
    // The final 1 tells SDL_image to close the sink, which frees it through the close function
    // above.
    const bool encoded = IMG_SavePNG_RW(surface, sink, 1) == 0;
    SDL_FreeSurface(surface);
    return encoded;
}

// Pointers into the result do not outlast a TextureMade that releases the pixels.
const std::vector<uint8_t>& Image::Pixels() const
{
    Restore();
    return rgba;
}

std::vector<uint8_t>& Image::MutablePixels()
{
    // Restore must run before `reload` is dropped, as it needs that function. Dropping it keeps
    // edited pixels in memory, since the source would bring back the old ones. The caller may
    // change the bytes but not their number.
    Restore();
    reload = nullptr;
    ++version;
    return rgba;
}

void Image::ReleasePixelsOnceDrawn(std::function<std::vector<uint8_t>()> source)
{
    // Nothing is freed yet; that waits for TextureMade. The source may be called after each
    // release, so it must be repeatable and return width * height * 4 bytes.
    reload = std::move(source);
}

void Image::ReleasePixelsPackedOnceDrawn()
{
    // If the pixels are released already, packing without this would store an empty picture.
    Restore();
    // Each run is its length, seven bits a byte with the high bit marking more, then its texel.
    auto runs = std::make_shared<std::vector<uint8_t>>();
    const size_t texels = rgba.size() / 4;
    for (size_t i = 0; i < texels;)
    {
        const uint8_t* texel = &rgba[i * 4];
        size_t end = i + 1;
        while (end < texels && std::memcmp(&rgba[end * 4], texel, 4) == 0)
        {
            ++end;
        }
        for (size_t length = end - i; length != 0; length >>= 7)
        {
            // A run of 300 gives the bytes 172 (44 plus the high bit) and 2; reading adds 44 and 2
            // << 7 to get 300 again. A run of one texel takes five bytes, so pictures with few
            // repeats grow.
            runs->push_back(static_cast<uint8_t>((length & 0x7f) | (length > 0x7f ? 0x80 : 0)));
        }
        runs->insert(runs->end(), texel, texel + 4);
        i = end;
    }
    runs->shrink_to_fit();
    // The runs are shared, so copying the function does not copy them, and it holds no pointer to
    // the image.
    reload = [runs, texels] {
        std::vector<uint8_t> pixels(texels * 4);
        uint8_t* at = pixels.data();
        const uint8_t* const last = pixels.data() + pixels.size();
        for (size_t r = 0; r < runs->size();)
        {
            size_t length = 0;
            for (int shift = 0; r < runs->size(); shift += 7)
            {
                const uint8_t byte = (*runs)[r++];
                length |= static_cast<size_t>(byte & 0x7f) << shift;
                if ((byte & 0x80) == 0)
                {
                    break;
                }
            }
            // Stops at a run that is cut short or would overrun the picture; texels not reached
            // stay clear.
            if (r + 4 > runs->size() || length > static_cast<size_t>(last - at) / 4)
            {
                break;
            }
            for (size_t n = 0; n < length; ++n, at += 4)
            {
                std::memcpy(at, &(*runs)[r], 4);
            }
            r += 4;
        }
        return pixels;
    };
}

void Image::TextureMade() const
{
    if (reload && !released)
    {
        // Swapping with an empty vector frees the memory, which clear() would keep reserved.
        std::vector<uint8_t>().swap(rgba);
        released = true;
    }
}

void Image::Restore() const
{
    if (!released)
    {
        return;
    }
    rgba = reload();
    const size_t expected = static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
    if (rgba.size() != expected)
    {
        Log::Error("Image \"", name, "\" could not be read again; it shows clear");
        rgba.assign(expected, 0);
        // After a source of the wrong size, the clear picture stays in memory for good and the
        // source is not tried again. After a good one `reload` remains, so the next TextureMade
        // can release once more.
        reload = nullptr;
    }
    released = false;
}

Color Image::PixelAt(int x, int y) const
{
    if (x < 0 || y < 0 || x >= width || y >= height)
    {
        return Color::Clear();
    }
    // Even one texel brings the whole picture back, and it stays until the next TextureMade.
    // Points outside return earlier and cost nothing.
    Restore();
    const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
    return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
}

uint8_t Image::AlphaAtUv(float u, float v) const
{
    if (u < 0 || v < 0 || u > 1 || v > 1 || width == 0 || height == 0)
    {
        return 0;
    }
    // At u = 1 a width of 100 would give column 100, so the result is capped at 99; u = 0.5 gives
    // 50.
    const int x = std::min(width - 1, static_cast<int>(u * static_cast<float>(width)));
    const int y = std::min(height - 1, static_cast<int>(v * static_cast<float>(height)));
    return PixelAt(x, y).a;
}
}
