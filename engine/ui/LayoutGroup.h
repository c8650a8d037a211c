#pragma once

#include "engine/core/Component.h"
#include "engine/ui/Alignment.h"
#include "engine/ui/LayoutSystem.h"
#include "engine/ui/RectLayout.h"

#include <vector>

namespace pq
{
// Base of the layout groups: places the active children of its node inside the node's
// rectangle less the padding, in the layout pass of every frame while enabled. A disabled group
// leaves its children where they are.
class LayoutGroup : public Component, public LayoutController
{
public:
    RectOffset padding;
    Alignment childAlignment = Alignment::UpperLeft;

    void OnEnable() override;
    void OnDisable() override;
    // The size the children need, padding included.
    virtual Vec2 PreferredSize() const = 0;

protected:
    std::vector<Node*> LayoutChildren() const;
    // The node's rectangle less the padding, measured from the node's top left.
    Rect ContentArea() const;
};
}
