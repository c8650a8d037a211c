#pragma once

#include "engine/core/Component.h"

namespace pq
{
// An opacity multiplier for a node and everything under it; fades animate it. Drawing multiplies
// a graphic's alpha by the product of the opacities of its node and its ancestors.
class Opacity : public Component
{
public:
    float alpha = 1;

    static float Effective(const Node& node);
};
}
