#pragma once

namespace pq
{
// The templates of the online painting mechanics: the frame a pirate flag wears
// ("OnLine/PirateFlagFrame").
void RegisterOnlinePaintTemplates();
}
