#pragma once

#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"

#include <functional>
#include <memory>

namespace pq
{
class AudioClip;

// The game's one sound service: a persistent manager of the first scene with two effect sources
// (game and interface) and the music source. Each play sets its source's clip and starts it, so a
// second sound on a source cuts the first. Delayed plays run as routines of this manager, so they
// sound even when the calling scene has gone. The stored switches are read at creation only; after
// that the sources' mute flags are the truth, and the settings and pause popups set them directly.
class SoundManager : public Component
{
public:
    using Clip = std::shared_ptr<const AudioClip>;

    static SoundManager* Instance();

    Handle<AudioSource> audioSourceFx;
    Handle<AudioSource> audioSourceUIFx;
    Handle<AudioSource> musicSource;

    Clip succesSoundFx;
    Clip wrongSoundFx;
    Clip hintBoosterSoundFx;
    Clip pirateAlertSoundFx;
    Clip colorButtonSoundFx;
    Clip wildFlagSoundFx;
    Clip eraserSoundFx;
    Clip superEraserSoundFx;
    Clip tapButtonSoundFx;
    Clip tapLanguajeSoundFx;
    Clip slideSoundFx;
    Clip loseSoundFx;
    Clip winSoundFx;
    Clip starSound;
    Clip turnPageSoundFx;
    Clip countDownSoundFx;
    Clip getBoosterSoundFx;
    Clip coinDropSoundFx;

    void OnCreate() override;

    // Interface source.
    void PlayTapButtonSoundFx();
    void PlaySlideSoundFx();
    void PlayCoinDropSoundFx();
    void PlayTapLanguajeSoundFx();
    void PlayTurnPageSoundFx();
    // The source keeps this pitch for the clips that follow.
    void PlayCountDownSoundFx(int pitch);
    // The source is back at pitch 1 for the clips that follow.
    void PlayStarSound(float pitch);
    void PlayGetBoosterSoundFx();
    Routine PlayGetBoosterSoundWithDelay();

    // Game source.
    void PlaySuccesSoundFx();
    void PlayWrongSoundFx();
    void PlayColorButtonSoundFx();
    void PlayLoseSoundFx();
    void PlayWinSoundFx();
    void PlayPirateAlertSoundFx();
    // After as long as the tap clip lasts, read now.
    void PlayWildSoundFxWithDelay();
    void PlayEraserBoosterWithDelay();
    void PlaySuperEraserSoundFxWithDelay();
    void PlayHintBoosterSoundFxWithDelay();

    Routine LineTimeDelayer(std::function<void()> action, float delay);

private:
    static void Play(const Handle<AudioSource>& source, const Clip& clip);
    void PlayLater(const Handle<AudioSource>& source, Clip clip, float delay);
};
}
