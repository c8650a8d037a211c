/*
 * Turns the bytes of a file into UTF-8 text and hands writes on to AtomicFile. A read picks the
 * encoding from the leading mark, strips it and sends wide text through one shared decoder. No
 * state is kept between calls.
 */
#include "game/data/DataReader.h"

#include "engine/store/AtomicFile.h"
#include "game/data/Utf8.h"

namespace pq
{
namespace
{
// A text shorter than the prefix compares unequal, because substr stops at its end.
bool StartsWith(std::string_view text, std::string_view prefix)
{
    return text.substr(0, prefix.size()) == prefix;
}

// Converts code units of 2 or 4 bytes; a cut unit at the end and unpaired surrogates become U+FFFD.
std::string FromWideUnits(std::string_view bytes, size_t unitSize, bool bigEndian)
{
    // Has no bounds check: the caller makes sure a whole unit remains at the position.
    auto unitAt = [&](size_t at) {
        uint32_t value = 0;
        for (size_t k = 0; k < unitSize; ++k)
        {
            const auto byte = static_cast<uint8_t>(bytes[at + (bigEndian ? k : unitSize - 1 - k)]);
            value = (value << 8) | byte;
        }
        return value;
    };
    std::string text;
    text.reserve(bytes.size());
    size_t at = 0;
    while (at + unitSize <= bytes.size())
    {
        uint32_t point = unitAt(at);
        at += unitSize;
        if (unitSize == 2 && point >= 0xD800 && point <= 0xDBFF && at + 2 <= bytes.size())
        {
            const uint32_t low = unitAt(at);
            if (low >= 0xDC00 && low <= 0xDFFF)
            {
                // Units D83C DDEB give 0x10000 + 0xF000 + 0x1EB = U+1F1EB. Without a matching low
                // half, that second unit is not consumed and gets decoded on its own next.
                point = 0x10000 + ((point - 0xD800) << 10) + (low - 0xDC00);
                at += 2;
            }
        }
        Utf8::Append(text, point);
    }
    if (at < bytes.size())
    {
        Utf8::Append(text, 0xFFFD);
    }
    return text;
}
}

std::optional<std::string> DataReader::GetDataFromFilePath(const std::filesystem::path& path)
{
    std::optional<std::string> bytes = AtomicFile::Read(path);
    if (!bytes)
    {
        return std::nullopt;
    }
    const std::string_view raw = *bytes;
    // The four-byte marks first: the UTF-32 little-endian mark begins like the UTF-16 one.
    if (StartsWith(raw, std::string_view("\xFF\xFE\0\0", 4)))
    {
        return FromWideUnits(raw.substr(4), 4, false);
    }
    // The explicit length matters: measured as a C string, this mark would be empty and match
    // every text.
    if (StartsWith(raw, std::string_view("\0\0\xFE\xFF", 4)))
    {
        return FromWideUnits(raw.substr(4), 4, true);
    }
    if (StartsWith(raw, "\xEF\xBB\xBF"))
    {
        return std::string(raw.substr(3));
    }
    if (StartsWith(raw, "\xFF\xFE"))
    {
        return FromWideUnits(raw.substr(2), 2, false);
    }
    if (StartsWith(raw, "\xFE\xFF"))
    {
        return FromWideUnits(raw.substr(2), 2, true);
    }
    // Without a mark the bytes are returned unchanged, with no check that they are UTF-8.
    return bytes;
}

bool DataReader::SaveData(const std::filesystem::path& path, std::string_view text, std::string* error)
{
    return AtomicFile::Write(path, text, AtomicFile::Backup::KeepPrevious, error);
}

std::filesystem::path DataReader::BackupPath(const std::filesystem::path& path)
{
    return AtomicFile::BackupPath(path);
}
}
