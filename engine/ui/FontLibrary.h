#pragma once

#include <SDL_ttf.h>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <string_view>

namespace pq
{
// The process's fonts: SDL_ttf is set up once, on first use, and each font file is opened once
// and resized for each use. Main thread only. A file that fails to open is reported once and
// reads as none afterwards.
class FontLibrary
{
public:
    static FontLibrary& Get();
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

    // The font of a file at a size in pixels (points at 72 dpi), or null.
    TTF_Font* Font(const std::filesystem::path& file, int size);
    // Whether the font has a glyph for every code point of the text.
    bool ProvidesAll(const std::filesystem::path& file, std::u32string_view text);
    // Logs a message once per process for a key (a missing font named by many texts).
    static void WarnOnce(const std::string& key, const std::string& message);

private:
    FontLibrary() = default;
    ~FontLibrary();
    TTF_Font* Open(const std::filesystem::path& file);

    bool initialised = false;
    bool failed = false;
    std::map<std::string, TTF_Font*> fonts;
    std::set<std::string> warned;
};
}
