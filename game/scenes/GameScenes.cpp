#include "game/scenes/GameScenes.h"

#include "game/scenes/FrameTemplates.h"
#include "game/scenes/StartupScene.h"

namespace pq
{
void RegisterGameScenes()
{
    RegisterPlaceholderScene();
    RegisterStartupScene();
    RegisterFrameTemplates();
}
}
