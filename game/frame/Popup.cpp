/*
 * Closing queues the popup's own node, and this component with it, for destruction.
 */
#include "game/frame/Popup.h"

#include "engine/core/Device.h"

namespace pq
{
void Popup::ClosePopup()
{
    GetDevice().Destroy(&GetNode());
}
}
