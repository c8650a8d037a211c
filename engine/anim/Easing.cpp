/*
 * Maps linear progress to eased progress, clamping the input first so that each curve starts at 0
 * and ends at 1.
 */
#include "engine/anim/Easing.h"

#include <algorithm>

namespace pq
{
float Ease(Easing easing, float t)
{
    t = std::clamp(t, 0.0f, 1.0f);
    switch (easing)
    {
    case Easing::Linear: return t;
    case Easing::InQuad: return t * t;
    case Easing::OutQuad: return 1 - (1 - t) * (1 - t);
    case Easing::InOutQuad: return t < 0.5f ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
    case Easing::OutCubic: return 1 - (1 - t) * (1 - t) * (1 - t);
    case Easing::OutBack:
    {
        constexpr float overshoot = 1.70158f;
        const float u = t - 1;
        // At t 0.5 this gives about 1.09, past the target before it settles.
        return 1 + (overshoot + 1) * u * u * u + overshoot * u * u;
    }
    }
    return t;
}
}
