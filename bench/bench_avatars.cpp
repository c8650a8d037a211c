#include "engine/core/Device.h"
#include "engine/core/Log.h"
#include "engine/ui/Scrollbar.h"
#include "game/campaign/CustomizeFlagPopup.h"
#include "game/scenes/GameScenes.h"
#include "platform/PlatformServices.h"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <unistd.h>
#include <string>

// What the avatar editor costs: opening "CustomFlagScene" (building its 187 page slots, the
// palette and the first pages), one page turn with and without the images read ahead, and a
// frame of the editor at rest.
namespace
{
using namespace pq;

constexpr float frameSeconds = 1.0f / 60;

struct EditorDevice
{
    std::filesystem::path dataDir = std::filesystem::temp_directory_path() / ("pennaquil-bench-avatars-" + std::to_string(::getpid()));
    Device device{DeviceOptions{.dataDir = dataDir, .assetsDir = PENNAQUIL_BUILD_ASSETS, .seed = 1}};

    EditorDevice()
    {
        static const bool registered = (RegisterGameScenes(), true);
        (void)registered;
        Log::SetThreshold(LogLevel::Error);
        Device::Use(device);
        platform::InstallFakeServices(device);
    }
    ~EditorDevice() { std::filesystem::remove_all(dataDir); }

    // The editor, or null (and the benchmark skipped) when it did not open.
    CustomizeFlagPopup* OpenOrSkip(benchmark::State& state)
    {
        CustomizeFlagPopup* editor = Open();
        if (editor == nullptr || editor->PageCount() < 3)
        {
            state.SkipWithError("the editor did not open");
            return nullptr;
        }
        return editor;
    }

    CustomizeFlagPopup* Open()
    {
        device.LoadScene("CustomFlagScene");
        device.Step(frameSeconds);
        device.Step(frameSeconds);
        return device.FindObjectOfType<CustomizeFlagPopup>();
    }
};

void BM_OpenEditor(benchmark::State& state)
{
    EditorDevice game;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(game.Open());
    }
}
BENCHMARK(BM_OpenEditor)->Unit(benchmark::kMillisecond);

// Each turn moves onto the next page; the frame after it builds the page beyond. With no rest
// between turns (argument 0) that page's images are read afresh, as the flag cache has moved past
// them; after a rest of a few frames on the page before (argument 4), as a player turns, the
// editor has read them ahead.
void BM_PageTurn(benchmark::State& state)
{
    EditorDevice game;
    CustomizeFlagPopup* editor = game.OpenOrSkip(state);
    if (editor == nullptr)
    {
        return;
    }
    const auto restFrames = state.range(0);
    int page = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        for (int64_t frame = 0; frame < restFrames; ++frame)
        {
            game.device.Step(frameSeconds);
        }
        page = page + 1 < editor->PageCount() - 1 ? page + 1 : 1;
        state.ResumeTiming();
        editor->scrollbar->SetValue(editor->PagePosition(page));
        game.device.Step(frameSeconds);
        game.device.Step(frameSeconds);
    }
}
BENCHMARK(BM_PageTurn)->Arg(0)->Arg(4)->Unit(benchmark::kMillisecond);
}
namespace
{
// The per-frame loop over every page slot, with nothing to build or snap.
void BM_EditorIdleFrame(benchmark::State& state)
{
    EditorDevice game;
    game.Open();
    for (auto _ : state)
    {
        game.device.Step(frameSeconds);
    }
}
BENCHMARK(BM_EditorIdleFrame)->Unit(benchmark::kMillisecond);
}
