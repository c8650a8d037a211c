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
// palette and the first pages), one page turn whose new neighbour's flag images are not loaded
// yet, one turn after the carousel rested, when they have been read ahead, and a frame of the
// editor at rest.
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

// Each turn moves onto the next page; the frame after it builds the page beyond, a template whose
// images are read afresh once the flag cache has moved past it.
void BM_PageTurn(benchmark::State& state)
{
    EditorDevice game;
    CustomizeFlagPopup* editor = game.Open();
    if (editor == nullptr || editor->PageCount() < 3)
    {
        state.SkipWithError("the editor did not open");
        return;
    }
    int page = 0;
    for (auto _ : state)
    {
        page = page + 1 < editor->PageCount() - 1 ? page + 1 : 1;
        editor->scrollbar->SetValue(editor->PagePosition(page));
        game.device.Step(frameSeconds);
        game.device.Step(frameSeconds);
    }
}
BENCHMARK(BM_PageTurn)->Unit(benchmark::kMillisecond);

// A turn as a player makes it: the carousel rested a few frames on the page before, time in
// which the editor reads the images of the page beyond the next one ahead.
void BM_PageTurnAfterRest(benchmark::State& state)
{
    EditorDevice game;
    CustomizeFlagPopup* editor = game.Open();
    if (editor == nullptr || editor->PageCount() < 3)
    {
        state.SkipWithError("the editor did not open");
        return;
    }
    int page = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        for (int frame = 0; frame < 4; ++frame)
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
BENCHMARK(BM_PageTurnAfterRest)->Unit(benchmark::kMillisecond);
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
