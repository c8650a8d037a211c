#pragma once

namespace pq
{
class Node;

// Places the player's own avatar ("Avatar/PlayerAvatar") in the middle of the holder, scaled to
// fit it; a tap on it opens the statistics popup ("Popups/PlayerPopup") under the scene's
// "CanvasPopups" (else beside the avatar). Returns the avatar's node, or null when the template
// is missing.
Node* AddOwnAvatar(Node& holder);
}
