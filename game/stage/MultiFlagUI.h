#pragma once

#include "engine/core/Component.h"

namespace pq
{
class Animator;

// The several-flags panel: two holders the mechanic places its flags in, and the animator it
// drives with "Show", "Succes" and "Fail".
class MultiFlagUI : public Component
{
public:
    Handle<Node> group1;
    Handle<Node> group2;
    Handle<Animator> animator;
};
}
