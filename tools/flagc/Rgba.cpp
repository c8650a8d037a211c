/*
 * Converts colours between hex text and Rgba in both directions; the writer emits only forms the
 * parser accepts, so a colour survives the round trip unchanged.
 */
#include "tools/flagc/Rgba.h"

#include <cstdio>

namespace flagc
{
namespace
{
int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
    {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f')
    {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F')
    {
        return c - 'A' + 10;
    }
    return -1;
}
}

std::optional<Rgba> ParseHexColor(std::string_view text)
{
    if (text.empty() || text[0] != '#' || (text.size() != 7 && text.size() != 9))
    {
        return std::nullopt;
    }
    std::uint8_t channels[4] = {0, 0, 0, 255};
    // The length check leaves an even number of digits after the #, so i + 1 stays in range.
    // "#ff8000" gives 255, 128, 0 and keeps the preset alpha of 255.
    for (std::size_t i = 1; i < text.size(); i += 2)
    {
        const int high = HexDigit(text[i]);
        const int low = HexDigit(text[i + 1]);
        if (high < 0 || low < 0)
        {
            return std::nullopt;
        }
        channels[(i - 1) / 2] = std::uint8_t(high * 16 + low);
    }
    return Rgba{channels[0], channels[1], channels[2], channels[3]};
}

std::string ToHex(const Rgba& color)
{
    // Room for nine characters and the terminating null.
    char text[10];
    if (color.a == 255)
    {
        std::snprintf(text, sizeof text, "#%02x%02x%02x", color.r, color.g, color.b);
    }
    else
    {
        std::snprintf(text, sizeof text, "#%02x%02x%02x%02x", color.r, color.g, color.b, color.a);
    }
    return text;
}
}
