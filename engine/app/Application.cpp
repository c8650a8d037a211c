#include "engine/app/Application.h"

#include "engine/app/ScriptRunner.h"
#include "engine/app/WindowEvents.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/MixerBackend.h"
#include "engine/core/Device.h"
#include "engine/core/Log.h"
#include "engine/render/SdlRenderer.h"

#include <SDL.h>
#include <algorithm>
#include <chrono>
#include <thread>
#include <utility>

namespace pq
{
namespace
{
constexpr float fixedStep = 1.0f / 60;
// A frame longer than this (a stall, a debugger) advances the clock by this much only.
constexpr double longestFrame = 0.1;
constexpr double timeEpsilon = 1e-7;
// Taken while the program loads, so the first frame's time counts the whole start-up.
const std::chrono::steady_clock::time_point programStart = std::chrono::steady_clock::now();

// Sleeps until the wall clock since the first call reaches the game's clock, so that two games
// run offscreen meet in the same seconds.
void PaceToWallClock(double gameTime)
{
    using Clock = std::chrono::steady_clock;
    static const Clock::time_point start = Clock::now();
    const auto due = start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(gameTime));
    std::this_thread::sleep_until(due);
}

// The commands after a quit never ran, so a run that quits in the middle of its script fails.
int QuitCode(const Device& device, const ScriptRunner* runner)
{
    if (runner != nullptr && !runner->Finished())
    {
        Log::Error("The game quit at ", device.Time(), " s, before the script ended");
        return 1;
    }
    return 0;
}

std::string KnownScenes()
{
    std::string names;
    for (const std::string& name : SceneRegistry::Names())
    {
        names += (names.empty() ? "" : ", ") + name;
    }
    return names.empty() ? "none" : names;
}
}

Application::Application(AppOptions appOptions) : options(std::move(appOptions)) {}

int Application::Run()
{
    std::error_code ec;
    if (!options.dataDir.empty())
    {
        std::filesystem::create_directories(options.dataDir, ec);
        if (ec)
        {
            // Nothing is written anywhere else: this run keeps its progress in memory only.
            Log::Error("Cannot use the data folder ", options.dataDir.string(), " (", ec.message(),
                "); nothing will be saved in this run");
            options.dataDir.clear();
        }
    }
    if (!std::filesystem::is_directory(options.assetsDir, ec))
    {
        Log::Error("No assets folder at ", options.assetsDir.string(), "; shipped content will be missing");
    }

    std::optional<Script> script;
    if (!options.script.empty())
    {
        std::string error;
        script = Script::Load(options.script.string(), error);
        if (!script)
        {
            Log::Error(error);
            return 2;
        }
    }
    if (SceneRegistry::Find(options.scene) == nullptr)
    {
        Log::Error("No scene named \"", options.scene, "\" (known: ", KnownScenes(), ")");
        return 2;
    }

    Device device(DeviceOptions{.dataDir = options.dataDir, .assetsDir = options.assetsDir, .seed = options.seed});
    Device::Use(device);
    device.Set<GameOptions>(std::make_unique<GameOptions>(options.game));
    std::unique_ptr<SdlRenderer> created = SdlRenderer::Create(device, RendererOptions{
        .offscreen = options.offscreen, .width = options.windowWidth, .height = options.windowHeight});
    if (!created)
    {
        return 1;
    }
    SdlRenderer& renderer = device.Set<SdlRenderer>(std::move(created));
    MixerBackend* mixer = nullptr;
    if (!options.offscreen)
    {
        // The device opens after the first frame is on screen; sounds asked for before then wait for it.
        auto backend = std::make_unique<MixerBackend>(MixerBackend::Opening::Later);
        mixer = backend.get();
        device.Set<AudioSystem>(std::make_unique<AudioSystem>(device, std::move(backend)));
    }

    if (options.configureDevice)
    {
        options.configureDevice(device);
    }
    device.LoadSceneImmediately(options.scene);
    std::unique_ptr<ScriptRunner> runner;
    if (script)
    {
        runner = std::make_unique<ScriptRunner>(device, std::move(*script));
    }
    const int code = options.offscreen ? RunOffscreen(device, renderer, runner.get()) : RunWindow(device, renderer, runner.get(), mixer);
    device.Settings().Flush();
    return code;
}

int Application::RunWindow(Device& device, SdlRenderer& renderer, ScriptRunner* runner, MixerBackend* mixer)
{
    WindowEvents events(device, renderer);
    SDL_DisplayMode mode{};
    const int display = std::max(0, SDL_GetWindowDisplayIndex(renderer.Window()));
    const double framePeriod = SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0 ? 1.0 / mode.refresh_rate : fixedStep;
    const double ticksPerSecond = static_cast<double>(SDL_GetPerformanceFrequency());
    Uint64 last = SDL_GetPerformanceCounter();
    bool firstFrame = true;
    while (true)
    {
        events.Pump();
        if (device.QuitRequested())
        {
            return QuitCode(device, runner);
        }
        if (runner != nullptr)
        {
            runner->Update();
            if (runner->Finished())
            {
                return runner->ExitCode();
            }
        }
        const Uint64 now = SDL_GetPerformanceCounter();
        const double elapsed = static_cast<double>(now - last) / ticksPerSecond;
        last = now;
        device.Step(static_cast<float>(std::clamp(elapsed, 0.0, longestFrame)));
        if (std::exchange(firstFrame, false))
        {
            const auto drawn = std::chrono::steady_clock::now() - programStart;
            Log::Info("First frame drawn ", std::chrono::duration_cast<std::chrono::milliseconds>(drawn).count(),
                " ms after start");
            if (mixer != nullptr)
            {
                // The open's tenth of a second is not game time: the clock goes on from here.
                mixer->OpenDevice();
                last = SDL_GetPerformanceCounter();
                continue;
            }
        }
        // Presenting waits for the display when vsync is on; otherwise pace to its rate here.
        const double spent = static_cast<double>(SDL_GetPerformanceCounter() - now) / ticksPerSecond;
        if (spent < framePeriod - 0.002)
        {
            SDL_Delay(static_cast<Uint32>((framePeriod - spent) * 1000));
        }
    }
}

int Application::RunOffscreen(Device& device, SdlRenderer& renderer, ScriptRunner* runner)
{
    bool screenshotPending = !options.screenshot.empty();
    while (true)
    {
        if (runner != nullptr)
        {
            runner->Update();
            if (runner->Failed())
            {
                return runner->ExitCode();
            }
        }
        if (screenshotPending && device.FrameCount() > 0 && device.Time() + timeEpsilon >= options.after)
        {
            if (!renderer.SaveScreenshot(options.screenshot))
            {
                return 1;
            }
            screenshotPending = false;
        }
        const bool scriptDone = runner == nullptr || runner->Finished();
        if (!screenshotPending && scriptDone)
        {
            return 0;
        }
        if (device.QuitRequested())
        {
            if (screenshotPending)
            {
                Log::Error("The game quit at ", device.Time(), " s, before the screenshot at ", options.after, " s");
                return 1;
            }
            return QuitCode(device, runner);
        }
        device.Step(fixedStep);
        if (options.realtime)
        {
            PaceToWallClock(device.Time());
        }
    }
}
}
