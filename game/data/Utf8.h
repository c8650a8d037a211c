#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace pq
{
// The little UTF-8 the game needs: strict decoding and a validity test, and encoding of one code
// point.
class Utf8
{
public:
    // Rejects stray continuation bytes, cut sequences, overlong forms, surrogates and points past
    // U+10FFFF.
    static bool IsValid(std::string_view text);
    // The point whose sequence starts at text[at], with its length in bytes; none (length 1) for
    // a byte that starts no valid sequence.
    static std::optional<uint32_t> DecodeAt(std::string_view text, size_t at, size_t& length);
    // Appends the point; surrogates and points past U+10FFFF become U+FFFD.
    static void Append(std::string& text, uint32_t point);
};
}
