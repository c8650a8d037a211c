#pragma once

namespace pq
{
// The templates of the online lost-colour race: the frame drawn over a pirate flag.
void RegisterOnlineLostColorTemplates();
}
