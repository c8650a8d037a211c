#pragma once

namespace pq
{
// The templates of the memory mechanic's round ("Popups/RoundMemoryPopup").
void RegisterQuizTemplates();
}
