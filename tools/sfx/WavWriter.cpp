/*
 * Encode builds the whole WAV image in memory, header first and then samples; Write saves that
 * image beside the target and renames it into place.
 */
#include "tools/sfx/WavWriter.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <system_error>

namespace pq::sfx
{
namespace
{
constexpr uint16_t kChannels = 1;
constexpr uint16_t kBitsPerSample = 16;

// The array holds four characters and a terminator, which is not written.
void PutText(std::vector<uint8_t>& out, const char (&tag)[5])
{
    for (int i = 0; i < 4; ++i)
    {
        out.push_back(static_cast<uint8_t>(tag[i]));
    }
}

void Put16(std::vector<uint8_t>& out, uint16_t value)
{
    out.push_back(static_cast<uint8_t>(value & 0xFF));
    out.push_back(static_cast<uint8_t>(value >> 8));
}

void Put32(std::vector<uint8_t>& out, uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
    {
        out.push_back(static_cast<uint8_t>((value >> shift) & 0xFF));
    }
}
}

std::vector<uint8_t> WavWriter::Encode(const Clip& clip)
{
    const auto& samples = clip.Samples();
    const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * sizeof(int16_t));
    std::vector<uint8_t> out;
    out.reserve(44 + dataBytes);
    PutText(out, "RIFF");
    // The RIFF size counts only what follows this field: 36 header bytes plus the samples.
    Put32(out, 36 + dataBytes);
    PutText(out, "WAVE");
    PutText(out, "fmt ");
    Put32(out, 16);
    Put16(out, 1); // PCM
    Put16(out, kChannels);
    Put32(out, kSampleRate);
    Put32(out, kSampleRate * kChannels * kBitsPerSample / 8);
    Put16(out, kChannels * kBitsPerSample / 8);
    Put16(out, kBitsPerSample);
    PutText(out, "data");
    Put32(out, dataBytes);
    for (double value : samples)
    {
        // Clamping comes before the narrowing cast: 1.5 becomes 1.0 and then 32767, while -1.0
        // gives -32767.
        const auto quantised = static_cast<int16_t>(std::lround(std::clamp(value, -1.0, 1.0) * 32767.0));
        Put16(out, static_cast<uint16_t>(quantised));
    }
    return out;
}

bool WavWriter::Write(const Clip& clip, const std::filesystem::path& path, std::string& error)
{
    const std::vector<uint8_t> bytes = Encode(clip);
    std::filesystem::path temporary = path;
    // Staying in the target's folder keeps the rename within one directory.
    temporary += ".tmp";
    bool written = false;
    {
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        // Closing flushes buffered bytes, so a late write error still reaches the check below. A
        // failed open shows up there too.
        file.close();
        written = static_cast<bool>(file);
    }
    std::error_code code;
    if (!written)
    {
        error = "cannot write " + temporary.string();
        std::filesystem::remove(temporary, code);
        return false;
    }
    std::filesystem::rename(temporary, path, code);
    if (code)
    {
        // The message is built before the removal, which reuses code and would overwrite the
        // rename's error.
        error = "cannot rename " + temporary.string() + " to " + path.string() + ": " + code.message();
        std::filesystem::remove(temporary, code);
        return false;
    }
    return true;
}
}
