#pragma once

#include "engine/core/Component.h"

namespace pq
{
// Marks a node whose children are skipped by the draw walk (and the pointer's ray casts, which
// follow it) when their rectangle lies wholly outside the clip of the masks above: a long
// scrolling list then costs only what is in view. Each child's rectangle must hold everything
// its subtree draws.
class ClipCulling : public Component
{
};
}
