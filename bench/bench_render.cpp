#include "engine/app/CommandLine.h"
#include "engine/core/Device.h"
#include "engine/core/Log.h"
#include "engine/render/SdlRenderer.h"
#include "game/scenes/GameScenes.h"
#include "platform/PlatformServices.h"

#include <SDL.h>
#include <benchmark/benchmark.h>
#include <filesystem>
#include <unistd.h>

// What drawing costs: a stage frame drawn in software at the full 1080x1920 (unchanged, and with
// a region being painted), a still stage frame in a window (nothing changed, so nothing is
// drawn), and the first drawn frame of the game from a fresh device.
namespace
{
using namespace pq;

constexpr float frameSeconds = 1.0f / 60;

// A running game on the build's assets and a fresh data folder, in the given scene.
struct GameDevice
{
    std::filesystem::path data = std::filesystem::temp_directory_path() / ("pq-bench-render-" + std::to_string(::getpid()));
    Device device{DeviceOptions{.dataDir = data, .assetsDir = PENNAQUIL_BUILD_ASSETS, .seed = 1}};
    SdlRenderer* renderer = nullptr;

    GameDevice(const std::string& scene, std::string stage, RendererOptions options)
    {
        static const bool registered = (RegisterGameScenes(), true);
        (void)registered;
        Log::SetThreshold(LogLevel::Error);
        Device::Use(device);
        auto game = std::make_unique<GameOptions>();
        if (!stage.empty())
        {
            game->values["stage"] = std::move(stage);
        }
        device.Set<GameOptions>(std::move(game));
        if (auto created = SdlRenderer::Create(device, options))
        {
            renderer = &device.Set<SdlRenderer>(std::move(created));
        }
        platform::InstallLocalServices(device);
        device.LoadSceneImmediately(scene);
    }
    ~GameDevice()
    {
        std::error_code ec;
        std::filesystem::remove_all(data, ec);
    }
    void Run(double seconds)
    {
        for (double t = 0; t < seconds; t += frameSeconds)
        {
            device.Step(frameSeconds);
        }
    }
};

// The stage's draw list two seconds in; false, with the benchmark skipped, without a renderer.
bool StageList(GameDevice& game, benchmark::State& state, DrawList& list)
{
    if (game.renderer == nullptr)
    {
        state.SkipWithError("no offscreen renderer");
        return false;
    }
    game.Run(2);
    CollectSceneDrawList(game.device, list);
    return true;
}

// A stage frame drawn again and again in software at the full 1080x1920: with scaled, tinted
// copies kept and hidden quads skipped (1), or each image scaled and tinted in every frame (0),
// as before those existed.
void SoftwareStageFrameAtFullSize(benchmark::State& state)
{
    const bool spared = state.range(0) != 0;
    GameDevice game("StageScene", "w1s20",
        RendererOptions{.offscreen = true, .width = 1080, .height = 1920, .keepScaledImages = spared, .skipHiddenQuads = spared});
    DrawList list;
    if (!StageList(game, state, list))
    {
        return;
    }
    for (auto _ : state)
    {
        game.renderer->Render(list);
    }
    state.SetLabel(spared ? "copies kept" : "scaled every frame, as before");
    state.counters["commands"] = static_cast<double>(list.commands.size());
    state.counters["copies"] = static_cast<double>(game.renderer->ScaledImageCount());
    state.counters["copiesMiB"] = static_cast<double>(game.renderer->ScaledImageBytes()) / (1024.0 * 1024.0);
}
BENCHMARK(SoftwareStageFrameAtFullSize)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The frame of a tap that paints: the largest flag region takes a new colour in every frame, so
// it is drawn scaled and tinted while the rest of the stage comes from kept copies.
void SoftwareStageFrameWithARegionPainted(benchmark::State& state)
{
    GameDevice game("StageScene", "w1s20", RendererOptions{.offscreen = true, .width = 1080, .height = 1920});
    DrawList list;
    if (!StageList(game, state, list))
    {
        return;
    }
    DrawCommand* region = nullptr;
    for (DrawCommand& command : list.commands)
    {
        const bool tinted = command.color.r != 255 || command.color.g != 255 || command.color.b != 255;
        if (command.image && tinted && (region == nullptr || command.local.w * command.local.h > region->local.w * region->local.h))
        {
            region = &command;
        }
    }
    if (region == nullptr)
    {
        state.SkipWithError("no tinted image on the stage");
        return;
    }
    game.renderer->Render(list);
    uint8_t tint = 0;
    for (auto _ : state)
    {
        region->color.r = ++tint;
        game.renderer->Render(list);
    }
}
BENCHMARK(SoftwareStageFrameWithARegionPainted)->Unit(benchmark::kMillisecond);

// A window on SDL's offscreen display with the software back end: a still stage screen costs
// the frame's game work and the comparison of its draw list, and no drawing.
void StillStageFrameInAWindow(benchmark::State& state)
{
    const bool redrawEveryFrame = state.range(0) != 0;
    ::setenv("SDL_VIDEODRIVER", "offscreen", 0);
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    GameDevice game("StageScene", "w1s20", RendererOptions{.vsync = false});
    if (game.renderer == nullptr)
    {
        state.SkipWithError("no window");
        return;
    }
    game.Run(3);
    const uint64_t drawnBefore = game.renderer->FramesDrawn();
    for (auto _ : state)
    {
        if (redrawEveryFrame)
        {
            game.renderer->ForceRedraw();
        }
        game.device.Step(frameSeconds);
    }
    state.SetLabel(redrawEveryFrame ? "every frame drawn, as before" : "drawn when changed");
    state.counters["framesDrawn"] = static_cast<double>(game.renderer->FramesDrawn() - drawnBefore);
    state.counters["coreAt60fps%"] = benchmark::Counter(1.0 / 6000, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(StillStageFrameInAWindow)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// A stage screen shown again after no frame showed it for longer than textures are kept (a
// screen left and come back to): every texture is made again, the flag's masks read again from
// their files (1), against the same frame with its textures kept (0).
void StageFrameShownAgainAfterItsTexturesWent(benchmark::State& state)
{
    const bool let = state.range(0) != 0;
    GameDevice game("StageScene", "w1s20", RendererOptions{.offscreen = true});
    DrawList list;
    if (!StageList(game, state, list))
    {
        return;
    }
    game.renderer->Render(list);
    size_t made = 0;
    for (auto _ : state)
    {
        if (let)
        {
            state.PauseTiming();
            game.renderer->Render(DrawList{});
            game.Run(SdlRenderer::idleTextureSeconds + 1.1);
            state.ResumeTiming();
        }
        game.renderer->Render(list);
        made = game.renderer->CachedTextureCount();
    }
    state.SetLabel(let ? "textures made again" : "textures kept");
    state.counters["textures"] = static_cast<double>(made);
    state.counters["textureMiB"] = static_cast<double>(game.renderer->CachedTextureBytes()) / (1024.0 * 1024.0);
}
BENCHMARK(StageFrameShownAgainAfterItsTexturesWent)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// From nothing to the first drawn frame of the game's first scene, in software at the window's
// default size.
void FirstDrawnFrame(benchmark::State& state)
{
    for (auto _ : state)
    {
        GameDevice game("Boot", "", RendererOptions{.offscreen = true});
        if (game.renderer == nullptr)
        {
            state.SkipWithError("no offscreen renderer");
            return;
        }
        game.device.Step(frameSeconds);
        benchmark::DoNotOptimize(game.renderer->Capture());
    }
}
BENCHMARK(FirstDrawnFrame)->Unit(benchmark::kMillisecond)->Iterations(5);
}
