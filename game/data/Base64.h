#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace pq
{
// Standard Base64 (A-Z a-z 0-9 + /, "=" padding, no line breaks). Decoding is strict: it takes
// only what Encode makes, so a save file that was cut, padded loosely or wrapped is seen as
// damaged rather than half read.
class Base64
{
public:
    static std::string Encode(std::span<const uint8_t> bytes);
    // None for any character outside the alphabet, a length that is not a multiple of 4,
    // padding anywhere but at the end, or padding bits that are not zero.
    static std::optional<std::vector<uint8_t>> Decode(std::string_view text);
};
}
