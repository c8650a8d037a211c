#pragma once

namespace pq
{
// The online match's result popup and its change text.
void RegisterOnlineResultTemplates();
}
