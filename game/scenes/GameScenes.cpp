/*
 * Gathers the registration calls of the game's scene and template groups behind one function.
 * RegisterGameScenes takes no arguments and returns nothing; it runs the groups one after another
 * on the caller's thread. A new group needs its header included here and its call added to the
 * list.
 */
#include "game/scenes/GameScenes.h"

#include "game/mechanics/DynamicTable.h"
#include "game/scenes/AvatarScenes.h"
#include "game/scenes/CampaignScenes.h"
#include "game/scenes/FrameTemplates.h"
#include "game/scenes/HudTemplates.h"
#include "game/scenes/MultiLocalScenes.h"
#include "game/scenes/OnlineMemoryTemplates.h"
#include "game/scenes/OnlineResultTemplates.h"
#include "game/scenes/OnlineScenes.h"
#include "game/scenes/PaintTemplates.h"
#include "game/scenes/PirateFlagTemplates.h"
#include "game/scenes/QuizTemplates.h"
#include "game/scenes/ServiceTemplates.h"
#include "game/scenes/StageScene.h"
#include "game/scenes/StartupScene.h"
#include "game/stage/FlagTemplateBuilder.h"

namespace pq
{
void RegisterGameScenes()
{
    RegisterStartupScene();
    RegisterFrameTemplates();
    RegisterFlagTemplates();
    // Declared in HudTemplates.h next to RegisterHudTemplates, although the two are separate
    // calls.
    RegisterPaletteTemplates();
    RegisterHudTemplates();
    RegisterServiceTemplates();
    RegisterStageScene();
    RegisterMultiLocalScenes();
    RegisterAvatarScenes();
    RegisterPaintTemplates();
    RegisterQuizTemplates();
    DynamicTable::Install();
    RegisterOnlineResultTemplates();
    RegisterCampaignScenes();
    RegisterCampaignStandIns();
    RegisterOnlineScenes();
    RegisterOnlineMemoryTemplates();
    RegisterPirateFlagTemplates();
}
}
