#pragma once

namespace pq
{
// The avatar screens: the first-run draw "RandomAvatarScene", the editor "CustomFlagScene", and
// the templates of the avatar widget, its popups and the avatar collection.
void RegisterAvatarScenes();
}
