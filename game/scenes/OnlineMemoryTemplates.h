#pragma once

namespace pq
{
// The online memory round's preview ("ORoundMemoryPopup") and the frame a pirate flag wears in a
// match ("OnLine/PirateFlagFrame").
void RegisterOnlineMemoryTemplates();
}
