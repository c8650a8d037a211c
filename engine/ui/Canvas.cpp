/*
 * Sets up the root node of an interface tree and answers the order in which such trees draw.
 */
#include "engine/ui/Canvas.h"

#include "engine/core/Device.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/LayoutSystem.h"

namespace pq
{
void Canvas::OnCreate()
{
    GetNode().rect.Stretch();
    // The returned systems are not used: asking for them is what brings them up.
    GetDevice().Get<EventSystem>();
    GetDevice().Get<LayoutSystem>();
}

Canvas* Canvas::Create(Device& device, std::string name, int sortOrder)
{
    Node* node = device.CreateNode(std::move(name));
    node->rect.Stretch();
    Canvas* canvas = node->AddComponent<Canvas>();
    canvas->sortOrder = sortOrder;
    return canvas;
}

int Canvas::SortOrderOf(const Node& root)
{
    const Canvas* canvas = root.GetComponent<Canvas>();
    // Roots without a canvas therefore rank equal to canvases of order 0.
    return canvas != nullptr ? canvas->sortOrder : 0;
}
}
