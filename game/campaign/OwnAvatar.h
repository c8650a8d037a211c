#pragma once

namespace pq
{
class Node;

// Places the player's own avatar ("Avatar/PlayerAvatar") in the holder, sized to it; a tap on it
// opens the statistics popup ("Popups/PlayerPopup") under the scene's "CanvasPopups" (or the
// holder's canvas). Returns the avatar's node, or null when the template is missing.
Node* AddOwnAvatar(Node& holder);
}
