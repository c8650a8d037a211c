#pragma once

#include <functional>
#include <optional>
#include <string>

namespace pq
{
// What the heads-up widgets need of the sound and localisation services: the count-down tick and
// the special font of Japanese and Korean. One per device (`device.Get<HudServices>()`); until
// those services install their calls it answers silence and no special font, so the widgets run
// alone (tests install fakes the same way).
class HudServices
{
public:
    // Plays the count-down tick at a pitch.
    std::function<void(int pitch)> playCountDownSound;
    // The font resource that texts take while the language needs it, or none.
    std::function<std::optional<std::string>()> specialFont;

    void PlayCountDownSound(int pitch) const;
    std::optional<std::string> SpecialFont() const;
};
}
