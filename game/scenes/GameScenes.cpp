#include "game/scenes/GameScenes.h"
#include "game/stage/FlagTemplateBuilder.h"

namespace pq
{
void RegisterGameScenes()
{
    RegisterPlaceholderScene();
    RegisterFlagTemplates();
}
}
