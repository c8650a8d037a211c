#pragma once

#include "engine/audio/AudioBackend.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace pq
{
// Plays sounds through SDL2_mixer. Without an audio device it stays silent (logged once per
// process) and voices then last as long as their clips. Clips are decoded on first play and
// kept; a pitch other than 1 plays a resampled copy, made once per clip and pitch step. A looped
// clip of a large file (the music) is streamed from its file instead, one at a time: a second
// one takes over from the first. Opening the device takes a tenth of a second, so the game may
// open it after its first frame: sounds asked for before then wait and start, in order, when it opens.
class MixerBackend : public AudioBackend
{
public:
    enum class Opening
    {
        Now,
        Later
    };

    explicit MixerBackend(Opening opening = Opening::Now);
    ~MixerBackend() override;
    MixerBackend(const MixerBackend&) = delete;
    MixerBackend& operator=(const MixerBackend&) = delete;

    // Opens the device and starts the waiting sounds; later calls do nothing.
    void OpenDevice();
    bool Open() const { return open; }
    int Play(const AudioClip& clip, const VoiceSettings& settings) override;
    void Stop(int voice) override;
    void SetVolume(int voice, float volume) override;
    std::optional<bool> IsPlaying(int voice) const override;
    // Clips held decoded in memory, resampled copies included.
    size_t DecodedCount() const { return decoded.size(); }
    // Files of this size or more, looped, are streamed.
    static constexpr uintmax_t streamFromBytes = 1 << 20;

private:
    struct Decoded
    {
        Mix_Chunk* chunk = nullptr;
        // Samples of a resampled copy (the chunk does not own them).
        std::vector<uint8_t> samples;
    };
    struct Playing
    {
        int channel = -1;
        Mix_Chunk* chunk = nullptr;
    };

    struct Waiting
    {
        int voice = 0;
        std::unique_ptr<AudioClip> clip;
        VoiceSettings settings;
    };

    int StartVoice(const AudioClip& clip, const VoiceSettings& settings, int voice);
    Mix_Chunk* ChunkFor(const AudioClip& clip, float pitch);
    int PlayStreamed(const AudioClip& clip, const VoiceSettings& settings, int voice);
    Mix_Chunk* Resampled(const std::string& key, Mix_Chunk* source, float pitch);
    // The channel of a voice that still owns it, or -1.
    int ChannelOf(int voice) const;

    bool tried = false;
    bool open = false;
    // Sounds played before the device was opened, in order.
    std::vector<Waiting> waiting;
    int format = 0;
    int channels = 0;
    int frequency = 0;
    std::map<std::string, Decoded> decoded;
    std::map<int, Playing> voices;
    std::vector<int> channelOwner;
    Mix_Music* music = nullptr;
    int musicVoice = 0;
    int nextVoice = 1;
};
}
