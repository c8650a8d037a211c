#pragma once

#include "engine/core/Component.h"

#include <string>

namespace pq
{
// A scene component that hands its scene's hint template to the effects service when the scene
// starts; the service keeps it for every later hint effect, in this scene and the ones after.
class FxLoadEffects : public Component
{
public:
    std::string fxHintStaticTemplate;

    void OnStart() override;
};
}
