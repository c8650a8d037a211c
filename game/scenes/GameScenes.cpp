#include "game/scenes/GameScenes.h"
#include "game/stage/FlagTemplateBuilder.h"

#include "game/scenes/HudTemplates.h"

namespace pq
{
void RegisterGameScenes()
{
    RegisterPlaceholderScene();
    RegisterFlagTemplates();
    RegisterPaletteTemplates();
    RegisterHudTemplates();
}
}
