#pragma once

#include "engine/app/CommandLine.h"

namespace pq
{
class Device;
class MixerBackend;
class ScriptRunner;
class SdlRenderer;

// One run of the game as the command line asked: a device with the data and assets folders and
// the seed, a window with sound (or an offscreen surface, silent), the start scene, and the
// loop, in real time in the window or at a fixed 1/60 s step offscreen. Scenes must be
// registered before Run. Run returns the process's exit code: 0, 1 when a script check or the
// screenshot failed, 2 when the input (scene, script) was wrong.
class Application
{
public:
    explicit Application(AppOptions options);
    int Run();

private:
    // The mixer, when given, is opened once the first frame has been drawn.
    int RunWindow(Device& device, SdlRenderer& renderer, ScriptRunner* runner, MixerBackend* mixer);
    int RunOffscreen(Device& device, SdlRenderer& renderer, ScriptRunner* runner);

    AppOptions options;
};
}
