#pragma once

namespace pq
{
// The online memory round's preview ("ORoundMemoryPopup").
void RegisterOnlineMemoryTemplates();
}
