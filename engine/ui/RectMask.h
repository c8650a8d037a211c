#pragma once

#include "engine/core/Component.h"

namespace pq
{
// Clips everything drawn under its node to the node's rectangle (its canvas bounds), and keeps
// the pointer from reaching what lies outside it. A scroll view's viewport carries one.
class RectMask : public Component
{
};
}
