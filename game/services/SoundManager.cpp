/*
 * Plays the game's clips through a game source and an interface source, and applies the stored
 * on/off switches when the manager is created. The named methods choose a source and a clip, and
 * all of them reach the one static Play, directly or after a wait in a routine. OnCreate also
 * gives the heads-up display a hook for its count-down tick.
 */
#include "game/services/SoundManager.h"

#include "engine/audio/AudioClip.h"
#include "engine/core/Device.h"
#include "engine/core/Log.h"
#include "engine/core/Manager.h"
#include "game/data/StoredSettings.h"
#include "game/stage/HudServices.h"

namespace pq
{
namespace
{
constexpr float boosterSoundDelay = 0.6f;
constexpr float effectSoundDelay = 0.1f;

// An absent key means on; only a stored 0 switches the sound off.
bool SwitchedOff(const SettingsStore& settings, std::string_view key)
{
    // Has is asked first because a key that was never stored must not be taken for a stored 0.
    return StoredSettings::Has(settings, key) && StoredSettings::GetInt(settings, key) == 0;
}
}

SoundManager* SoundManager::Instance()
{
    return CurrentInstance<SoundManager>();
}

void SoundManager::OnCreate()
{
    Device& device = GetDevice();
    // A manager that fails to register stops here, so it neither replaces the count-down hook nor
    // mutes its sources.
    if (!RegisterManager(*this))
    {
        return;
    }
    // The heads-up count-down ticks through whichever sound manager is registered by then.
    device.Get<HudServices>().playCountDownSound = [](int pitch) {
        // The hook captures nothing and looks the manager up on each tick, so it holds no pointer
        // that could outlive a manager; with none registered the tick is silent.
        if (SoundManager* sound = SoundManager::Instance())
        {
            sound->PlayCountDownSoundFx(pitch);
        }
    };
    const SettingsStore& settings = device.Settings();
    if (SwitchedOff(settings, StoredSettings::CustomFxVolume))
    {
        for (const Handle<AudioSource>& source : {audioSourceFx, audioSourceUIFx})
        {
            if (source)
            {
                source->SetMute(true);
            }
        }
    }
    if (SwitchedOff(settings, StoredSettings::CustomMusicVolume) && musicSource)
    {
        musicSource->SetMute(true);
    }
}

void SoundManager::Play(const Handle<AudioSource>& source, const Clip& clip)
{
    AudioSource* target = source.Get();
    if (target == nullptr)
    {
        // A missing source costs a warning and the sound, not a crash; the clip may be null here
        // too, hence the "no clip" text.
        Log::Warning("SoundManager: a sound source is missing; \"", clip ? clip->Name() : std::string("no clip"), "\" is not played");
        return;
    }
    target->clip = clip;
    target->Play();
}

void SoundManager::PlayLater(const Handle<AudioSource>& source, Clip clip, float delay)
{
    // The source handle and the clip are copied into the action, because the caller's references
    // may be gone when the delay ends. Play then resolves the handle, so a source lost during the
    // wait is only reported.
    StartRoutine(LineTimeDelayer([source, clip = std::move(clip)] { Play(source, clip); }, delay));
}

// The action is taken by value so that it lives in the routine's frame across the wait; a
// reference could dangle after the first suspension. An empty action is skipped.
Routine SoundManager::LineTimeDelayer(std::function<void()> action, float delay)
{
    co_await Seconds(delay);
    if (action)
    {
        action();
    }
}

void SoundManager::PlayTapButtonSoundFx()
{
    Play(audioSourceUIFx, tapButtonSoundFx);
}

void SoundManager::PlaySlideSoundFx()
{
    Play(audioSourceUIFx, slideSoundFx);
}

void SoundManager::PlayCoinDropSoundFx()
{
    Play(audioSourceUIFx, coinDropSoundFx);
}

void SoundManager::PlayTapLanguajeSoundFx()
{
    Play(audioSourceUIFx, tapLanguajeSoundFx);
}

void SoundManager::PlayTurnPageSoundFx()
{
    Play(audioSourceUIFx, turnPageSoundFx);
}

void SoundManager::PlayCountDownSoundFx(int pitch)
{
    if (AudioSource* source = audioSourceUIFx.Get())
    {
        source->pitch = static_cast<float>(pitch);
    }
    Play(audioSourceUIFx, countDownSoundFx);
}

void SoundManager::PlayStarSound(float pitch)
{
    AudioSource* source = audioSourceUIFx.Get();
    if (source == nullptr)
    {
        // With no source there is no pitch to change, but the call still goes to Play so that the
        // usual warning is logged.
        Play(audioSourceUIFx, starSound);
        return;
    }
    source->pitch = pitch;
    Play(audioSourceUIFx, starSound);
    source->pitch = 1;
}

void SoundManager::PlayGetBoosterSoundFx()
{
    StartRoutine(PlayGetBoosterSoundWithDelay());
}

Routine SoundManager::PlayGetBoosterSoundWithDelay()
{
    co_await Seconds(boosterSoundDelay);
    Play(audioSourceUIFx, getBoosterSoundFx);
}

void SoundManager::PlaySuccesSoundFx()
{
    Play(audioSourceFx, succesSoundFx);
}

void SoundManager::PlayWrongSoundFx()
{
    Play(audioSourceFx, wrongSoundFx);
}

void SoundManager::PlayColorButtonSoundFx()
{
    Play(audioSourceFx, colorButtonSoundFx);
}

void SoundManager::PlayLoseSoundFx()
{
    Play(audioSourceFx, loseSoundFx);
}

void SoundManager::PlayWinSoundFx()
{
    Play(audioSourceFx, winSoundFx);
}

void SoundManager::PlayPirateAlertSoundFx()
{
    Play(audioSourceFx, pirateAlertSoundFx);
}

void SoundManager::PlayWildSoundFxWithDelay()
{
    // The wait equals the tap clip's length, so a 0.3 s tap delays the wild sound by 0.3 s;
    // without a tap clip the delay is 0.
    const float delay = tapButtonSoundFx ? static_cast<float>(tapButtonSoundFx->Length()) : 0.0f;
    PlayLater(audioSourceFx, wildFlagSoundFx, delay);
}

void SoundManager::PlayEraserBoosterWithDelay()
{
    PlayLater(audioSourceFx, eraserSoundFx, effectSoundDelay);
}

void SoundManager::PlaySuperEraserSoundFxWithDelay()
{
    PlayLater(audioSourceFx, superEraserSoundFx, effectSoundDelay);
}

void SoundManager::PlayHintBoosterSoundFxWithDelay()
{
    PlayLater(audioSourceFx, hintBoosterSoundFx, effectSoundDelay);
}
}
