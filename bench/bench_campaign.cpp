#include "engine/core/Device.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/render/SdlRenderer.h"
#include "game/data/StageDataManager.h"
#include "game/data/StorageManager.h"
#include "game/scenes/GameScenes.h"
#include "game/scenes/PersistentManagers.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <unistd.h>

// What the stage map costs: building "StageSelectionScene" over a save where every stage has its
// flags (about 1,900 small flags), and one frame of it, drawn offscreen, while the player drags.
namespace pq
{
namespace
{
constexpr float frameSeconds = 1.0f / 60;

class FullMap
{
public:
    FullMap()
    {
        static const bool registered = (RegisterGameScenes(), true);
        (void)registered;
        Log::SetThreshold(LogLevel::Error);
        folder = std::filesystem::temp_directory_path() / ("pennaquil-bench-campaign-" + std::to_string(::getpid()));
        std::filesystem::remove_all(folder);
        device = std::make_unique<Device>(DeviceOptions{.dataDir = folder, .assetsDir = PENNAQUIL_BUILD_ASSETS, .seed = 1});
        Device::Use(*device);
        EnsurePersistentManagers(*device);
        device->Step(frameSeconds);
        StorageManager& store = *StorageManager::Instance();
        const StageDataManager& catalogue = *StageDataManager::Instance();
        for (const auto& [id, record] : catalogue.StagesData())
        {
            const std::vector<FLAG_TYPE> flags = catalogue.GetFlagsAtStage(id);
            const size_t done = flags.size() * 2 / 3;
            flags_ += flags.size();
            store.SaveWorldData("w1", id, 2, static_cast<int>(done), {flags.begin(), flags.begin() + static_cast<long>(done)}, flags);
        }
        // Every prompt of the visit already seen.
        device->Settings().SetInt("colorPointsView", 1);
        device->Settings().SetInt("likeView", 2);
        device->Settings().SetInt("tryShareCount", 1);
        device->Settings().SetInt("Rate", 5);
    }
    ~FullMap()
    {
        device.reset();
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
    void WithRenderer()
    {
        if (device->Find<SdlRenderer>() == nullptr)
        {
            if (auto renderer = SdlRenderer::Create(*device, RendererOptions{.offscreen = true}))
            {
                device->Set<SdlRenderer>(std::move(renderer));
            }
        }
    }

    std::unique_ptr<Device> device;
    size_t flags_ = 0;

private:
    std::filesystem::path folder;
};

void BM_BuildStageMap(benchmark::State& state)
{
    FullMap map;
    for (auto _ : state)
    {
        map.device->LoadSceneImmediately("StageSelectionScene");
        // The frame the map fills its buttons in.
        map.device->Step(frameSeconds);
    }
    state.counters["saved flags"] = static_cast<double>(map.flags_);
}
BENCHMARK(BM_BuildStageMap)->Unit(benchmark::kMillisecond);

// One frame while a finger drags the list up and down: drawn offscreen (1), or without drawing
// (0), which leaves the frame's own work.
void BM_DragStageMapFrame(benchmark::State& state)
{
    FullMap map;
    if (state.range(0) != 0)
    {
        map.WithRenderer();
    }
    map.device->LoadSceneImmediately("StageSelectionScene");
    for (int i = 0; i < 180; ++i)
    {
        map.device->Step(frameSeconds);
    }
    Input& input = map.device->Get<Input>();
    input.InjectPointerDown({540, 1000});
    map.device->Step(frameSeconds);
    float y = 1000;
    float direction = -12;
    for (auto _ : state)
    {
        y += direction;
        if (y < 400 || y > 1600)
        {
            direction = -direction;
        }
        input.InjectPointerMove({540, y});
        map.device->Step(frameSeconds);
    }
    input.InjectPointerUp({540, y});
    map.device->Step(frameSeconds);
}
BENCHMARK(BM_DragStageMapFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// For scale: one drawn frame of the home screen, which holds no list.
void BM_HomeFrame(benchmark::State& state)
{
    FullMap map;
    map.WithRenderer();
    map.device->LoadSceneImmediately("WorldSelectionScene");
    map.device->Step(frameSeconds);
    for (auto _ : state)
    {
        map.device->Step(frameSeconds);
    }
}
BENCHMARK(BM_HomeFrame)->Unit(benchmark::kMillisecond);
}
}
