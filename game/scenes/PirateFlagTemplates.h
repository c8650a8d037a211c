#pragma once

namespace pq
{
// The frame a pirate flag wears in every online mechanic that shows one
// ("OnLine/PirateFlagFrame").
void RegisterPirateFlagTemplates();
}
