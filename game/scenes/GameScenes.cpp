#include "game/scenes/GameScenes.h"

namespace pq
{
void RegisterGameScenes()
{
    RegisterPlaceholderScene();
}
}
