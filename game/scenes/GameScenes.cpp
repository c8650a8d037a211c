#include "game/scenes/GameScenes.h"

#include "game/scenes/HudTemplates.h"

namespace pq
{
void RegisterGameScenes()
{
    RegisterPlaceholderScene();
    RegisterPaletteTemplates();
    RegisterHudTemplates();
}
}
