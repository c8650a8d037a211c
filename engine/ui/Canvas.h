#pragma once

#include "engine/core/Component.h"

#include <string>

namespace pq
{
// The root of an interface tree ("Canvas", "CanvasPopups"): it stretches its node over the whole
// canvas, and its sort order decides which root trees draw (and take the pointer) above which:
// higher orders later, equal orders in sibling order. It also brings up the interface systems
// (events, layout) of its device. A canvas nested under another node draws in place.
class Canvas : public Component
{
public:
    int sortOrder = 0;

    void OnCreate() override;

    // A new root node named `name` holding a canvas of that sort order.
    static Canvas* Create(Device& device, std::string name, int sortOrder = 0);
    // The sort order a root node draws with: its canvas's, or 0.
    static int SortOrderOf(const Node& root);
};
}
