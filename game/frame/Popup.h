#pragma once

#include "engine/core/Component.h"

namespace pq
{
// Minimal popup base: its close button removes the popup's object at the end of the frame, with
// no animation.
class Popup : public Component
{
public:
    void ClosePopup();
};
}
