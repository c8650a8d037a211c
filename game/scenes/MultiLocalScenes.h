#pragma once

namespace pq
{
// "MultiLocalMenuScene" and "MultiLocalGamePlayScene", the set-up and the play of a local
// match, with the templates of the match's popups and of a challenge selector.
void RegisterMultiLocalScenes();
void RegisterMultiLocalPopupTemplates();
}
