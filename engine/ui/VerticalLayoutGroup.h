#pragma once

#include "engine/ui/LinearLayoutGroup.h"

namespace pq
{
// Children one under another, top to bottom in sibling order.
class VerticalLayoutGroup : public LinearLayoutGroup
{
public:
    VerticalLayoutGroup() : LinearLayoutGroup(true) {}
};
}
