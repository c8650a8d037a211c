#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

#include <string>

namespace pq
{
class AudioSource;
class Text;

// The time left of a stage against the clock: minutes and seconds before play, whole seconds
// while the clock runs. At `alarmSoundTime` seconds the text turns to the alarm colour (until the
// next SetupStartTime), the warning aura comes on and the alarm source plays for that many
// seconds; the source being enabled is what marks the alarm as running.
class TimerUIController : public Component
{
public:
    Handle<Text> timeLeftText;
    Handle<Node> warningAura;
    Handle<AudioSource> audioSource;
    int alarmSoundTime = 5;
    Color defaultTextColor = Color::White();
    Color alarmTextColor{255, 72, 72, 255};

    // Times are seconds; a time below zero shows as zero.
    void SetupStartTime(double timeSpam);
    void SetupTime(double timeSpam);

    // "m:ss", as the timer shows a time before play.
    static std::string FormatMinutesSeconds(double seconds);
    // Whole seconds, truncated.
    static int WholeSeconds(double seconds);
};
}
