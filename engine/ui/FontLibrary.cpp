/*
 * Keeps one open SDL_ttf font per file path, with null kept for a path that could not be opened,
 * so a failure is not retried. Font and ProvidesAll both go through Open, which starts SDL_ttf
 * when first needed. The handle is shared, so a size set through Font holds until the next Font
 * call for the same file.
 */
#include "engine/ui/FontLibrary.h"

#include "engine/core/Log.h"

#include <algorithm>

namespace pq
{
namespace
{
// Opening needs a size; every use sets its own.
constexpr int openSize = 32;
}

FontLibrary& FontLibrary::Get()
{
    static FontLibrary library;
    return library;
}

FontLibrary::~FontLibrary()
{
    // Fonts are closed before TTF_Quit, as SDL_ttf must still be running when a font is freed.
    for (auto& [path, font] : fonts)
    {
        if (font != nullptr)
        {
            TTF_CloseFont(font);
        }
    }
    if (initialised)
    {
        TTF_Quit();
    }
}

void FontLibrary::WarnOnce(const std::string& key, const std::string& message)
{
    if (Get().warned.insert(key).second)
    {
        Log::Warning(message);
    }
}

TTF_Font* FontLibrary::Open(const std::filesystem::path& file)
{
    const std::string key = file.string();
    if (auto it = fonts.find(key); it != fonts.end())
    {
        return it->second;
    }
    // `failed` limits a failing start to one try and one log line; later files are then stored as
    // null silently.
    if (!initialised && !failed)
    {
        if (TTF_Init() != 0)
        {
            failed = true;
            Log::Error("Cannot start the font library: ", TTF_GetError(), "; texts are not drawn");
        }
        else
        {
            initialised = true;
        }
    }
    TTF_Font* font = nullptr;
    if (initialised)
    {
        font = TTF_OpenFont(key.c_str(), openSize);
        if (font == nullptr)
        {
            Log::Error("Cannot open font \"", key, "\": ", TTF_GetError(), "; texts using it are not drawn");
        }
    }
    fonts.emplace(key, font);
    return font;
}

TTF_Font* FontLibrary::Font(const std::filesystem::path& file, int size)
{
    TTF_Font* font = Open(file);
    if (font != nullptr && TTF_SetFontSize(font, std::max(1, size)) != 0)
    {
        return nullptr;
    }
    return font;
}

bool FontLibrary::ProvidesAll(const std::filesystem::path& file, std::u32string_view text)
{
    TTF_Font* font = Open(file);
    if (font == nullptr)
    {
        return false;
    }
    for (char32_t c : text)
    {
        // Control characters such as a line feed (0x0A) need no glyph and are passed over.
        if (c >= 0x20 && TTF_GlyphIsProvided32(font, static_cast<Uint32>(c)) == 0)
        {
            return false;
        }
    }
    return true;
}
}
