/*
 * Converts bytes to Base64 text and back, three bytes to four characters at a time through a
 * 24-bit group. Encode reads the alphabet by index, and Decode uses the reverse table built from
 * that same alphabet at compile time.
 */
#include "game/data/Base64.h"

#include <array>

namespace pq
{
namespace
{
constexpr std::string_view alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

constexpr std::array<int8_t, 256> MakeDecodeTable()
{
    std::array<int8_t, 256> table{};
    // Bytes outside the alphabet keep -1, and "=" is one of them, so misplaced padding fails the
    // lookup in Decode.
    table.fill(-1);
    for (size_t i = 0; i < alphabet.size(); ++i)
    {
        table[static_cast<uint8_t>(alphabet[i])] = static_cast<int8_t>(i);
    }
    return table;
}

constexpr std::array<int8_t, 256> decodeTable = MakeDecodeTable();
}

std::string Base64::Encode(std::span<const uint8_t> bytes)
{
    std::string text;
    // Rounds up to whole groups: 4 bytes need (4 + 2) / 3 * 4 = 8 characters.
    text.reserve((bytes.size() + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3)
    {
        // The bytes of "Man", 77, 97 and 110, split into the indices 19, 22, 5 and 46, which gives
        // "TWFu".
        const uint32_t group = (uint32_t(bytes[i]) << 16) | (uint32_t(bytes[i + 1]) << 8) | bytes[i + 2];
        text.push_back(alphabet[(group >> 18) & 63]);
        text.push_back(alphabet[(group >> 12) & 63]);
        text.push_back(alphabet[(group >> 6) & 63]);
        text.push_back(alphabet[group & 63]);
    }
    // One or two bytes may be left; the single byte "M" becomes "TQ==".
    const size_t rest = bytes.size() - i;
    if (rest > 0)
    {
        uint32_t group = uint32_t(bytes[i]) << 16;
        if (rest == 2)
        {
            group |= uint32_t(bytes[i + 1]) << 8;
        }
        text.push_back(alphabet[(group >> 18) & 63]);
        text.push_back(alphabet[(group >> 12) & 63]);
        text.push_back(rest == 2 ? alphabet[(group >> 6) & 63] : '=');
        text.push_back('=');
    }
    return text;
}

std::optional<std::vector<uint8_t>> Base64::Decode(std::string_view text)
{
    if (text.size() % 4 != 0)
    {
        return std::nullopt;
    }
    size_t padding = 0;
    if (!text.empty() && text.back() == '=')
    {
        // At most two "=" count as padding. In "A===" the second character is still taken as a
        // digit and refused.
        padding = text.size() >= 2 && text[text.size() - 2] == '=' ? 2 : 1;
    }
    std::vector<uint8_t> bytes;
    bytes.reserve(text.size() / 4 * 3);
    for (size_t i = 0; i < text.size(); i += 4)
    {
        const bool last = i + 4 == text.size();
        const size_t digits = last ? 4 - padding : 4;
        uint32_t group = 0;
        for (size_t k = 0; k < 4; ++k)
        {
            uint32_t value = 0;
            if (k < digits)
            {
                // The cast matters where char is signed: a byte above 127 would otherwise be a
                // negative index.
                const int8_t decoded = decodeTable[static_cast<uint8_t>(text[i + k])];
                if (decoded < 0)
                {
                    return std::nullopt;
                }
                value = static_cast<uint32_t>(decoded);
            }
            // Padding places shift in zeros, so a group is 24 bits wide whatever its digits, and
            // its first byte is at bit 16.
            group = (group << 6) | value;
        }
        bytes.push_back(static_cast<uint8_t>(group >> 16));
        if (digits >= 3)
        {
            bytes.push_back(static_cast<uint8_t>(group >> 8));
        }
        if (digits == 4)
        {
            bytes.push_back(static_cast<uint8_t>(group));
        }
        // The bits below the last byte of a padded group must be zero, or two texts would
        // decode to the same bytes.
        if ((digits == 3 && (group & 0xFF) != 0) || (digits == 2 && (group & 0xFFFF) != 0))
        {
            // "TR==" ends here: it gives the byte of "TQ==" but leaves 0x1000 in the low bits.
            return std::nullopt;
        }
    }
    return bytes;
}
}
