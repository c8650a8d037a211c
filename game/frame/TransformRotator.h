#pragma once

#include "engine/core/Component.h"

namespace pq
{
// Turns its node by a fixed number of degrees every frame, whatever the frame's length.
class TransformRotator : public Component
{
public:
    int direction = 0;

    void OnFrame() override;
};
}
