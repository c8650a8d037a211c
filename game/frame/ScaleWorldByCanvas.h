#pragma once

#include "engine/core/Component.h"

namespace pq
{
// Keeps a world object at the scale of a canvas object: when its scene starts and whenever the
// screen's size changes.
class ScaleWorldByCanvas : public Component
{
public:
    Handle<Node> WorldObject;
    Handle<Node> CanvasObject;
    float CachedWidth = 0;
    float CachedHeight = 0;

    void OnStart() override;
    void OnFrame() override;

private:
    void Apply();
};
}
