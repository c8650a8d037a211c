/*
 * Looks up the online mechanic; null unless it also implements RoundMemorySource.
 */
#include "game/online/ORoundMemoryPopup.h"

#include "engine/core/Device.h"
#include "game/online/ODynamic.h"

namespace pq
{
RoundMemorySource* ORoundMemoryPopup::FindSource() const
{
    return dynamic_cast<RoundMemorySource*>(GetDevice().FindObjectOfType<ODynamic>());
}
}
