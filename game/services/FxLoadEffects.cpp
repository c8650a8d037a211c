/*
 * Writes the hint template's name directly into the current effects manager, if there is one.
 */
#include "game/services/FxLoadEffects.h"

#include "game/services/FxManager.h"

namespace pq
{
void FxLoadEffects::OnStart()
{
    if (FxManager* effects = FxManager::Instance())
    {
        effects->hintBoosterEffect = fxHintStaticTemplate;
    }
}
}
