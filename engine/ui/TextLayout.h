#pragma once

#include "engine/assets/Image.h"

#include <SDL_ttf.h>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace pq
{
// Text decoded for layout. Malformed UTF-8 reads as U+FFFD, so no byte sequence from a text
// file reaches the font library unchecked.
std::u32string DecodeUtf8(std::string_view text);
std::string EncodeUtf8(std::u32string_view text);
bool IsHangul(char32_t c);
bool IsKanaOrKanji(char32_t c);

// Lines of a text laid out in one font at one size, in pixels (canvas units).
struct TextBlock
{
    struct Line
    {
        std::string utf8;
        int width = 0;
    };
    std::vector<Line> lines;
    int lineSkip = 0;
    int fontHeight = 0;
    int width = 0;
    int height = 0;
};

// Line breaking, measuring and rasterising with SDL_ttf. Lines break at '\n', and when wrapping,
// at spaces and between East Asian characters; a word wider than the line breaks between its
// characters.
class TextLayout
{
public:
    // maxWidth <= 0: no wrapping.
    static TextBlock Layout(TTF_Font* font, std::u32string_view text, float maxWidth, float lineSpacing);
    // The block as white glyphs on transparent pixels (to be tinted by the text's colour), each
    // line placed by alignX (0 left, 0.5 centre, 1 right). Null for an empty block.
    static std::shared_ptr<Image> Rasterize(TTF_Font* font, const TextBlock& block, float alignX);
};
}
