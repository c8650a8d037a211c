#pragma once

#include "engine/core/Component.h"

namespace pq
{
// Quits the game when the back key goes down; no screen navigates back.
class QuitOnEscapeOrBack : public Component
{
public:
    void OnFrame() override;
};
}
