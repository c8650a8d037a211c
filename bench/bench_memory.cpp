#include "engine/app/CommandLine.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/MixerBackend.h"
#include "engine/core/Device.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/render/SdlRenderer.h"
#include "engine/ui/UiImage.h"
#include "game/scenes/GameScenes.h"
#include "game/stage/Dynamic.h"
#include "game/stage/Flag.h"
#include "game/stage/Palette.h"
#include "game/stage/StageManager.h"
#include "platform/PlatformServices.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// Resident memory of the game as the program runs it in a window: at Boot, and after five
// lost-colour stages played to their win. Each figure comes from a fresh process, so the
// drawing path of one run (the GL driver's libraries, say) does not weigh on the other.
namespace
{
using namespace pq;

constexpr float frameSeconds = 1.0f / 60;
constexpr const char* stages[] = {"w1s5", "w1s9", "w1s15", "w1s20", "w1s29"};

enum class Drawing
{
    Software,
    Gl,
};

struct Resident
{
    double totalMb = 0;
    double anonMb = 0;
};

struct Figures
{
    Resident boot;
    Resident afterPlays;
    // What the renderer's textures hold after the plays.
    double textureMb = 0;
    int stagesWon = 0;
};

Resident ReadResident()
{
    Resident resident;
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key)
    {
        double kb = 0;
        if (key == "VmRSS:" && status >> kb)
        {
            resident.totalMb = kb / 1024;
        }
        else if (key == "RssAnon:" && status >> kb)
        {
            resident.anonMb = kb / 1024;
        }
        status.ignore(1 << 10, '\n');
    }
    return resident;
}

// GL drivers draw behind the program's back: frames sent faster than the display's rate pile up
// in the driver (over a gigabyte on a software GL in five stages), which the program's own pacing
// never lets happen. So GL frames keep to the wall clock, as in the program; software frames are
// drawn when sent, and run as fast as they can.
struct Pacing
{
    bool toWallClock = false;
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    uint64_t frames = 0;
};
Pacing pacing;

void Frame(Device& device)
{
    device.Step(frameSeconds);
    ++pacing.frames;
    if (pacing.toWallClock)
    {
        std::this_thread::sleep_until(pacing.start + std::chrono::microseconds(pacing.frames * 1'000'000 / 60));
    }
}

void RunFor(Device& device, double seconds)
{
    for (double t = 0; t < seconds; t += frameSeconds)
    {
        Frame(device);
    }
}

void Tap(Device& device, Vec2 at)
{
    Input& input = device.Get<Input>();
    input.InjectPointerDown(at);
    Frame(device);
    input.InjectPointerUp(at);
    Frame(device);
}

Dynamic* Mechanic(Device& device)
{
    auto* manager = device.FindObjectOfType<StageManager>();
    return manager != nullptr ? manager->StageDynamic() : nullptr;
}

// Picks the lost colour and touches the lost region, flag after flag, until the win shows.
bool PlayToWin(Device& device, const std::string& stage)
{
    device.Set<GameOptions>(std::make_unique<GameOptions>(GameOptions{.values = {{"stage", stage}}}));
    device.LoadSceneImmediately("StageScene");
    for (double waited = 0; waited < 180; waited += frameSeconds)
    {
        if (device.Find("WinPopup(Clone)") != nullptr)
        {
            RunFor(device, 1.5);
            return true;
        }
        Dynamic* mechanic = Mechanic(device);
        Flag* flag = mechanic != nullptr ? mechanic->CurrentFlag() : nullptr;
        Palette* palette = mechanic != nullptr ? mechanic->CurrentPalette() : nullptr;
        const UiImage* lostRegion = flag != nullptr ? flag->losedColorImage.Get() : nullptr;
        if (palette == nullptr || palette->Destroying() || lostRegion == nullptr || !flag->GetLosedColor())
        {
            Frame(device);
            continue;
        }
        for (size_t i = 0; i < palette->colorButtons.size(); ++i)
        {
            const UiImage* button = palette->ButtonImageAt(i);
            if (button != nullptr && button->color == *flag->GetLosedColor() && palette->colorButtons[i].Get() != nullptr)
            {
                Tap(device, palette->colorButtons[i]->WorldRect().Center());
                break;
            }
        }
        const Node* anchor = lostRegion->GetNode().Child("Anchor");
        Tap(device, anchor != nullptr ? anchor->WorldPosition() : lostRegion->GetNode().WorldRect().Center());
        RunFor(device, 1.6);
        waited += 1.6;
    }
    return false;
}

