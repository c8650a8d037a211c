#pragma once

#include "engine/core/Component.h"
#include "game/data/GameEnumerations.h"

namespace pq
{
// Shows a flag's small picture on the node's image once the pictures are loaded (the small-flag
// holder loads them when it is created, after the scene's builder has run).
class MiniFlagImage : public Component
{
public:
    FLAG_TYPE flag = FLAG_TYPE::Greenland;
    bool grey = false;

    void OnStart() override;
};
}
