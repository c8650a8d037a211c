/*
 * Checks the emitters under its node each frame and destroys the node once they have faded or the
 * time limit is reached.
 */
#include "game/services/EffectAutoDestroy.h"

#include "engine/core/Device.h"
#include "engine/fx/ParticleEmitter.h"

namespace pq
{
void EffectAutoDestroy::OnStart()
{
    startedAt = GetDevice().Time();
}

void EffectAutoDestroy::OnFrame()
{
    bool alive = false;
    for (const ParticleEmitter* emitter : GetNode().GetComponentsInChildren<ParticleEmitter>())
    {
        alive = alive || emitter->IsAlive();
    }
    // Without this memory, an effect whose emitters have not started yet would count as faded in
    // its first frame.
    seenAlive = seenAlive || alive;
    const bool faded = seenAlive && !alive;
    if (faded || GetDevice().Time() - startedAt >= maxSeconds)
    {
        GetDevice().Destroy(&GetNode());
        // Keeps later frames from asking for the destruction again.
        SetEnabled(false);
    }
}
}