// The program's set-up: a window with its renderer, audio, the Boot scene.
Figures Measure(Drawing drawing)
{
    setenv("SDL_VIDEODRIVER", drawing == Drawing::Software ? "dummy" : "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    pacing = Pacing{.toWallClock = drawing == Drawing::Gl};
    Log::SetThreshold(LogLevel::Error);
    RegisterGameScenes();
    const std::filesystem::path data = std::filesystem::temp_directory_path() / ("bench-memory-" + std::to_string(getpid()));
    std::filesystem::remove_all(data);
    Figures figures;
    {
        Device device(DeviceOptions{.dataDir = data, .assetsDir = PENNAQUIL_BUILD_ASSETS, .seed = 11});
        Device::Use(device);
        device.Set<GameOptions>(std::make_unique<GameOptions>());
        std::unique_ptr<SdlRenderer> renderer = SdlRenderer::Create(device, RendererOptions{.width = 540, .height = 960, .vsync = false});
        if (!renderer)
        {
            return figures;
        }
        device.Set<SdlRenderer>(std::move(renderer));
        device.Set<AudioSystem>(std::make_unique<AudioSystem>(device, std::make_unique<MixerBackend>()));
        platform::InstallLocalServices(device);
        device.LoadSceneImmediately("Boot");
        RunFor(device, 2);
        figures.boot = ReadResident();
        for (const char* stage : stages)
        {
            figures.stagesWon += PlayToWin(device, stage) ? 1 : 0;
        }
        figures.afterPlays = ReadResident();
        figures.textureMb = static_cast<double>(device.Find<SdlRenderer>()->CachedTextureBytes()) / (1024 * 1024);
        if (std::getenv("BENCH_MEMORY_STOP_AFTER_PLAYS") != nullptr)
        {
            // For a heap profiler: what is still allocated at exit is what the plays left resident.
            _exit(0);
        }
        device.Settings().Flush();
    }
    std::filesystem::remove_all(data);
    return figures;
}

void BM_ResidentMemory(benchmark::State& state)
{
    const auto drawing = static_cast<Drawing>(state.range(0));
    if (!std::filesystem::exists(std::filesystem::path(PENNAQUIL_BUILD_ASSETS) / "Flags"))
    {
        state.SkipWithError("the build has no compiled flags");
        return;
    }
    Figures figures;
    for (auto _ : state)
    {
        if (std::getenv("BENCH_MEMORY_STOP_AFTER_PLAYS") != nullptr)
        {
            // Run in this process, which a heap profiler follows, and end after the plays.
            Measure(drawing);
        }
        int channel[2];
        if (pipe(channel) != 0)
        {
            state.SkipWithError("no pipe");
            return;
        }
        const pid_t child = fork();
        if (child == 0)
        {
            close(channel[0]);
            const Figures measured = Measure(drawing);
            const bool sent = write(channel[1], &measured, sizeof measured) == static_cast<ssize_t>(sizeof measured);
            _exit(sent ? 0 : 1);
        }
        close(channel[1]);
        const bool received = child > 0 && read(channel[0], &figures, sizeof figures) == static_cast<ssize_t>(sizeof figures);
        close(channel[0]);
        int status = 0;
        if (child > 0)
        {
            waitpid(child, &status, 0);
        }
        if (!received || figures.boot.totalMb == 0)
        {
            state.SkipWithError("the measuring run failed");
            return;
        }
    }
    state.counters["BootMB"] = figures.boot.totalMb;
    state.counters["BootAnonMB"] = figures.boot.anonMb;
    state.counters["FivePlaysMB"] = figures.afterPlays.totalMb;
    state.counters["FivePlaysAnonMB"] = figures.afterPlays.anonMb;
    state.counters["FivePlaysTextureMB"] = figures.textureMb;
    state.counters["StagesWon"] = figures.stagesWon;
    state.SetLabel(drawing == Drawing::Software ? "software" : "gl");
}
BENCHMARK(BM_ResidentMemory)
    ->Arg(static_cast<int>(Drawing::Software))
    ->Arg(static_cast<int>(Drawing::Gl))
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
}
