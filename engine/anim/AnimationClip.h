#pragma once

#include "engine/anim/Easing.h"
#include "engine/core/Math.h"

#include <vector>

namespace pq
{
enum class AnimatedProperty
{
    // The node's opacity, 0 to 1 (x).
    Fade,
    // A multiplier of the node's own scale.
    Scale,
    // An offset added to the node's anchored position, in canvas units.
    Offset,
    // Degrees clockwise added to the node's rotation (x).
    Rotation
};

struct AnimationKey
{
    // Fraction of the clip, 0 to 1.
    float time = 0;
    Vec2 value;
};

// One animated property: keys in time order, eased between each pair. Scalars use x.
struct AnimationTrack
{
    AnimatedProperty property = AnimatedProperty::Fade;
    std::vector<AnimationKey> keys;
    Easing easing = Easing::OutQuad;

    static AnimationTrack Fade(float from, float to, Easing easing = Easing::OutQuad);
    static AnimationTrack Scale(Vec2 from, Vec2 to, Easing easing = Easing::OutQuad);
    static AnimationTrack Slide(Vec2 from, Vec2 to, Easing easing = Easing::OutQuad);
    static AnimationTrack Rotate(float from, float to, Easing easing = Easing::OutQuad);

    Vec2 Sample(float t) const;
};

// A short tween that an animator plays on a trigger: its tracks run together over the duration,
// and the last values stay when it ends.
struct AnimationClip
{
    float duration = 0.25f;
    std::vector<AnimationTrack> tracks;
};
}
