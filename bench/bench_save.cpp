/*
 * Times loading a full save through DataDAO and storing one stage result through StorageManager.
 * Both benchmarks first build a FullSave, which creates a device on a temporary folder, fills it
 * through StorageManager::Instance() and deletes the folder at the end. The device must come
 * first, because creating it also creates the StorageManager component.
 */
#include "engine/core/Device.h"
#include "engine/core/Log.h"
#include "game/data/DataDAO.h"
#include "game/data/StorageManager.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <random>
#include <unistd.h>

namespace pq
{
namespace
{
constexpr int stageCount = 160;

// A save folder holding a main file with 160 stages of progress and every flag collected.
class FullSave
{
public:
    FullSave()
    {
        folder = std::filesystem::temp_directory_path() / ("pennaquil-bench-save-" + std::to_string(::getpid()));
        // Clears what an earlier process with the same id may have left.
        std::filesystem::remove_all(folder);
        device = MakeDevice();
        StorageManager& store = *StorageManager::Instance();
        std::vector<FLAG_TYPE> all;
        for (int i = 0; i < EnumSize<FLAG_TYPE>(); ++i)
        {
            all.push_back(static_cast<FLAG_TYPE>(i));
        }
        store.PrepareAdquiredFlagsForSave(all);
        for (int stage = 1; stage <= stageCount; ++stage)
        {
            std::vector<FLAG_TYPE> shown;
            for (int k = 0; k < 7; ++k)
            {
                // Seven consecutive flags, wrapping at the end of the enum: stage 3 starts from
                // 21. The first five also count as completed.
                shown.push_back(static_cast<FLAG_TYPE>((stage * 7 + k) % EnumSize<FLAG_TYPE>()));
            }
            const std::vector<FLAG_TYPE> completed(shown.begin(), shown.begin() + 5);
            store.SaveWorldData("w1", "w1s" + std::to_string(stage), 1 + stage % 3, 5, completed, shown);
        }
    }
    ~FullSave()
    {
        // The device goes first, so that nothing it does while closing can write into a folder
        // already removed.
        device.reset();
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }

    std::unique_ptr<Device> MakeDevice() const
    {
        auto created = std::make_unique<Device>(DeviceOptions{.dataDir = folder, .assetsDir = PENNAQUIL_BUILD_ASSETS, .seed = 1});
        Device::Use(*created);
        created->BeginCreationBatch();
        created->CreateNode("StorageManager")->AddComponent<StorageManager>();
        created->EndCreationBatch();
        return created;
    }

    std::filesystem::path folder;
    std::unique_ptr<Device> device;
};

void LoadMainSave(benchmark::State& state)
{
    FullSave save;
    const SaveStoreConfig config;
    for (auto _ : state)
    {
        // A new DAO and empty tables in every pass, so nothing loaded earlier is reused.
        DataDAO dao(save.folder / "dat", config);
        SaveDataDO meta;
        WorldTable worlds;
        FlagTable flags;
        ItemStorageDO items;
        dao.LoadData(meta, worlds, flags, items);
        // Keeps a partial load from being reported as a fast one.
        if (flags.Size() != static_cast<size_t>(EnumSize<FLAG_TYPE>()) || worlds.Find("w1")->Size() != stageCount)
        {
            state.SkipWithError("the save did not load whole");
        }
        benchmark::DoNotOptimize(worlds);
    }
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(save.folder / "dat" / "dat.json"));
}
BENCHMARK(LoadMainSave)->Unit(benchmark::kMillisecond);

void SaveWorldDataOnce(benchmark::State& state)
{
    FullSave save;
    StorageManager& store = *StorageManager::Instance();
    // Stage 80 was filled with 3 (1 + 80 % 3) and a score of 5, so the first pass stores 6 and
    // every later pass a new score.
    int score = 5;
    for (auto _ : state)
    {
        store.SetSavingGame(true);
        store.SaveWorldData("w1", "w1s80", 3, ++score, {FLAG_TYPE::Spain, FLAG_TYPE::France}, {FLAG_TYPE::Italy});
    }
}
BENCHMARK(SaveWorldDataOnce)->Unit(benchmark::kMillisecond);
}
}
