/*
 * Carries out a parsed script one command at a time, feeding input to the device and checking its
 * nodes. Update runs commands until one returns false, which hands the frame back to the loop.
 * `index` names the current command and `phase` how far it has come, so a command that spans
 * frames resumes where it left off. A completed command calls Next last, which moves on and resets
 * `phase` for its successor. A failure or a quit ends the run at once and leaves the rest
 * unplayed.
 */
#include "engine/app/ScriptRunner.h"

#include "engine/core/Device.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/render/SdlRenderer.h"
#include "engine/ui/RectMask.h"

namespace pq
{
namespace
{
// A wait of t seconds is over on the first frame at or past t, as routines count it.
constexpr double timeEpsilon = 1e-7;
}

ScriptRunner::ScriptRunner(Device& owner, Script commands) : device(owner), script(std::move(commands)) {}

void ScriptRunner::Update()
{
    while (!finished)
    {
        // Checked here rather than when the last command ends, so that input it injected
        // still gets its frame.
        if (index >= script.Commands().size())
        {
            finished = true;
            return;
        }
        if (!RunCurrent())
        {
            return;
        }
    }
}

void ScriptRunner::Next()
{
    ++index;
    phase = 0;
}

// Takes the line number from the current command, so it must be called before Next moves `index`
// on. The text it stores is also what marks the run as failed.
void ScriptRunner::Fail(const std::string& what)
{
    const ScriptCommand& command = script.Commands()[index];
    failure = script.SourceName() + ":" + std::to_string(command.line) + ": " + what;
    Log::Error("Script failed: ", failure);
    finished = true;
}

// A node already queued for destruction counts as gone, so `expect-not` can pass before the node
// is really removed.
Node* ScriptRunner::FindActive(const std::string& nameOrPath) const
{
    Node* node = device.Find(nameOrPath);
    return node != nullptr && node->ActiveInHierarchy() && !node->DestroyQueued() ? node : nullptr;
}

// A touch is a press on one frame and a release on the next, so that whatever reads the
// pointer sees both edges.
bool ScriptRunner::Press(Vec2 at)
{
    Input& input = device.Get<Input>();
    if (phase == 0)
    {
        // The position is kept so that the release lands where the press did, even if the node has
        // moved in between.
        point = at;
        input.InjectPointerDown(point);
        phase = 1;
        return false;
    }
    input.InjectPointerUp(point);
    Next();
    // False although the command is done: the release needs a frame of its own before the next
    // command runs.
    return false;
}

// A drag presses at its start, moves a little every frame in a straight line and releases at its
// end once its time has passed.
bool ScriptRunner::Drag(const ScriptCommand& command)
{
    Input& input = device.Get<Input>();
    if (phase == 0)
    {
        input.InjectPointerDown(command.point);
        since = device.Time();
        phase = 1;
        return false;
    }
    const double elapsed = device.Time() - since;
    if (elapsed + timeEpsilon < command.seconds)
    {
        // Progress follows the clock, not the number of frames: 0.1 s into a 0.3 s drag from x 100
        // to x 400, t is a third and the pointer is at 200.
        const float t = static_cast<float>(elapsed / command.seconds);
        input.InjectPointerMove(command.point + (command.endPoint - command.point) * t);
        return false;
    }
    // A frame may not fall on the exact end, so the pointer is first moved there and released one
    // frame later. Time only grows, so phase 2 cannot fall back into the moves above.
    if (phase == 1)
    {
        input.InjectPointerMove(command.endPoint);
        phase = 2;
        return false;
    }
    input.InjectPointerUp(command.endPoint);
    Next();
    return false;
}

bool ScriptRunner::RunCurrent()
{
    const ScriptCommand& command = script.Commands()[index];
    switch (command.kind)
    {
    case ScriptCommand::Kind::Wait:
        // The deadline is set once, on the first visit. `wait 0` is over at once and lets no frame
        // pass.
        if (phase == 0)
        {
            until = device.Time() + command.seconds;
            phase = 1;
        }
        if (device.Time() + timeEpsilon < until)
        {
            return false;
        }
        Next();
        return true;

    case ScriptCommand::Kind::WaitFor:
        if (phase == 0)
        {
            until = device.Time() + command.seconds;
            phase = 1;
        }
        // The node is looked for before the deadline is tested, so one that appears on the last
        // frame still counts, and a limit of 0 means a single look.
        if (FindActive(command.target) != nullptr)
        {
            Next();
            return true;
        }
        if (device.Time() + timeEpsilon >= until)
        {
            Fail("wait-for " + command.target + ": no active node after " + Log::Join(command.seconds) + " s (scene \"" +
                 device.ActiveSceneName() + "\")");
            return false;
        }
        return false;

    case ScriptCommand::Kind::Tap:
    case ScriptCommand::Kind::TouchNode:
    {
        // The release skips the lookup, because the press may already have hidden or removed the
        // node.
        if (phase == 1)
        {
            return Press(point);
        }
        Node* node = FindActive(command.target);
        if (node == nullptr)
        {
            Fail((command.kind == ScriptCommand::Kind::Tap ? "tap " : "touch-node ") + command.target +
                 ": no active node of that name");
            return false;
        }
        // A tap aims at the centre of the node's rectangle, a touch-node at its position, and only
        // the tap is tested against masks.
        const Vec2 at = command.kind == ScriptCommand::Kind::Tap ? node->WorldRect().Center() : node->WorldPosition();
        if (command.kind == ScriptCommand::Kind::Tap && RectMask::ClipsAway(*node, at))
        {
            // The press would land on whatever the mask leaves visible there instead.
            Fail("tap " + command.target + ": the node's centre is clipped away (scrolled out of its view)");
            return false;
        }
        return Press(at);
    }

    case ScriptCommand::Kind::Touch:
        return Press(command.point);

    case ScriptCommand::Kind::Back:
        device.Get<Input>().InjectBack();
        // Giving up the frame lets the game act on the back key before the next command looks at
        // the result.
        Next();
        return false;

    case ScriptCommand::Kind::Screenshot:
    {
        SdlRenderer* renderer = device.Find<SdlRenderer>();
        if (renderer == nullptr || !renderer->SaveScreenshot(command.target))
        {
            Fail("screenshot " + command.target + ": could not be written");
            return false;
        }
        Next();
        return true;
    }

    // Judged on this frame without waiting; a node that needs time to appear wants a `wait-for`
    // first.
    case ScriptCommand::Kind::Expect:
        if (FindActive(command.target) == nullptr)
        {
            Fail("expect " + command.target + ": no active node of that name (scene \"" + device.ActiveSceneName() + "\")");
            return false;
        }
        Next();
        return true;

    case ScriptCommand::Kind::ExpectNot:
        if (FindActive(command.target) != nullptr)
        {
            Fail("expect-not " + command.target + ": an active node of that name is there (scene \"" + device.ActiveSceneName() + "\")");
            return false;
        }
        Next();
        return true;

    case ScriptCommand::Kind::Drag:
        return Drag(command);

    case ScriptCommand::Kind::Quit:
        // No failure is stored, so unless one came before, the exit code is 0.
        finished = true;
        return false;
    }
    return false;
}
}
