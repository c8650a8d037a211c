#pragma once

#include "engine/core/Math.h"

namespace pq
{
// Where a block sits inside a rectangle: the nine positions of text and of layout children.
enum class Alignment
{
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

// The alignment as fractions of the free space left of and above the block: (0,0) is the upper
// left, (1,1) the lower right.
inline Vec2 AlignmentFactors(Alignment alignment)
{
    const int index = static_cast<int>(alignment);
    return {static_cast<float>(index % 3) * 0.5f, static_cast<float>(index / 3) * 0.5f};
}
}
