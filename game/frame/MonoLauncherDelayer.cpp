/*
 * A routine waits for the end of the frame and then enables the target, provided its handle still
 * resolves.
 */
#include "game/frame/MonoLauncherDelayer.h"

namespace pq
{
void MonoLauncherDelayer::OnStart()
{
    StartRoutine(EnableLate());
}

Routine MonoLauncherDelayer::EnableLate()
{
    co_await EndOfFrame();
    if (Component* late = monoBehaviour.Get())
    {
        late->SetEnabled(true);
    }
}
}
