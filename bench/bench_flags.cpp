#include "engine/core/Device.h"
#include "engine/core/Log.h"
#include "engine/physics/Physics2D.h"
#include "engine/ui/UiImage.h"
#include "game/data/ColorLibrary.h"
#include "game/data/EnumNames.h"
#include "game/scenes/GameScenes.h"
#include "game/stage/Flag.h"
#include "game/stage/FlagFactory.h"
#include "game/stage/MiniFlagManager.h"

#include <benchmark/benchmark.h>

// What flags cost: building a flag template from the compiled flags (again, and with its images
// decoded afresh), the probe of a touch on a flag, and loading every mini flag at start.
namespace
{
using namespace pq;

constexpr float frameSeconds = 1.0f / 60;

// A device on the build's assets with the game's templates and a colour library.
struct FlagDevice
{
    Device device{DeviceOptions{.assetsDir = PENNAQUIL_BUILD_ASSETS, .seed = 1}};

    FlagDevice()
    {
        static const bool registered = (RegisterGameScenes(), true);
        (void)registered;
        Log::SetThreshold(LogLevel::Error);
        Device::Use(device);
        device.BeginCreationBatch();
        device.CreateNode("ColorLibrary")->AddComponent<ColorLibrary>();
        device.EndCreationBatch();
    }

    bool HasFlags() { return device.GetResources().Exists("Flags/Italy/flag"); }
};

// The same flag again: its compiled data and images are kept from the first build.
void BM_BuildFlagTemplate(benchmark::State& state)
{
    FlagDevice game;
    if (!game.HasFlags())
    {
        state.SkipWithError("the build has no compiled flags");
        return;
    }
    const auto type = static_cast<FLAG_TYPE>(state.range(0));
    for (auto _ : state)
    {
        Flag* flag = FlagFactory::Create(game.device, type);
        benchmark::DoNotOptimize(flag);
        state.PauseTiming();
        game.device.Destroy(&flag->GetNode());
        game.device.Step(frameSeconds);
        state.ResumeTiming();
    }
    state.SetLabel(std::string(EnumName(type)));
}
BENCHMARK(BM_BuildFlagTemplate)
    ->Arg(static_cast<int>(FLAG_TYPE::Italy))
    ->Arg(static_cast<int>(FLAG_TYPE::UnitedStates))
    ->Arg(static_cast<int>(FLAG_TYPE::SouthAfrica))
    ->Unit(benchmark::kMicrosecond);

// Every flag in turn, more than the device keeps decoded: each build reads and decodes its masks.
void BM_BuildFlagTemplateCold(benchmark::State& state)
{
    FlagDevice game;
    if (!game.HasFlags())
    {
        state.SkipWithError("the build has no compiled flags");
        return;
    }
    int type = 0;
    double maskBytes = 0;
    for (auto _ : state)
    {
        Flag* flag = FlagFactory::Create(game.device, type);
        benchmark::DoNotOptimize(flag);
        type = (type + 1) % EnumSize<FLAG_TYPE>();
        state.PauseTiming();
        for (const ColorMapping& region : flag->ColorMap())
        {
            maskBytes += region.image ? static_cast<double>(region.image->sprite->Pixels().size()) : 0;
        }
        game.device.Destroy(&flag->GetNode());
        game.device.Step(frameSeconds);
        state.ResumeTiming();
    }
    // The decoded mask pixels a flag holds, on average.
    state.counters["maskMB"] = benchmark::Counter(maskBytes / 1e6, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_BuildFlagTemplateCold)->Unit(benchmark::kMillisecond);

// A touch at each region's anchor of a flag on screen, as the painting mechanics probe it.
void BM_ProbeTouchOnFlag(benchmark::State& state)
{
    FlagDevice game;
    if (!game.HasFlags())
    {
        state.SkipWithError("the build has no compiled flags");
        return;
    }
    const auto type = static_cast<FLAG_TYPE>(state.range(0));
    Flag* flag = FlagFactory::Create(game.device, type);
    std::vector<Vec2> points;
    for (const ColorMapping& region : flag->ColorMap())
    {
        points.push_back(region.target3d->WorldPosition());
    }
    size_t next = 0;
    for (auto _ : state)
    {
        Collider2D* hit = Physics2D::Probe(game.device, points[next]);
        benchmark::DoNotOptimize(hit);
        next = (next + 1) % points.size();
    }
    state.SetLabel(std::string(EnumName(type)) + ", " + std::to_string(points.size()) + " regions");
}
BENCHMARK(BM_ProbeTouchOnFlag)
    ->Arg(static_cast<int>(FLAG_TYPE::Italy))
    ->Arg(static_cast<int>(FLAG_TYPE::SouthAfrica))
    ->Unit(benchmark::kNanosecond);

// The mini flag manager of the first scene loading both folders of 229 pictures.
void BM_LoadAllMiniFlags(benchmark::State& state)
{
    size_t pictures = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        auto game = std::make_unique<FlagDevice>();
        state.ResumeTiming();
        game->device.BeginCreationBatch();
        auto* manager = game->device.CreateNode("MiniFlagManager")->AddComponent<MiniFlagManager>();
        game->device.EndCreationBatch();
        pictures = manager->ColorCount() + manager->GreyCount();
        state.PauseTiming();
        game.reset();
        state.ResumeTiming();
    }
    state.SetLabel(std::to_string(pictures) + " pictures");
}
BENCHMARK(BM_LoadAllMiniFlags)->Unit(benchmark::kMillisecond);
}
