/*
 * Builds two-key tracks and reads a track's value at a fraction of its clip; scalar properties
 * travel in x with y at 0.
 */
#include "engine/anim/AnimationClip.h"

#include <algorithm>

namespace pq
{
namespace
{
AnimationTrack Between(AnimatedProperty property, Vec2 from, Vec2 to, Easing easing)
{
    return {property, {{0, from}, {1, to}}, easing};
}
}

AnimationTrack AnimationTrack::Fade(float from, float to, Easing easing)
{
    return Between(AnimatedProperty::Fade, {from, 0}, {to, 0}, easing);
}

AnimationTrack AnimationTrack::Scale(Vec2 from, Vec2 to, Easing easing)
{
    return Between(AnimatedProperty::Scale, from, to, easing);
}

AnimationTrack AnimationTrack::Slide(Vec2 from, Vec2 to, Easing easing)
{
    return Between(AnimatedProperty::Offset, from, to, easing);
}

AnimationTrack AnimationTrack::Rotate(float from, float to, Easing easing)
{
    return Between(AnimatedProperty::Rotation, {from, 0}, {to, 0}, easing);
}

Vec2 AnimationTrack::Sample(float t) const
{
    if (keys.empty())
    {
        return {};
    }
    if (t <= keys.front().time)
    {
        return keys.front().value;
    }
    // The first key at or after t closes the segment, so the keys must be in time order. With
    // Linear keys (0, 0) and (1, 10), t 0.25 gives u 0.25 and the value 2.5.
    for (size_t i = 1; i < keys.size(); ++i)
    {
        const AnimationKey& from = keys[i - 1];
        const AnimationKey& to = keys[i];
        if (t <= to.time)
        {
            const float span = to.time - from.time;
            const float u = span > 0 ? (t - from.time) / span : 1;
            return Lerp(from.value, to.value, Ease(easing, u));
        }
    }
    // Past the last key its value holds, which keeps the final pose.
    return keys.back().value;
}
}
