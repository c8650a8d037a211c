#pragma once

#include "tools/sfx/Clip.h"

namespace pq::sfx
{
// The background music: eight gentle bars in F major at 80 beats a minute (24 s), pads, a soft
// bass, a plucked arpeggio, a bell melody and a light shaker, with an echo. Rendered as a loop,
// so its end flows into its start without a seam.
class MusicLoop
{
public:
    static Clip Build();
};
}
