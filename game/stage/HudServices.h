#pragma once

#include <functional>

namespace pq
{
// What the heads-up widgets need of the sound service: the count-down tick. One per device
// (`device.Get<HudServices>()`); until the sound service installs its call the tick is silent,
// so the widgets run alone (tests install a fake the same way).
class HudServices
{
public:
    // Plays the count-down tick at a pitch.
    std::function<void(int pitch)> playCountDownSound;

    void PlayCountDownSound(int pitch) const;
};
}
