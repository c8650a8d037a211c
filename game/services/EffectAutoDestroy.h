#pragma once

#include "engine/core/Component.h"

namespace pq
{
// Ends an effect that the effects service does not destroy on a timer: once its particle
// emitters have shown particles and all have faded, the effect's root goes. An effect whose
// emitters never start goes after maxSeconds, so nothing is left behind.
class EffectAutoDestroy : public Component
{
public:
    float maxSeconds = 5;

    void OnStart() override;
    void OnFrame() override;

private:
    double startedAt = 0;
    bool seenAlive = false;
};
}
