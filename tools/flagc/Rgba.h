#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace flagc
{
// An 8-bit colour with alpha, compared channel by channel as the game compares colours.
struct Rgba
{
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    std::uint8_t a = 0;

    friend bool operator==(const Rgba&, const Rgba&) = default;

    std::uint32_t Key() const
    {
        return (std::uint32_t(r) << 24) | (std::uint32_t(g) << 16) | (std::uint32_t(b) << 8) | a;
    }
};

// "#rrggbb" (opaque) or "#rrggbbaa"; nothing for any other text.
std::optional<Rgba> ParseHexColor(std::string_view text);
std::string ToHex(const Rgba& color);
}
