/*
 * Builds a Device with fake platform services and drives it frame by frame for tests. Input goes
 * in through Input's Inject calls, and it is Step() that lets the game react, so each gesture here
 * injects an event and then steps. Taps and region touches find a point on a node and end in
 * TouchWorld(). Time moves only through Step(), which makes the waits count game time, not real
 * time.
 */
#include "tests/support/GameHarness.h"

#include "engine/audio/AudioSystem.h"
#include "engine/input/Input.h"
#include "game/scenes/GameScenes.h"
#include "platform/PlatformServices.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <mutex>
#include <unistd.h>

namespace pq
{
namespace
{
std::filesystem::path MakeTempFolder()
{
    // mkdtemp writes the final name over the X's, so it needs a string of its own to change. An
    // empty path reports failure.
    std::string pattern = (std::filesystem::temp_directory_path() / "pennaquil-test-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr)
    {
        return {};
    }
    return pattern;
}
}

GameHarness::GameHarness(HarnessOptions options) : dataDir(MakeTempFolder()), log(std::make_unique<LogCapture>())
{
    static std::once_flag registered;
    // Once per process, however many harnesses the tests build.
    std::call_once(registered, [] { RegisterGameScenes(); });
    log->Silence(options.silenceLog);
    if (dataDir.empty())
    {
        Log::Error("Cannot make a temporary data folder; the test keeps its saves in memory");
    }
    device = std::make_unique<Device>(DeviceOptions{.dataDir = dataDir, .assetsDir = options.assetsDir, .seed = options.seed});
    Device::Use(*device);
    device->Set<AudioSystem>(std::make_unique<AudioSystem>(*device));
    platform::InstallFakeServices(*device);
    // The scene comes last, so that audio and the fake services are in place when it loads.
    if (!options.scene.empty())
    {
        LoadScene(options.scene);
    }
}

GameHarness::~GameHarness()
{
    // The device goes first, so that nothing it owns still uses the folder while it is removed.
    device.reset();
    if (!dataDir.empty())
    {
        std::error_code ec;
        // The error_code form does not throw on a file system error, which in a destructor would
        // end the program.
        std::filesystem::remove_all(dataDir, ec);
    }
}

void GameHarness::LoadScene(std::string_view name)
{
    device->LoadSceneImmediately(name);
}

void GameHarness::Step(int frames)
{
    for (int i = 0; i < frames; ++i)
    {
        device->Step(frameStep);
    }
}

void GameHarness::RunFor(double seconds)
{
    // Rounds because frameStep is a float slightly above 1/60: 0.3 s comes to 17.999999 frames,
    // which truncation would make 17 instead of 18.
    Step(static_cast<int>(std::lround(seconds / frameStep)));
}

bool GameHarness::RunUntil(const std::function<bool()>& done, double limitSeconds)
{
    const double end = device->Time() + limitSeconds;
    while (!done())
    {
        // The small margin keeps rounding in the summed time from adding one more frame at the
        // limit.
        if (device->Time() + 1e-7 >= end)
        {
            return false;
        }
        Step();
    }
    return true;
}

void GameHarness::TouchWorld(Vec2 point)
{
    Input& input = device->Get<Input>();
    input.InjectPointerDown(point);
    Step();
    input.InjectPointerUp(point);
    Step();
}

void GameHarness::Drag(Vec2 from, Vec2 to, double seconds)
{
    Input& input = device->Get<Input>();
    input.InjectPointerDown(from);
    Step();
    // At least one move, even for zero seconds. The default 0.3 s gives 18 moves, the first 1/18
    // of the way and the last exactly at the target.
    const int frames = std::max(1, static_cast<int>(std::ceil(seconds / frameStep)));
    for (int frame = 1; frame <= frames; ++frame)
    {
        const float t = static_cast<float>(frame) / static_cast<float>(frames);
        input.InjectPointerMove(from + (to - from) * t);
        Step();
    }
    input.InjectPointerUp(to);
    Step();
}

bool GameHarness::Tap(const Node* node)
{
    // A node queued for destruction can still be reached by pointer, so it is refused as well.
    if (node == nullptr || !node->ActiveInHierarchy() || node->DestroyQueued())
    {
        Log::Warning("Tap: no active node", node != nullptr ? " \"" + node->Name() + "\"" : std::string());
        return false;
    }
    TouchWorld(node->WorldRect().Center());
    return true;
}

bool GameHarness::Tap(std::string_view path)
{
    const Node* node = device->Find(path);
    if (node == nullptr)
    {
        Log::Warning("Tap: no active node at \"", path, "\"");
        return false;
    }
    return Tap(node);
}

bool GameHarness::TouchRegion(const Node& flag, size_t regionIndex)
{
    const Node* group = flag.Child("FlagMapingItems_Group");
    if (group == nullptr || regionIndex >= group->ChildCount())
    {
        Log::Warning("TouchRegion: flag \"", flag.Name(), "\" has no region ", regionIndex);
        return false;
    }
    const Node* region = group->GetChild(regionIndex);
    const Node* anchor = region->Child("Anchor");
    TouchWorld(anchor != nullptr ? anchor->WorldPosition() : region->WorldRect().Center());
    return true;
}

void GameHarness::Back()
{
    device->Get<Input>().InjectBack();
    Step();
}

AudioRecorder& GameHarness::Sounds()
{
    AudioSystem& audio = device->Get<AudioSystem>();
    if (AudioRecorder* recorder = audio.Recorder())
    {
        return *recorder;
    }
    // A test replaced the back end; start recording again from here.
    return *device->Set<AudioSystem>(std::make_unique<AudioSystem>(*device)).Recorder();
}
}
