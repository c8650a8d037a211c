/*
 * Times PrepareNextFlag on a four-flag stage that exists only as text in the device's resources.
 * The fixture sets up the device and its services, adds that stage, loads the stage scene and
 * steps it a few frames. The benchmark then works on the scene's own mechanic: with the clock
 * paused it destroys the last panel and palette and writes the next four flags into the mechanic's
 * list.
 */
#include "engine/app/CommandLine.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Device.h"
#include "engine/core/Log.h"
#include "engine/json/JsonRecord.h"
#include "game/data/EnumNames.h"
#include "game/data/StageDO.h"
#include "game/mechanics/DynamicMultiFlags.h"
#include "game/scenes/GameScenes.h"
#include "game/stage/Palette.h"
#include "game/stage/StageManager.h"
#include "platform/PlatformServices.h"

#include <benchmark/benchmark.h>

#include <filesystem>

// What the several-flags mechanic costs when a round begins: its four-flag panel built from
// flag images read afresh (the flags cycle through all 229, past what the device keeps decoded)
// and the palette of the panel's colours.
namespace
{
using namespace pq;

constexpr float frameSeconds = 1.0f / 60;

struct PanelStage
{
    // Must stay declared before the device, whose initialiser reads it.
    std::filesystem::path dataDir = std::filesystem::temp_directory_path() / "pennaquil-bench-paint";
    Device device{DeviceOptions{.dataDir = dataDir, .assetsDir = PENNAQUIL_BUILD_ASSETS, .seed = 1}};

    PanelStage()
    {
        // The benchmark library may call a benchmark function several times to settle its
        // iteration count, with a new fixture each time. The static keeps the registration to once
        // per process.
        static const bool registered = (RegisterGameScenes(), true);
        (void)registered;
        Log::SetThreshold(LogLevel::Error);
        Device::Use(device);
        device.Set<AudioSystem>(std::make_unique<AudioSystem>(device));
        platform::InstallFakeServices(device);
        StageDO stage;
        stage.id = "bench1";
        stage.number = 40;
        stage.levelType = LEVELTYPE::MultiFlags;
        stage.flagsRounds = {RoundDO{"Round 1", {FLAG_TYPE::Italy, FLAG_TYPE::France, FLAG_TYPE::Germany, FLAG_TYPE::Poland}}};
        stage.loseCondition = {LOSECONDITION::None, 0};
        // The last part of this path is the id that the stage option below selects. Both are in
        // place before the scene loads.
        device.GetResources().AddText("Levels/w1/bench1", json::ToText(stage));
        GameOptions options;
        options.values["stage"] = "bench1";
        device.Set<GameOptions>(std::make_unique<GameOptions>(options));
        device.LoadSceneImmediately("StageScene");
        for (int i = 0; i < 3; ++i)
        {
            device.Step(frameSeconds);
        }
    }

    ~PanelStage()
    {
        std::error_code ec;
        std::filesystem::remove_all(dataDir, ec);
    }

    DynamicMultiFlags* Mechanic()
    {
        const StageManager* manager = device.FindObjectOfType<StageManager>();
        // Null when the stage runs another mechanic or none, as the cast of a null pointer is null
        // too.
        return manager != nullptr ? dynamic_cast<DynamicMultiFlags*>(manager->StageDynamic()) : nullptr;
    }
};

void BM_BuildFourFlagPanelFromFreshImages(benchmark::State& state)
{
    PanelStage game;
    DynamicMultiFlags* mechanic = game.Mechanic();
    if (mechanic == nullptr || mechanic->currentsFlags.empty())
    {
        state.SkipWithError("the stage scene has no several-flags mechanic or no compiled flags");
        return;
    }
    int next = 0;
    size_t colors = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        if (MultiFlagUI* panel = mechanic->multiFlagUI.Get())
        {
            game.device.Destroy(&panel->GetNode());
        }
        if (Palette* palette = mechanic->CurrentPalette())
        {
            game.device.Destroy(&palette->GetNode());
        }
        // This frame runs while the clock is paused, so work that follows from the two destroys
        // stays out of the timing.
        game.device.Step(frameSeconds);
        std::vector<FLAG_TYPE>& round = mechanic->FlagsLeft();
        round.clear();
        for (int i = 0; i < 4; ++i)
        {
            round.push_back(static_cast<FLAG_TYPE>(next));
            // Wraps past the last flag: with 229 flags, round 58 gets 228, 0, 1 and 2.
            next = (next + 1) % EnumSize<FLAG_TYPE>();
        }
        state.ResumeTiming();
        mechanic->PrepareNextFlag();
        colors = mechanic->paletteColors.size();
        benchmark::DoNotOptimize(colors);
    }
    state.SetLabel("last palette " + std::to_string(colors) + " colours");
}
BENCHMARK(BM_BuildFourFlagPanelFromFreshImages)->Unit(benchmark::kMillisecond);
}
