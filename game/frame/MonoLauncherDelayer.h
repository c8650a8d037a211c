#pragma once

#include "engine/core/Component.h"

namespace pq
{
// Enables one component of the scene, disabled in the scene, at the end of the scene's first
// frame, so that it starts after everything else has settled.
class MonoLauncherDelayer : public Component
{
public:
    Handle<Component> monoBehaviour;

    void OnStart() override;

private:
    Routine EnableLate();
};
}
