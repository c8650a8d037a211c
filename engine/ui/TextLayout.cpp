/*
 * Turns UTF-8 text into measured lines and those lines into one RGBA picture. Layout takes decoded
 * code points, splits them at '\n', passes each paragraph to the greedy breaker when a width is
 * given, and encodes every line back to UTF-8 with its pixel width. Rasterize then needs the same
 * font at the same size, because it places lines by the block's widths and line skip. Nothing is
 * kept here between calls.
 */
#include "engine/ui/TextLayout.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <cmath>

namespace pq
{
namespace
{
constexpr char32_t replacement = 0xFFFD;
// Caps the area, not the sides: 16,777,216 pixels, or 64 MiB at four bytes each. A block of 8192 x
// 2048 still passes.
constexpr int64_t maxPixels = 4096LL * 4096;

// Width in pixels as SDL_ttf measures it. A failed measurement counts as 0, so such a line fits
// any width.
int MeasureWidth(TTF_Font* font, const std::u32string& line)
{
    if (line.empty())
    {
        return 0;
    }
    int w = 0;
    int h = 0;
    if (TTF_SizeUTF8(font, EncodeUtf8(line).c_str(), &w, &h) != 0)
    {
        return 0;
    }
    return w;
}

bool IsSpace(char32_t c)
{
    return c == U' ' || c == U'\t' || c == 0x3000;
}

// Characters a line may break before and after, as in East Asian scripts without spaces.
bool BreaksAnywhere(char32_t c)
{
    // Besides kana and kanji this takes in CJK punctuation and the full-width forms. Hangul
    // syllables are not included, so Korean text wraps at its spaces.
    return IsKanaOrKanji(c) || (c >= 0x3000 && c <= 0x303F) || (c >= 0xFF00 && c <= 0xFFEF);
}

std::u32string TrimEnd(std::u32string s)
{
    while (!s.empty() && IsSpace(s.back()))
    {
        s.pop_back();
    }
    return s;
}

// Greedy breaking of one paragraph into lines no wider than maxWidth.
void BreakParagraph(TTF_Font* font, const std::u32string& paragraph, float maxWidth, std::vector<std::u32string>& out)
{
    // Tokens: runs of spaces, single East Asian characters, and words.
    std::vector<std::u32string> tokens;
    // Each pass takes at least one character, so the loop ends. "ab  漢字" becomes four tokens:
    // "ab", the two spaces, "漢" and "字".
    for (size_t i = 0; i < paragraph.size();)
    {
        size_t j = i + 1;
        if (IsSpace(paragraph[i]))
        {
            while (j < paragraph.size() && IsSpace(paragraph[j]))
            {
                ++j;
            }
        }
        else if (!BreaksAnywhere(paragraph[i]))
        {
            while (j < paragraph.size() && !IsSpace(paragraph[j]) && !BreaksAnywhere(paragraph[j]))
            {
                ++j;
            }
        }
        tokens.push_back(paragraph.substr(i, j - i));
        i = j;
    }
    std::u32string line;
    bool wrapped = false;
    // Trailing spaces are left out of the measurement, so a word that just fits is not pushed down
    // by the space after it.
    auto fits = [&](const std::u32string& candidate) {
        return static_cast<float>(MeasureWidth(font, TrimEnd(candidate))) <= maxWidth;
    };
    for (const std::u32string& token : tokens)
    {
        // Spaces at the start of a wrapped line are dropped; those that open the paragraph stay as
        // its indentation, since wrapped is still false there.
        if (line.empty() && IsSpace(token.front()) && wrapped)
        {
            continue;
        }
        if (fits(line + token))
        {
            line += token;
            continue;
        }
        if (!TrimEnd(line).empty())
        {
            out.push_back(TrimEnd(line));
            line.clear();
            wrapped = true;
            // With trailing spaces unmeasured, a space token gets here only when the line itself
            // is already too wide, as with a single glyph wider than maxWidth. The line break then
            // stands in for the space.
            if (IsSpace(token.front()))
            {
                continue;
            }
            if (fits(token))
            {
                line = token;
                continue;
            }
        }
        // A word wider than a line: break it between characters.
        for (char32_t c : token)
        {
            // An empty line accepts any character, even one wider than maxWidth; otherwise the
            // character could never be placed. The last piece stays in line, so the next token may
            // continue on it.
            if (!line.empty() && !fits(line + c))
            {
                out.push_back(TrimEnd(line));
                line.clear();
                wrapped = true;
            }
            line += c;
        }
    }
    // Runs for an empty paragraph too, so a blank line in the text keeps its height.
    out.push_back(TrimEnd(line));
}
}

// Every malformed byte gives one U+FFFD and decoding resumes at the very next byte, so valid text
// after the damage survives. E2 82 41 reads as U+FFFD, U+FFFD, 'A'.
std::u32string DecodeUtf8(std::string_view text)
{
    std::u32string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size())
    {
        const auto b0 = static_cast<unsigned char>(text[i]);
        // The lead byte gives the sequence length; 0 marks a byte that cannot start one, such as a
        // stray continuation byte.
        int length = b0 < 0x80 ? 1 : (b0 >> 5) == 0x6 ? 2 : (b0 >> 4) == 0xE ? 3 : (b0 >> 3) == 0x1E ? 4 : 0;
        if (length == 0 || i + length > text.size())
        {
            out.push_back(replacement);
            ++i;
            continue;
        }
        // Keeps the payload bits of the lead byte; each continuation byte adds six more. C3 A9
        // gives 3, then 3 * 64 + 0x29 = 0xE9.
        char32_t c = length == 1 ? b0 : length == 2 ? (b0 & 0x1F) : length == 3 ? (b0 & 0x0F) : (b0 & 0x07);
        bool valid = true;
        for (int k = 1; k < length; ++k)
        {
            const auto b = static_cast<unsigned char>(text[i + k]);
            if ((b >> 6) != 0x2)
            {
                valid = false;
                break;
            }
            c = (c << 6) | (b & 0x3F);
        }
        // Refuses overlong forms: C0 AF would decode to 0x2F, below the two-byte minimum of 0x80.
        // Surrogates and values above U+10FFFF are replaced as well.
        const char32_t minimum = length == 2 ? 0x80 : length == 3 ? 0x800 : length == 4 ? 0x10000 : 0;
        if (!valid || c < minimum || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        {
            out.push_back(replacement);
            ++i;
            continue;
        }
        out.push_back(c);
        i += static_cast<size_t>(length);
    }
    return out;
}

// Expects valid code points, as DecodeUtf8 yields, and does not check them. U+AC00 becomes EA B0
// 80.
std::string EncodeUtf8(std::u32string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (char32_t c : text)
    {
        if (c < 0x80)
        {
            out.push_back(static_cast<char>(c));
        }
        else if (c < 0x800)
        {
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
        else if (c < 0x10000)
        {
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
        else
        {
            out.push_back(static_cast<char>(0xF0 | (c >> 18)));
            out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

bool IsHangul(char32_t c)
{
    return (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0x1100 && c <= 0x11FF) || (c >= 0x3130 && c <= 0x318F) ||
        (c >= 0xA960 && c <= 0xA97F) || (c >= 0xD7B0 && c <= 0xD7FF);
}

bool IsKanaOrKanji(char32_t c)
{
    return (c >= 0x3040 && c <= 0x30FF) || (c >= 0x31F0 && c <= 0x31FF) || (c >= 0x3400 && c <= 0x4DBF) ||
        (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF66 && c <= 0xFF9F);
}

TextBlock TextLayout::Layout(TTF_Font* font, std::u32string_view text, float maxWidth, float lineSpacing)
{
    TextBlock block;
    if (font == nullptr)
    {
        return block;
    }
    std::vector<std::u32string> lines;
    size_t start = 0;
    // The comparison includes the end, so an empty text gives one empty line and "a\n" gives two
    // lines.
    while (start <= text.size())
    {
        size_t end = text.find(U'\n', start);
        if (end == std::u32string_view::npos)
        {
            end = text.size();
        }
        std::u32string paragraph(text.substr(start, end - start));
        // Leaves CRLF text with the same lines as LF text, with no carriage return to measure or
        // draw.
        std::erase(paragraph, U'\r');
        if (maxWidth > 0)
        {
            BreakParagraph(font, paragraph, maxWidth, lines);
        }
        else
        {
            lines.push_back(paragraph);
        }
        start = end + 1;
    }
    block.fontHeight = TTF_FontHeight(font);
    // At least one pixel, so successive lines move down even when lineSpacing is zero or negative.
    block.lineSkip = std::max(1, static_cast<int>(std::lround(TTF_FontLineSkip(font) * lineSpacing)));
    for (const std::u32string& line : lines)
    {
        TextBlock::Line laid{EncodeUtf8(line), MeasureWidth(font, line)};
        block.width = std::max(block.width, laid.width);
        block.lines.push_back(std::move(laid));
    }
    // The last line counts with its full font height, not the skip: three lines with a skip of 48
    // and a height of 50 take 2 * 48 + 50 = 146.
    block.height = lines.empty() ? 0 : static_cast<int>(lines.size() - 1) * block.lineSkip + block.fontHeight;
    return block;
}

std::shared_ptr<Image> TextLayout::Rasterize(TTF_Font* font, const TextBlock& block, float alignX)
{
    if (font == nullptr || block.width <= 0 || block.height <= 0)
    {
        return nullptr;
    }
    const int width = block.width;
    const int height = block.height;
    if (static_cast<int64_t>(width) * height > maxPixels)
    {
        Log::Warning("A text of ", width, " x ", height, " pixels is too large to draw; it is skipped");
        return nullptr;
    }
    // All pixels start white with alpha 0 and only alpha is written later, so smoothing at glyph
    // edges mixes in no dark colour.
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4, 0);
    for (size_t i = 0; i < pixels.size(); i += 4)
    {
        pixels[i] = pixels[i + 1] = pixels[i + 2] = 255;
    }
    for (size_t index = 0; index < block.lines.size(); ++index)
    {
        const TextBlock::Line& line = block.lines[index];
        // SDL_ttf reports an error for text of zero width. The blank line keeps its space because
        // top is computed from the index.
        if (line.utf8.empty())
        {
            continue;
        }
        SDL_Surface* rendered = TTF_RenderUTF8_Blended(font, line.utf8.c_str(), SDL_Color{255, 255, 255, 255});
        if (rendered == nullptr)
        {
            Log::Warning("Cannot draw a line of text: ", TTF_GetError());
            continue;
        }
        // RGBA32 puts the bytes in R, G, B, A order on any platform, so alpha is at offset 3
        // below.
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(rendered);
        if (rgba == nullptr)
        {
            continue;
        }
        const int left = static_cast<int>(std::lround((width - line.width) * alignX));
        const int top = static_cast<int>(index) * block.lineSkip;
        SDL_LockSurface(rgba);
        const auto* src = static_cast<const uint8_t*>(rgba->pixels);
        for (int y = 0; y < rgba->h; ++y)
        {
            const int ty = top + y;
            if (ty < 0 || ty >= height)
            {
                continue;
            }
            for (int x = 0; x < rgba->w; ++x)
            {
                const int tx = left + x;
                if (tx < 0 || tx >= width)
                {
                    continue;
                }
                // Rows are stepped by pitch, since a surface may pad them beyond four bytes per
                // pixel.
                const uint8_t alpha = src[static_cast<size_t>(y) * rgba->pitch + static_cast<size_t>(x) * 4 + 3];
                uint8_t& target = pixels[(static_cast<size_t>(ty) * width + tx) * 4 + 3];
                // With tight spacing, neighbouring lines overlap; taking the larger alpha keeps a
                // later line's transparent pixels from erasing the earlier glyphs.
                target = std::max(target, alpha);
            }
        }
        SDL_UnlockSurface(rgba);
        SDL_FreeSurface(rgba);
    }
    return std::make_shared<Image>(width, height, std::move(pixels), "text");
}
}
