/*
 * Draws a string as one picture, in steps that each keep their last result: choosing a font,
 * finding a size, laying out the lines and rasterising them. Each cache holds a single entry with
 * the inputs it was made from and is rebuilt when one of them differs, so the public fields can be
 * changed freely without a notification. Measuring and drawing share the font, size and layout
 * steps and so agree with each other.
 */
#include "engine/ui/Text.h"

#include "engine/core/Device.h"
#include "engine/ui/FontLibrary.h"

#include <algorithm>
#include <cmath>

namespace pq
{
namespace
{
constexpr const char* defaultFont = "Fonts/Default";
// Beyond this a size is a mistake, and its picture would not fit in memory.
constexpr int largestFontSize = 1000;

std::optional<std::filesystem::path> FontFile(Device& device, const std::string& resource)
{
    return device.GetResources().FontPath(resource);
}
}

std::optional<Text::ResolvedFont> Text::Resolve() const
{
    // The text is part of the key because the font chosen can depend on its characters. A failed
    // search is remembered too.
    if (choice.valid && choice.text == text && choice.font == font)
    {
        return choice.resolved;
    }
    Device& device = GetDevice();
    std::optional<ResolvedFont> resolved;
    if (auto file = FontFile(device, font))
    {
        resolved = ResolvedFont{font, *file};
    }
    else if (auto fallback = FontFile(device, defaultFont))
    {
        FontLibrary::WarnOnce("font:" + font, "Font \"" + font + "\" not found; texts using it are drawn in \"" + defaultFont + "\"");
        resolved = ResolvedFont{defaultFont, *fallback};
    }
    else
    {
        FontLibrary::WarnOnce("font:" + font, "Font \"" + font + "\" not found and no default font; texts using it are not drawn");
    }
    if (resolved)
    {
        const std::u32string codepoints = DecodeUtf8(text);
        FontLibrary& library = FontLibrary::Get();
        const bool hangul = std::any_of(codepoints.begin(), codepoints.end(), IsHangul);
        const bool kanaOrKanji = std::any_of(codepoints.begin(), codepoints.end(), IsKanaOrKanji);
        // A script font is considered only when the text has such characters and the resolved font
        // lacks some glyph, so a font that covers the text is kept.
        if ((hangul || kanaOrKanji) && !library.ProvidesAll(resolved->file, codepoints))
        {
            // The script's own font first; the other one when only it has every glyph.
            const char* preferred = hangul ? "Fonts/KO" : "Fonts/JP";
            const char* other = hangul ? "Fonts/JP" : "Fonts/KO";
            std::optional<ResolvedFont> chosen;
            for (const char* candidate : {preferred, other})
            {
                if (auto file = FontFile(device, candidate); file && library.ProvidesAll(*file, codepoints))
                {
                    chosen = ResolvedFont{candidate, *file};
                    break;
                }
            }
            if (!chosen)
            {
                // Neither font covers everything, so the preferred one is taken if it exists;
                // otherwise the font resolved earlier stays.
                if (auto file = FontFile(device, preferred))
                {
                    chosen = ResolvedFont{preferred, *file};
                }
                else
                {
                    FontLibrary::WarnOnce(std::string("font:") + preferred, std::string("Font \"") + preferred + "\" not found");
                }
            }
            if (chosen)
            {
                resolved = chosen;
            }
        }
    }
    choice = {text, font, resolved, true};
    return resolved;
}

float Text::WrapWidth() const
{
    // Zero stands for no wrapping, so a wrapped text in a rectangle of no width uses 1 instead,
    // which keeps the two cases apart.
    return wrap ? std::max(1.0f, GetNode().LocalRect().w) : 0.0f;
}

// The returned reference points into the single cached layout, so a later call with another size
// or text overwrites what it refers to.
const TextBlock& Text::LayoutAt(const ResolvedFont& resolved, int size) const
{
    const std::string file = resolved.file.string();
    const float wrapWidth = WrapWidth();
    if (layout.valid && layout.text == text && layout.file == file && layout.size == size && layout.wrapWidth == wrapWidth &&
        layout.lineSpacing == lineSpacing)
    {
        return layout.block;
    }
    TTF_Font* ttf = FontLibrary::Get().Font(resolved.file, size);
    layout = {text, file, size, wrapWidth, lineSpacing, true, TextLayout::Layout(ttf, DecodeUtf8(text), wrapWidth, lineSpacing)};
    return layout.block;
}

int Text::ResolvedFontSize() const
{
    if (!bestFit)
    {
        return std::clamp(fontSize, 1, largestFontSize);
    }
    const int lo = std::clamp(std::min(minSize, maxSize), 1, largestFontSize);
    // The lower bound is the smaller of the two limits, so clamp gets a valid range even when they
    // are swapped: a minimum of 40 and a maximum of 20 give 20 for both.
    const int hi = std::clamp(maxSize, lo, largestFontSize);
    const std::optional<ResolvedFont> resolved = Resolve();
    if (!resolved)
    {
        return hi;
    }
    const Rect r = GetNode().LocalRect();
    const std::string file = resolved->file.string();
    // The search may lay the text out several times, so its result is kept for as long as text,
    // font file, limits, rectangle and spacing stay the same.
    if (fit.text == text && fit.file == file && fit.minSize == lo && fit.maxSize == hi && fit.width == r.w && fit.height == r.h &&
        fit.wrap == wrap && fit.lineSpacing == lineSpacing)
    {
        return fit.size;
    }
    auto fits = [&](int size) {
        const TextBlock& block = LayoutAt(*resolved, size);
        return static_cast<float>(block.width) <= r.w && static_cast<float>(block.height) <= r.h;
    };
    // Sizes that fit form a prefix of the range, so the largest is found by bisection.
    int best = lo;
    int a = lo;
    int b = hi;
    while (a <= b)
    {
        const int mid = a + (b - a) / 2;
        if (fits(mid))
        {
            best = mid;
            a = mid + 1;
        }
        else
        {
            b = mid - 1;
        }
    }
    fit = {text, file, lo, hi, r.w, r.h, wrap, lineSpacing, best};
    return best;
}

Vec2 Text::MeasuredSize() const
{
    const std::optional<ResolvedFont> resolved = Resolve();
    if (!resolved || text.empty())
    {
        return {};
    }
    const TextBlock& block = LayoutAt(*resolved, ResolvedFontSize());
    return {static_cast<float>(block.width), static_cast<float>(block.height)};
}

std::string Text::UsedFont() const
{
    const std::optional<ResolvedFont> resolved = Resolve();
    return resolved ? resolved->resource : std::string();
}

void Text::AppendDraw(DrawList& out) const
{
    if (text.empty())
    {
        return;
    }
    const std::optional<ResolvedFont> resolved = Resolve();
    if (!resolved)
    {
        return;
    }
    const int size = ResolvedFontSize();
    const std::string file = resolved->file.string();
    const float wrapWidth = WrapWidth();
    const Vec2 align = AlignmentFactors(alignment);
    // Horizontal alignment is part of the key because it shifts the lines inside the picture;
    // vertical alignment only moves the whole picture and needs no new one. A missing image also
    // counts as a mismatch, so rasterising is tried again on the next draw.
    if (!(raster.text == text && raster.file == file && raster.size == size && raster.wrapWidth == wrapWidth &&
            raster.lineSpacing == lineSpacing && raster.alignX == align.x && raster.image))
    {
        // Asked for again because the size search may have left the layout of another size in the
        // cache.
        const TextBlock& block = LayoutAt(*resolved, size);
        TTF_Font* ttf = FontLibrary::Get().Font(resolved->file, size);
        raster = {text, file, size, wrapWidth, lineSpacing, align.x, TextLayout::Rasterize(ttf, block, align.x)};
    }
    if (!raster.image)
    {
        return;
    }
    const Rect r = GetNode().LocalRect();
    const auto w = static_cast<float>(raster.image->Width());
    const auto h = static_cast<float>(raster.image->Height());
    // Whole units keep the glyphs sharp at the reference scale.
    DrawCommand command = MakeCommand({std::round(r.x + (r.w - w) * align.x), std::round(r.y + (r.h - h) * align.y), w, h});
    command.image = raster.image;
    out.commands.push_back(std::move(command));
}
}
