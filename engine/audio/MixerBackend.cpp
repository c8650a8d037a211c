/*
 * Plays clips through SDL_mixer, either decoded whole onto a mixer channel or, for large looping
 * files, streamed as the single music track. Voice numbers are separate from channels: voices
 * leads from a number to its channel, and channelOwner names the channel's latest voice, so a
 * number whose channel was reused is seen to have ended. Plays made before OpenDevice wait in a
 * list and start once it succeeds. If it fails, Play still returns numbers and IsPlaying gives no
 * answer, which leaves the timing to AudioSystem.
 */
#include "engine/audio/MixerBackend.h"

#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <filesystem>

namespace pq
{
namespace
{
constexpr int mixChannels = 32;
// Pitches are rounded to this step, so a game that varies the pitch at random keeps few copies.
constexpr float pitchStep = 0.05f;

int MixVolume(float volume)
{
    return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

void WarnOnce(std::atomic<bool>& flag, const std::string& message)
{
    // The exchange returns the earlier value, so only the first caller logs, even with several
    // threads.
    if (!flag.exchange(true))
    {
        Log::Warning(message);
    }
}

std::atomic<bool> silentWarned{false};
std::atomic<bool> pitchWarned{false};
}

MixerBackend::MixerBackend(Opening opening)
{
    if (opening == Opening::Now)
    {
        OpenDevice();
    }
}

void MixerBackend::OpenDevice()
{
    if (tried)
    {
        return;
    }
    tried = true;
    // Emptied before the early returns, so a failed opening drops the held sounds.
    std::vector<Waiting> held = std::move(waiting);
    waiting.clear();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
    {
        WarnOnce(silentWarned, std::string("No audio device (") + SDL_GetError() + "); sounds are silent");
        return;
    }
    Mix_Init(MIX_INIT_OGG);
    if (Mix_OpenAudio(48000, MIX_DEFAULT_FORMAT, 2, 1024) != 0)
    {
        WarnOnce(silentWarned, std::string("No audio device (") + Mix_GetError() + "); sounds are silent");
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    Uint16 mixFormat = 0;
    // Resampled works from the format and channel count read back here, not from the ones
    // requested above.
    Mix_QuerySpec(&frequency, &mixFormat, &channels);
    format = mixFormat;
    Mix_AllocateChannels(mixChannels);
    channelOwner.assign(mixChannels, 0);
    open = true;
    for (const Waiting& sound : held)
    {
        // Each sound starts under the number Play already gave out. If it cannot start, that
        // number has no channel and IsPlaying reports false.
        StartVoice(*sound.clip, sound.settings, sound.voice);
    }
}

MixerBackend::~MixerBackend()
{
    if (!open)
    {
        return;
    }
    // Playback has to halt before the music and chunks are freed, and those must be freed before
    // the mixer closes.
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    if (music != nullptr)
    {
        Mix_FreeMusic(music);
    }
    for (auto& [key, entry] : decoded)
    {
        // For a resampled entry this frees only the chunk; its samples belong to the entry and go
        // with the clear below.
        Mix_FreeChunk(entry.chunk);
    }
    decoded.clear();
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Chunk* MixerBackend::ChunkFor(const AudioClip& clip, float pitch)
{
    const std::string key = clip.File().string();
    auto it = decoded.find(key);
    if (it == decoded.end())
    {
        Mix_Chunk* chunk = Mix_LoadWAV(key.c_str());
        if (chunk == nullptr)
        {
            Log::Warning("Cannot decode sound \"", clip.Path(), "\": ", Mix_GetError());
        }
        // A failed decode is stored as null, so the file is tried and logged once.
        it = decoded.emplace(key, Decoded{chunk, {}}).first;
    }
    Mix_Chunk* chunk = it->second.chunk;
    if (chunk == nullptr)
    {
        return nullptr;
    }
    // A pitch of 1.23 is 24.6 steps, rounded to 25, giving 1.25 and a key ending in "@25". A pitch
    // of 1.02 rounds to 1 and uses the original chunk.
    const float stepped = std::round(std::clamp(pitch, 0.1f, 4.0f) / pitchStep) * pitchStep;
    if (std::fabs(stepped - 1.0f) < pitchStep / 2)
    {
        return chunk;
    }
    return Resampled(key + "@" + std::to_string(std::lround(stepped / pitchStep)), chunk, stepped);
}

Mix_Chunk* MixerBackend::Resampled(const std::string& key, Mix_Chunk* source, float pitch)
{
    if (auto it = decoded.find(key); it != decoded.end())
    {
        return it->second.chunk;
    }
    if (format != AUDIO_S16SYS || channels <= 0)
    {
        WarnOnce(pitchWarned, "Pitch is only applied to 16-bit output; playing at the normal pitch");
        return source;
    }
    // Linear interpolation between neighbouring frames: plain, and good enough for short effects.
    const size_t frameSamples = static_cast<size_t>(channels);
    const size_t inFrames = source->alen / (2 * frameSamples);
    // Fewer frames at the same rate sound faster and higher: 1000 frames become 500 at pitch 2, or
    // 2000 at pitch 0.5.
    const size_t outFrames = static_cast<size_t>(static_cast<double>(inFrames) / pitch);
    std::vector<int16_t> in(inFrames * frameSamples);
    std::memcpy(in.data(), source->abuf, in.size() * 2);
    std::vector<uint8_t> samples(outFrames * frameSamples * 2);
    auto* out = reinterpret_cast<int16_t*>(samples.data());
    for (size_t f = 0; f < outFrames; ++f)
    {
        const double at = static_cast<double>(f) * pitch;
        // Both indexes stop at the last frame, so nothing past the input is read. Empty input
        // gives no output frames, so the subtraction cannot wrap.
        const size_t i0 = std::min(inFrames - 1, static_cast<size_t>(at));
        const size_t i1 = std::min(inFrames - 1, i0 + 1);
        // At pitch 1.25, output frame 1 reads position 1.25: three quarters of input frame 1 and
        // one quarter of frame 2.
        const double t = at - static_cast<double>(i0);
        for (size_t c = 0; c < frameSamples; ++c)
        {
            const double v = in[i0 * frameSamples + c] * (1 - t) + in[i1 * frameSamples + c] * t;
            out[f * frameSamples + c] = static_cast<int16_t>(std::lround(v));
        }
    }
    Decoded entry;
    entry.samples = std::move(samples);
    // The chunk points into these samples without copying them, so they must live as long as it
    // does. Moving the vector into the map keeps its buffer in place.
    entry.chunk = entry.samples.empty() ? nullptr : Mix_QuickLoad_RAW(entry.samples.data(), static_cast<Uint32>(entry.samples.size()));
    Mix_Chunk* chunk = entry.chunk;
    decoded.emplace(key, std::move(entry));
    return chunk != nullptr ? chunk : source;
}

int MixerBackend::Play(const AudioClip& clip, const VoiceSettings& settings)
{
    const int voice = nextVoice++;
    if (!tried)
    {
        // The clip is copied because the caller's may be gone by the time the device opens.
        waiting.push_back({voice, std::make_unique<AudioClip>(clip), settings});
        return voice;
    }
    if (!open)
    {
        return voice;
    }
    return StartVoice(clip, settings, voice);
}

int MixerBackend::StartVoice(const AudioClip& clip, const VoiceSettings& settings, int voice)
{
    std::error_code ec;
    // On error file_size returns the largest possible value, which would pass the comparison,
    // hence the check of ec after it. The streamed path does not apply the pitch.
    if (settings.loop && std::filesystem::file_size(clip.File(), ec) >= streamFromBytes && !ec)
    {
        return PlayStreamed(clip, settings, voice);
    }
    Mix_Chunk* chunk = ChunkFor(clip, settings.pitch);
    if (chunk == nullptr)
    {
        return 0;
    }
    const int channel = Mix_PlayChannel(-1, chunk, settings.loop ? -1 : 0);
    if (channel < 0 || channel >= static_cast<int>(channelOwner.size()))
    {
        Log::Debug("No free channel for sound \"", clip.Path(), "\"");
        return 0;
    }
    // The channel is known only after playing starts, and it would otherwise keep the volume of
    // its previous sound.
    Mix_Volume(channel, MixVolume(settings.volume));
    channelOwner[static_cast<size_t>(channel)] = voice;
    voices[voice] = {channel, chunk};
    return voice;
}

int MixerBackend::PlayStreamed(const AudioClip& clip, const VoiceSettings& settings, int voice)
{
    // There is one music track, so a new stream ends the previous one, whose voice then no longer
    // counts as playing.
    Mix_HaltMusic();
    if (music != nullptr)
    {
        Mix_FreeMusic(music);
    }
    musicVoice = 0;
    music = Mix_LoadMUS(clip.File().string().c_str());
    if (music == nullptr || Mix_PlayMusic(music, -1) != 0)
    {
        Log::Warning("Cannot stream sound \"", clip.Path(), "\": ", Mix_GetError());
        return 0;
    }
    Mix_VolumeMusic(MixVolume(settings.volume));
    musicVoice = voice;
    return voice;
}

int MixerBackend::ChannelOf(int voice) const
{
    auto it = voices.find(voice);
    // If voice 5 ended on channel 3 and voice 9 took it over, channelOwner[3] is 9. Voice 5 then
    // gets -1, and stopping it leaves voice 9 alone.
    if (it == voices.end() || channelOwner[static_cast<size_t>(it->second.channel)] != voice)
    {
        return -1;
    }
    return it->second.channel;
}

void MixerBackend::Stop(int voice)
{
    // Without this, a sound stopped before the device opens would still start afterwards.
    std::erase_if(waiting, [voice](const Waiting& sound) { return sound.voice == voice; });
    if (voice != 0 && voice == musicVoice)
    {
        Mix_HaltMusic();
        musicVoice = 0;
        return;
    }
    if (const int channel = ChannelOf(voice); channel >= 0)
    {
        Mix_HaltChannel(channel);
    }
    voices.erase(voice);
}

void MixerBackend::SetVolume(int voice, float volume)
{
    for (Waiting& sound : waiting)
    {
        if (sound.voice == voice)
        {
            // A held sound then starts at its latest volume.
            sound.settings.volume = volume;
        }
    }
    if (voice != 0 && voice == musicVoice)
    {
        Mix_VolumeMusic(MixVolume(volume));
        return;
    }
    if (const int channel = ChannelOf(voice); channel >= 0)
    {
        Mix_Volume(channel, MixVolume(volume));
    }
}

std::optional<bool> MixerBackend::IsPlaying(int voice) const
{
    if (!open)
    {
        return std::nullopt;
    }
    if (voice != 0 && voice == musicVoice)
    {
        return Mix_PlayingMusic() != 0;
    }
    const int channel = ChannelOf(voice);
    // The lookup with at() cannot throw here, since a channel of 0 or more means the voice is in
    // the map.
    return channel >= 0 && Mix_Playing(channel) != 0 && Mix_GetChunk(channel) == voices.at(voice).chunk;
}
}
