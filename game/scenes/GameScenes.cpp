#include "game/scenes/GameScenes.h"

#include "game/scenes/ServiceTemplates.h"

namespace pq
{
void RegisterGameScenes()
{
    RegisterPlaceholderScene();
    RegisterServiceTemplates();
}
}
