/*
 * Keeps a table of running voices between the audio sources and the back end. Start enters a
 * voice, Stop removes it, and BeginFrame clears out those that have ended. Plays, stops and mutes
 * also go to the back end as events that carry the path of the source's node.
 */
#include "engine/audio/AudioSystem.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioRecorder.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Device.h"

#include <algorithm>
#include <vector>

namespace pq
{
namespace
{
std::string NodePath(const Node& node)
{
    // Nodes are followed upwards through their parents, so the chain is gathered leaf first and
    // joined in reverse.
    std::vector<const Node*> chain;
    for (const Node* n = &node; n != nullptr; n = n->Parent())
    {
        chain.push_back(n);
    }
    std::string path;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
    {
        path += (path.empty() ? "" : "/") + (*it)->Name();
    }
    return path;
}
}

AudioSystem::AudioSystem(Device& owner) : AudioSystem(owner, std::make_unique<AudioRecorder>()) {}

AudioSystem::AudioSystem(Device& owner, std::unique_ptr<AudioBackend> audioBackend)
    : device(owner), backend(std::move(audioBackend))
{
}

AudioSystem::~AudioSystem() = default;

AudioRecorder* AudioSystem::Recorder()
{
    return dynamic_cast<AudioRecorder*>(backend.get());
}

std::shared_ptr<const AudioClip> AudioSystem::LoadClip(std::string_view path)
{
    if (auto it = clips.find(path); it != clips.end())
    {
        return it->second;
    }
    std::shared_ptr<const AudioClip> clip = AudioClip::Load(device.GetResources(), path);
    if (clip)
    {
        clips.emplace(std::string(path), clip);
    }
    return clip;
}

void AudioSystem::BeginFrame()
{
    for (auto it = voices.begin(); it != voices.end();)
    {
        if (IsPlaying(it->first))
        {
            ++it;
        }
        else
        {
            // The back end is told as well, so that it can drop its own record of the ended voice.
            backend->Stop(it->first);
            it = voices.erase(it);
        }
    }
}

int AudioSystem::Start(const AudioSource& source, const std::shared_ptr<const AudioClip>& clip, const VoiceSettings& settings)
{
    const int voice = backend->Play(*clip, settings);
    if (voice != 0)
    {
        voices[voice] = {clip, device.Time(), settings.loop, settings.pitch};
    }
    // Noted even when the back end returned 0, so the event records the request and not whether a
    // voice started.
    SoundEvent event{SoundEvent::Kind::Play, clip->Name(), NodePath(source.GetNode()), device.Time(), settings.volume, settings.pitch, settings.loop};
    backend->Note(event);
    return voice;
}

void AudioSystem::Stop(int voice)
{
    backend->Stop(voice);
    voices.erase(voice);
}

void AudioSystem::SetVolume(int voice, float volume)
{
    if (voices.contains(voice))
    {
        backend->SetVolume(voice, volume);
    }
}

bool AudioSystem::IsPlaying(int voice) const
{
    auto it = voices.find(voice);
    if (it == voices.end())
    {
        return false;
    }
    // The back end's own answer wins; the clock below is used only when it has none.
    if (std::optional<bool> known = backend->IsPlaying(voice))
    {
        return *known;
    }
    const Voice& v = it->second;
    // A clip of unknown length plays until it is stopped.
    const double length = v.clip->Length() / std::max(0.1f, v.pitch);
    // A 2 second clip at pitch 2 counts as playing for 1 second of device time. The floor of 0.1
    // on the pitch avoids dividing by zero or a negative number, so that clip lasts 20 seconds at
    // most.
    return v.loop || length <= 0 || device.Time() < v.startedAt + length;
}

void AudioSystem::Note(SoundEvent::Kind kind, const AudioSource& source)
{
    SoundEvent event;
    event.kind = kind;
    event.clip = source.clip ? source.clip->Name() : std::string();
    event.node = NodePath(source.GetNode());
    event.time = device.Time();
    // This is the volume set on the source, even while muted, whereas Start reports the effective
    // one.
    event.volume = source.Volume();
    event.pitch = source.pitch;
    event.loop = source.loop;
    backend->Note(event);
}
}
