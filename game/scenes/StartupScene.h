#pragma once

namespace pq
{
// The first scene, "Boot": the persistent managers, the logo and the start-up routine.
void RegisterStartupScene();
}
