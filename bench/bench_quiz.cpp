#include "engine/core/Device.h"
#include "engine/core/Log.h"
#include "game/data/ColorLibrary.h"
#include "game/scenes/GameScenes.h"
#include "game/stage/Flag.h"
#include "game/stage/FlagFactory.h"
#include "game/stage/PaletteWC.h"
#include "game/stage/RoundMemoryPopup.h"

#include <benchmark/benchmark.h>

#include <vector>

// What a quiz question and a memory round cost to set up with cold flag images (each flag
// decoded afresh, as the device keeps only the last few): the four-answer palette of a
// named-flag question with its four copies (also with its images decoded ahead), and the
// memorise popup with four flags.
namespace
{
using namespace pq;

constexpr float frameSeconds = 1.0f / 60;

struct QuizDevice
{
    Device device{DeviceOptions{.assetsDir = PENNAQUIL_BUILD_ASSETS, .seed = 1}};

    QuizDevice()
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

    // The next flag type in turn, so that no image is still decoded.
    int NextFlag() { return next = (next + 1) % EnumSize<FLAG_TYPE>(); }

    int next = 0;
};

// With `warmed`, the question's flags were decoded ahead, as the mechanics do during the
// next-flag delay.
void NamedFlagQuestion(benchmark::State& state, bool warmed)
{
    QuizDevice game;
    if (!game.HasFlags())
    {
        state.SkipWithError("the build has no compiled flags");
        return;
    }
    for (auto _ : state)
    {
        state.PauseTiming();
        std::vector<int> flags;
        for (int i = 0; i < 4; ++i)
        {
            flags.push_back(game.NextFlag());
            if (warmed)
            {
                game.device.Destroy(&FlagFactory::Create(game.device, flags.back())->GetNode());
            }
        }
        game.device.Step(frameSeconds);
        state.ResumeTiming();
        Node* node = game.device.Instantiate("Palettes/PaletteWC4");
        auto* palette = node->GetComponent<PaletteWC>();
        for (size_t i = 0; i < palette->slots.size(); ++i)
        {
            Flag* copy = FlagFactory::Create(game.device, flags[i % flags.size()], palette->slots[i].Get());
            copy->GetNode().SetAsFirstSibling();
            copy->SetupCorrectColor();
        }
        benchmark::DoNotOptimize(palette);
        state.PauseTiming();
        game.device.Destroy(node);
        game.device.Step(frameSeconds);
        state.ResumeTiming();
    }
}
void BM_NamedFlagQuestionCold(benchmark::State& state)
{
    NamedFlagQuestion(state, false);
}
BENCHMARK(BM_NamedFlagQuestionCold)->Unit(benchmark::kMillisecond);

void BM_NamedFlagQuestionDecodedAhead(benchmark::State& state)
{
    NamedFlagQuestion(state, true);
}
// A fixed count: the decoding ahead is untimed and would otherwise be repeated for long.
BENCHMARK(BM_NamedFlagQuestionDecodedAhead)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_MemorisePopupCold(benchmark::State& state)
{
    QuizDevice game;
    if (!game.HasFlags())
    {
        state.SkipWithError("the build has no compiled flags");
        return;
    }
    for (auto _ : state)
    {
        Node* node = game.device.Instantiate("Popups/RoundMemoryPopup");
        auto* popup = node->GetComponent<RoundMemoryPopup>();
        for (int i = 0; i < 4; ++i)
        {
            Flag* flag = FlagFactory::Create(game.device, game.NextFlag(), popup->flagsGroup.Get());
            flag->SetupCorrectColor();
            flag->DisableAllColliders();
        }
        benchmark::DoNotOptimize(popup);
        state.PauseTiming();
        game.device.Destroy(node);
        game.device.Step(frameSeconds);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_MemorisePopupCold)->Unit(benchmark::kMillisecond);
}
