#pragma once

#include "engine/core/Device.h"
#include "engine/core/DeviceSystem.h"

#include <atomic>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

// Small helpers shared by the engine's unit tests: a fixed frame, a scratch folder and a
// component that writes every hook it receives to a shared trace.
namespace pq::test
{
constexpr float frameSeconds = 1.0f / 60;

inline void Frames(Device& device, int count)
{
    for (int i = 0; i < count; ++i)
    {
        device.Step(frameSeconds);
    }
}

// A fresh folder under the system's temporary folder, removed with everything in it.
class TempFolder
{
public:
    TempFolder()
    {
        static std::atomic<int> counter{0};
        path = std::filesystem::temp_directory_path() /
            ("pq-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
    }
    ~TempFolder()
    {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& Path() const { return path; }
    std::filesystem::path operator/(const std::string& name) const { return path / name; }

private:
    std::filesystem::path path;
};

using Trace = std::vector<std::string>;

// Writes "<label>:<Hook>" for each hook. The label is read when the hook runs, so a builder that
// sets it after AddComponent shows whether OnCreate waited for the wiring.
class HookRecorder : public Component
{
public:
    HookRecorder() = default;
    HookRecorder(Trace& into, std::string name) : trace(&into), label(std::move(name)) {}

    Trace* trace = nullptr;
    std::string label;

    void OnCreate() override { Write("Create"); }
    void OnEnable() override { Write("Enable"); }
    void OnStart() override { Write("Start"); }
    void OnFrame() override { Write("Frame"); }
    void OnDisable() override { Write("Disable"); }
    void OnDestroy() override { Write("Destroy"); }
    void OnAppPause(bool paused) override { Write(paused ? "Pause" : "Resume"); }
    void OnAppFocus(bool focused) override { Write(focused ? "Focus" : "Blur"); }

    void Write(const std::string& what)
    {
        if (trace != nullptr)
        {
            trace->push_back((label.empty() ? "?" : label) + ":" + what);
        }
    }
};

// Marks the system phases of a frame in a trace.
class PhaseRecorder : public DeviceSystem
{
public:
    Trace* trace = nullptr;
    void BeginFrame() override { Write("BeginFrame"); }
    void LayoutPass() override { Write("Layout"); }
    void Draw() override { Write("Draw"); }
    void SceneUnloading() override { Write("SceneUnloading"); }

private:
    void Write(const char* what)
    {
        if (trace != nullptr)
        {
            trace->push_back(what);
        }
    }
};

inline HookRecorder* AddRecorder(Node& node, Trace& trace, std::string label)
{
    return node.AddComponent<HookRecorder>(trace, std::move(label));
}
}
