#include "game/scenes/GameScenes.h"

#include "game/scenes/FrameTemplates.h"
#include "game/scenes/HudTemplates.h"
#include "game/scenes/ServiceTemplates.h"
#include "game/scenes/StageScene.h"
#include "game/scenes/StartupScene.h"
#include "game/stage/FlagTemplateBuilder.h"

namespace pq
{
void RegisterGameScenes()
{
    RegisterPlaceholderScene();
    RegisterFlagTemplates();
    RegisterPaletteTemplates();
    RegisterHudTemplates();
    RegisterStartupScene();
    RegisterFrameTemplates();
    RegisterServiceTemplates();
    RegisterStageScene();
}
}
