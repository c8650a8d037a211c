#pragma once

namespace pq
{
class Node;
class RoundMemoryPopup;

// The round popup's card on a root whose popup component is given: backdrop, card, the
// memorise text and the grid of flags, wired into the component.
void BuildRoundMemoryCard(Node& root, RoundMemoryPopup& popup);
// The templates of the memory mechanic's round ("Popups/RoundMemoryPopup").
void RegisterQuizTemplates();
}
