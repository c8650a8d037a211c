#pragma once

#include "engine/ui/LinearLayoutGroup.h"

namespace pq
{
// Children side by side, left to right in sibling order.
class HorizontalLayoutGroup : public LinearLayoutGroup
{
public:
    HorizontalLayoutGroup() : LinearLayoutGroup(false) {}
};
}
