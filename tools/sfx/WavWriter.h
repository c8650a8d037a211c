#pragma once

#include "tools/sfx/Clip.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace pq::sfx
{
// Writes clips as canonical WAV files: 16-bit PCM, mono, 44.1 kHz, little-endian whatever the
// host. Samples are clamped to full scale and rounded, never wrapped.
class WavWriter
{
public:
    static std::vector<uint8_t> Encode(const Clip& clip);
    // Writes through a temporary file and a rename, so a build stopped half-way never leaves a
    // truncated sound behind. Returns false with a message on failure.
    static bool Write(const Clip& clip, const std::filesystem::path& path, std::string& error);
};
}
