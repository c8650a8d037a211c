#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

#include <vector>

namespace pq
{
// Sits on an effect template and tints all of its particle systems at once. The template keeps
// the listed children inactive, so that each starts emitting only once it has its colour.
class FxMultiPsys : public Component
{
public:
    // Children that each carry one particle emitter; wired by the template.
    std::vector<Handle<Node>> particlesSystems;

    void SetupColorForPsys(Color color);
};
}
