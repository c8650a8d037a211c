/*
 * Holds handles to the registered controllers and runs their layouts in order of phase, then depth
 * in the node tree. ApplyNow sorts a separate list of handles first and resolves each again just
 * before its call, because one layout may destroy, disable or register another controller.
 */
#include "engine/ui/LayoutSystem.h"

#include "engine/core/Device.h"
#include "engine/core/Log.h"

#include <algorithm>
#include <exception>

namespace pq
{
namespace
{
int Depth(const Node& node)
{
    int depth = 0;
    for (const Node* n = node.Parent(); n != nullptr; n = n->Parent())
    {
        ++depth;
    }
    return depth;
}
}

LayoutSystem::LayoutSystem(Device& owner) : device(owner) {}

void LayoutSystem::Register(Component& controller)
{
    // Removing first keeps a controller from being listed twice; registering again moves it to the
    // end, which counts among equals in the sort.
    Unregister(controller);
    controllers.emplace_back(&controller);
}

void LayoutSystem::Unregister(Component& controller)
{
    std::erase_if(controllers, [&controller](const Handle<Component>& h) { return !h || h.Get() == &controller; });
}

void LayoutSystem::LayoutPass()
{
    ApplyNow();
}

void LayoutSystem::ApplyNow()
{
    std::erase_if(controllers, [](const Handle<Component>& h) { return !h; });
    struct Entry
    {
        int phase;
        int depth;
        Handle<Component> handle;
    };
    std::vector<Entry> order;
    for (const Handle<Component>& handle : controllers)
    {
        Component* c = handle.Get();
        if (auto* controller = dynamic_cast<LayoutController*>(c); controller != nullptr && c->IsActiveAndEnabled())
        {
            order.push_back({controller->LayoutPhase(), Depth(c->GetNode()), handle});
        }
    }
    // A parent goes first because it may resize a child whose own group then reads that size.
    // Phase outweighs depth: phase 0 at depth 5 runs before phase 1 at depth 2. Ties keep
    // registration order.
    std::stable_sort(order.begin(), order.end(),
        [](const Entry& a, const Entry& b) { return a.phase != b.phase ? a.phase < b.phase : a.depth < b.depth; });
    for (const Entry& entry : order)
    {
        Component* c = entry.handle.Get();
        if (c == nullptr || !c->IsActiveAndEnabled())
        {
            continue;
        }
        try
        {
            // The try block is inside the loop, so one failing layout does not stop the ones after
            // it.
            dynamic_cast<LayoutController*>(c)->ApplyLayout();
        }
        catch (const std::exception& e)
        {
            Log::Error("Layout of \"", c->GetNode().Name(), "\" failed: ", e.what());
        }
    }
}
}
