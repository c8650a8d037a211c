#pragma once

#include "engine/app/EventRecorder.h"
#include "engine/audio/AudioRecorder.h"
#include "engine/core/Device.h"
#include "engine/core/Log.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace pq
{
// The build folder: the program, its assets and what the end-to-end tests leave behind.
inline std::filesystem::path BuildFolder()
{
    return std::filesystem::path(PENNAQUIL_BUILD_ASSETS).parent_path();
}

struct HarnessOptions
{
    // The build's assets folder, or a fixture folder of the test.
    std::filesystem::path assetsDir = PENNAQUIL_BUILD_ASSETS;
    uint64_t seed = 1;
    // Loaded at once when set.
    std::string scene;
    // Messages are captured either way; silenced, they stay out of the test's output.
    bool silenceLog = true;
};

// A headless game for tests: a device with no renderer (nothing draws) and the audio recorder,
// a fixed 1/60 s step, a fresh data folder that is removed afterwards, a seeded random source
// and the game's scenes registered. It drives the game as a player would, through Input, and
// reads what a player would notice: nodes, the log, sounds and the game's recorded events.
class GameHarness
{
public:
    static constexpr float frameStep = 1.0f / 60;

    explicit GameHarness(HarnessOptions options = {});
    ~GameHarness();
    GameHarness(const GameHarness&) = delete;
    GameHarness& operator=(const GameHarness&) = delete;

    Device& GetDevice() { return *device; }
    const std::filesystem::path& DataDir() const { return dataDir; }

    void LoadScene(std::string_view name);
    void Step(int frames = 1);
    void RunFor(double seconds);
    // Steps until the condition holds (checked before each step); false when the limit passed.
    bool RunUntil(const std::function<bool()>& done, double limitSeconds);

    // Press on one frame and release on the next at the centre of an active node; false (and
    // logged) when there is no such node.
    bool Tap(const Node* node);
    bool Tap(std::string_view path);
    // Press and release at a point of the canvas.
    void TouchWorld(Vec2 point);
    // Press at `from`, move in a straight line to `to` over `seconds` (a move every frame), then
    // release there: a drag or a swipe.
    void Drag(Vec2 from, Vec2 to, double seconds = 0.3);
    // Touches region i of a flag: the i-th child of its "FlagMapingItems_Group", at that child's
    // "Anchor" child when it has one, else at its centre.
    bool TouchRegion(const Node& flag, size_t regionIndex);
    void Back();

    Node* Find(std::string_view path) const { return device->Find(path); }
    template <class T>
    T* FindComponent(bool includeInactive = false) const
    {
        return device->FindObjectOfType<T>(includeInactive);
    }

    LogCapture& Log() { return *log; }
    AudioRecorder& Sounds();
    // Effects, analytics, ads and links as the game records them.
    EventRecorder& Events() { return device->Get<EventRecorder>(); }
    // TODO: animator triggers, from device.Get<AnimatorLog>() once engine/anim provides it.

private:
    std::filesystem::path dataDir;
    std::unique_ptr<LogCapture> log;
    std::unique_ptr<Device> device;
};
}
