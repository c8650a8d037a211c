/*
 * Ties a group's registration in the device's LayoutSystem to its enabled state, and gives derived
 * groups the children and area to work with.
 */
#include "engine/ui/LayoutGroup.h"

#include "engine/core/Device.h"

namespace pq
{
void LayoutGroup::OnEnable()
{
    GetDevice().Get<LayoutSystem>().Register(*this);
}

void LayoutGroup::OnDisable()
{
    GetDevice().Get<LayoutSystem>().Unregister(*this);
}

std::vector<Node*> LayoutGroup::LayoutChildren() const
{
    std::vector<Node*> children;
    for (const auto& child : GetNode().Children())
    {
        // A child queued for destruction can still be in the list, so it is left out to free its
        // place at once.
        if (child->ActiveSelf() && !child->DestroyQueued())
        {
            children.push_back(child.get());
        }
    }
    return children;
}

Rect LayoutGroup::ContentArea() const
{
    const Rect r = GetNode().LocalRect();
    return {padding.left, padding.top, r.w - padding.left - padding.right, r.h - padding.top - padding.bottom};
}
}
