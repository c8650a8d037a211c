/*
 * Gives the listed particle nodes one colour and switches them on, skipping nodes that no longer
 * exist. The colour is set before the activation, so that an emitter starting with its node
 * already has it.
 */
#include "game/services/FxMultiPsys.h"

#include "engine/fx/ParticleEmitter.h"

namespace pq
{
void FxMultiPsys::SetupColorForPsys(Color color)
{
    for (const Handle<Node>& system : particlesSystems)
    {
        Node* node = system.Get();
        if (node == nullptr)
        {
            continue;
        }
        if (auto* emitter = node->GetComponent<ParticleEmitter>())
        {
            emitter->startColor = color;
        }
        // Outside the emitter check, so a listed node without an emitter of its own is switched on
        // too.
        node->SetActive(true);
    }
}
}
