#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace pq
{
// The little UTF-8 the save files need: a strict validity test and encoding of one code point.
class Utf8
{
public:
    // Rejects stray continuation bytes, cut sequences, overlong forms, surrogates and points past
    // U+10FFFF.
    static bool IsValid(std::string_view text);
    // Appends the point; surrogates and points past U+10FFFF become U+FFFD.
    static void Append(std::string& text, uint32_t point);
};
}
