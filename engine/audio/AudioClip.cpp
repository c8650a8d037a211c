/*
 * Resolves a sound path to a file and makes a clip with its short name and, for WAV files, its
 * length. AudioSystem relies on that length when the back end cannot tell whether a voice still
 * plays.
 */
#include "engine/audio/AudioClip.h"

#include "engine/assets/Resources.h"
#include "engine/core/Log.h"

#include <SDL.h>

namespace pq
{
namespace
{
// Reads the header and samples of a WAV file; needs no audio device.
double WavLength(const std::filesystem::path& file)
{
    SDL_AudioSpec spec;
    Uint8* buffer = nullptr;
    Uint32 bytes = 0;
    if (SDL_LoadWAV(file.string().c_str(), &spec, &buffer, &bytes) == nullptr)
    {
        Log::Warning("Cannot read sound ", file.string(), ": ", SDL_GetError());
        return 0;
    }
    SDL_FreeWAV(buffer);
    const double frameBytes = static_cast<double>(SDL_AUDIO_BITSIZE(spec.format) / 8 * spec.channels);
    // For example, 176400 bytes of 16-bit stereo at 44100 Hz have 4-byte frames, giving 176400 / 4
    // / 44100 = 1 second.
    return frameBytes > 0 && spec.freq > 0 ? bytes / frameBytes / spec.freq : 0;
}
}

AudioClip::AudioClip(std::string clipPath, std::filesystem::path clipFile, double lengthSeconds)
    : path(std::move(clipPath)), file(std::move(clipFile)), length(lengthSeconds)
{
    const size_t slash = path.rfind('/');
    name = slash == std::string::npos ? path : path.substr(slash + 1);
}

std::shared_ptr<AudioClip> AudioClip::Load(const Resources& resources, std::string_view path)
{
    // WAV comes first, so when both files exist the one with a measurable length is used.
    auto file = resources.Resolve(path, {".wav", ".ogg"});
    if (!file)
    {
        Log::Warning("Resource not found: sound \"", path, "\"");
        return nullptr;
    }
    const double length = file->extension() == ".wav" ? WavLength(*file) : 0;
    return std::make_shared<AudioClip>(std::string(path), *file, length);
}
}
