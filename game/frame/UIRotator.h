#pragma once

#include "engine/core/Component.h"

namespace pq
{
// Turns an interface element by a tenth of its speed in degrees every frame (spinners).
class UIRotator : public Component
{
public:
    float speed = 1;

    void OnFrame() override;
};
}
