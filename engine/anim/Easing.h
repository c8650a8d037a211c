#pragma once

namespace pq
{
// How a tween moves between two keys: t and the result run from 0 to 1 (OutBack overshoots).
enum class Easing
{
    Linear,
    InQuad,
    OutQuad,
    InOutQuad,
    OutCubic,
    OutBack
};

float Ease(Easing easing, float t);
}
