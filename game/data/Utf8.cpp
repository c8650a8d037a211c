/*
 * Converts between UTF-8 bytes and code points without keeping any state. Decoding works on one
 * sequence at a time and reports how many bytes it covers, so a caller walks a text by adding that
 * length to its index; the validity test is such a walk that stops at the first failure.
 */
#include "game/data/Utf8.h"

namespace pq
{
std::optional<uint32_t> Utf8::DecodeAt(std::string_view text, size_t at, size_t& length)
{
    // Set before any return, so that a caller which skips a bad byte by this length still moves
    // on. The index must lie inside the text, as the lead byte is read unchecked.
    length = 1;
    const auto lead = static_cast<uint8_t>(text[at]);
    size_t size;
    uint32_t point;
    uint32_t lowest;
    if (lead < 0x80)
    {
        return lead;
    }
    else if ((lead & 0xE0) == 0xC0)
    {
        size = 2;
        point = lead & 0x1F;
        lowest = 0x80;
    }
    else if ((lead & 0xF0) == 0xE0)
    {
        size = 3;
        point = lead & 0x0F;
        lowest = 0x800;
    }
    else if ((lead & 0xF8) == 0xF0)
    {
        size = 4;
        point = lead & 0x07;
        lowest = 0x10000;
    }
    else
    {
        return std::nullopt;
    }
    // A sequence cut off by the end of the text stops here, before the loop could read past it.
    if (at + size > text.size())
    {
        return std::nullopt;
    }
    for (size_t k = 1; k < size; ++k)
    {
        const auto next = static_cast<uint8_t>(text[at + k]);
        if ((next & 0xC0) != 0x80)
        {
            return std::nullopt;
        }
        // Each continuation byte adds six bits: E2 82 AC starts as 0x2, becomes 0x82 and ends as
        // 0x20AC.
        point = (point << 6) | (next & 0x3F);
    }
    // Overlong forms, surrogates and points past the last plane are not UTF-8.
    if (point < lowest || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF))
    {
        return std::nullopt;
    }
    length = size;
    return point;
}

bool Utf8::IsValid(std::string_view text)
{
    size_t i = 0;
    while (i < text.size())
    {
        size_t length;
        if (!DecodeAt(text, i, length))
        {
            return false;
        }
        i += length;
    }
    return true;
}

void Utf8::Append(std::string& text, uint32_t point)
{
    // Replaced before the size is chosen, so the four branches only meet points that DecodeAt
    // accepts again.
    if (point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF))
    {
        point = 0xFFFD;
    }
    if (point < 0x80)
    {
        text.push_back(static_cast<char>(point));
    }
    else if (point < 0x800)
    {
        text.push_back(static_cast<char>(0xC0 | (point >> 6)));
        text.push_back(static_cast<char>(0x80 | (point & 0x3F)));
    }
    else if (point < 0x10000)
    {
        text.push_back(static_cast<char>(0xE0 | (point >> 12)));
        text.push_back(static_cast<char>(0x80 | ((point >> 6) & 0x3F)));
        text.push_back(static_cast<char>(0x80 | (point & 0x3F)));
    }
    else
    {
        text.push_back(static_cast<char>(0xF0 | (point >> 18)));
        text.push_back(static_cast<char>(0x80 | ((point >> 12) & 0x3F)));
        text.push_back(static_cast<char>(0x80 | ((point >> 6) & 0x3F)));
        text.push_back(static_cast<char>(0x80 | (point & 0x3F)));
    }
}
}
