#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace pq
{
// Holds the colour that the stage popup gives to the texts of the stars won. It registers when
// its scene starts and survives scene changes; a later copy removes its object.
class ConfigManager : public Component
{
public:
    static ConfigManager* Instance();

    Color starOnTextColor = Color::White();

    void OnStart() override;
};
}
