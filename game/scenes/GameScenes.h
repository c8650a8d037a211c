#pragma once

namespace pq
{
// Registers the builder of every scene and template of the game; the app calls it once before
// loading the first scene, tests call it to reach the real scenes.
void RegisterGameScenes();
}
