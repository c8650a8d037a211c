/*
 * Shows the time it is handed and raises the alarm once; it doesn't count down itself. A caller
 * sets the start text first, then passes the remaining seconds to SetupTime as they fall.
 */
#include "game/stage/TimerUIController.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Node.h"
#include "engine/ui/Text.h"

#include <cmath>
#include <cstdio>
#include <limits>

namespace pq
{
int TimerUIController::WholeSeconds(double seconds)
{
    // Written as a negation so that NaN also gives 0.
    if (!(seconds > 0))
    {
        return 0;
    }
    // Capped because converting a double beyond int's range is undefined.
    return seconds >= std::numeric_limits<int>::max() ? std::numeric_limits<int>::max() : static_cast<int>(seconds);
}

std::string TimerUIController::FormatMinutesSeconds(double seconds)
{
    const int whole = WholeSeconds(seconds);
    char buffer[32];
    // 125.9 seconds become "2:05"; minutes don't roll into hours, so 3700 gives "61:40".
    std::snprintf(buffer, sizeof buffer, "%d:%02d", whole / 60, whole % 60);
    return buffer;
}

void TimerUIController::SetupStartTime(double timeSpam)
{
    if (Text* text = timeLeftText.Get())
    {
        text->text = FormatMinutesSeconds(timeSpam);
        text->color = defaultTextColor;
    }
}

void TimerUIController::SetupTime(double timeSpam)
{
    const int seconds = WholeSeconds(timeSpam);
    Text* text = timeLeftText.Get();
    if (text != nullptr)
    {
        text->text = std::to_string(seconds) + "s";
    }
    // With 5, this passes from 5.0 to just under 6.0, perhaps over many calls; the tests below
    // keep repeats from restarting the alarm.
    if (seconds != alarmSoundTime)
    {
        return;
    }
    if (text != nullptr)
    {
        text->color = alarmTextColor;
    }
    if (Node* aura = warningAura.Get(); aura != nullptr && !aura->ActiveSelf())
    {
        aura->SetActive(true);
    }
    AudioSource* alarm = audioSource.Get();
    if (alarm != nullptr && !alarm->Enabled())
    {
        alarm->SetEnabled(true);
        alarm->Play();
        // A handle, as the source may be gone when the delay ends.
        Handle<AudioSource> playing(alarm);
        RunAfter(alarmSoundTime, [playing] {
            if (AudioSource* source = playing.Get())
            {
                source->SetEnabled(false);
            }
        });
    }
}
}
