#pragma once

#include "engine/app/Script.h"
#include "engine/core/Math.h"

#include <string>

namespace pq
{
class Device;
class Node;

// Plays a script against a device, frame by frame: the loop calls Update before every step, and
// the runner carries out commands until one has to let frames pass (a wait, the two frames of a
// tap). Time is the device's, so the same script runs in a window and offscreen. A failed
// `expect` or `wait-for`, or a node that is not there to touch, ends the run with exit code 1.
class ScriptRunner
{
public:
    ScriptRunner(Device& device, Script script);

    void Update();
    bool Finished() const { return finished; }
    bool Failed() const { return !failure.empty(); }
    int ExitCode() const { return Failed() ? 1 : 0; }
    const std::string& Failure() const { return failure; }

private:
    // Runs the current command; false when it must wait for the next frame.
    bool RunCurrent();
    void Next();
    void Fail(const std::string& what);
    Node* FindActive(const std::string& nameOrPath) const;
    bool Press(Vec2 point);
    bool Drag(const ScriptCommand& command);

    Device& device;
    Script script;
    size_t index = 0;
    int phase = 0;
    double until = 0;
    double since = 0;
    Vec2 point;
    bool finished = false;
    std::string failure;
};
}
