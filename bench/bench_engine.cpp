/*
 * Runs two benchmarks, each on its own device with a fixed seed. One steps a scene whose
 * components turn widgets and resume waiting routines; the other asks for the collider under
 * prepared points, over a flag of stacked masks. Scenes and points are built before the timed
 * loops, so those loops hold little but the step or the probe.
 */
#include "engine/core/Component.h"
#include "engine/core/Device.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MaskCollider.h"
#include "engine/physics/Physics2D.h"

#include <benchmark/benchmark.h>

// What the engine costs per frame and per touch: a frame step of a busy scene, and the point
// probe over a flag's worth of mask colliders.
namespace
{
using namespace pq;

constexpr float frameSeconds = 1.0f / 60;

// Light per-frame work, as interface widgets and counters do.
class Spinner : public Component
{
public:
    float angle = 0;
    void OnFrame() override
    {
        // A frame time of 1/60 s adds 1.5, so the node's rotation changes on every such frame.
        angle += GetDevice().DeltaTime() * 90;
        GetNode().rect.rotation = angle;
    }
};

// Routines that wait in each of the ways the game does.
class Sequencer : public Component
{
public:
    // Shared by the routines of one component: Frames and Timed change its parity, which lets
    // Waiting go on.
    int steps = 0;
    Routine Frames()
    {
        while (true)
        {
            ++steps;
            co_await NextFrame();
        }
    }
    Routine Timed()
    {
        while (true)
        {
            co_await Seconds(0.1);
            ++steps;
        }
    }
    Routine Waiting()
    {
        while (true)
        {
            // The increment below leaves the count odd, so alone this routine would pass once,
            // from 0 to 1, and then wait for good. Another routine has to make the count even
            // again.
            co_await Until([this] { return steps % 2 == 0; });
            ++steps;
            co_await EndOfFrame();
        }
    }
};

// 2,000 nodes: 40 panels of 49 widgets plus their holders, one spinner on every widget, and
// 200 routines spread over the panels.
void BuildBusyScene(Device& device)
{
    device.BeginCreationBatch();
    Node* canvas = device.CreateNode("Canvas");
    int nodes = 1;
    int routines = 0;
    std::vector<Sequencer*> sequencers;
    for (int panel = 0; nodes < 2000; ++panel)
    {
        Node* holder = device.CreateNode("Panel" + std::to_string(panel), canvas);
        ++nodes;
        sequencers.push_back(holder->AddComponent<Sequencer>());
        // The node limit cuts the last panel short: the canvas and 39 full panels make 1,951
        // nodes, the fortieth holder 1,952, which leaves room for 48 widgets.
        for (int i = 0; i < 49 && nodes < 2000; ++i, ++nodes)
        {
            Node* widget = device.CreateNode("Widget" + std::to_string(i), holder);
            widget->rect.anchoredPosition = {static_cast<float>(i * 10), static_cast<float>(panel * 10)};
            widget->AddComponent<Spinner>();
        }
    }
    device.EndCreationBatch();
    for (size_t i = 0; routines < 200; ++i, ++routines)
    {
        // 200 routines over 40 sequencers give five each. As 40 leaves 1 when divided by 3, the
        // kind shifts on each pass: sequencer 0 gets Frames, Timed, Waiting, Frames, Timed.
        Sequencer* s = sequencers[i % sequencers.size()];
        switch (routines % 3)
        {
        case 0: s->StartRoutine(s->Frames()); break;
        case 1: s->StartRoutine(s->Timed()); break;
        default: s->StartRoutine(s->Waiting()); break;
        }
    }
}

void FrameStepBusyScene(benchmark::State& state)
{
    Device device(DeviceOptions{.seed = 1});
    BuildBusyScene(device);
    device.Step(frameSeconds);
    for (auto _ : state)
    {
        device.Step(frameSeconds);
    }
    state.counters["routines"] = static_cast<double>(device.Routines().Count());
}
BENCHMARK(FrameStepBusyScene)->Unit(benchmark::kMicrosecond);

std::shared_ptr<const Image> RegionMask(int index)
{
    // A vertical band per region, so every point of the flag lies on exactly one mask.
    constexpr int size = 128;
    std::vector<uint8_t> pixels(size * size * 4, 255);
    const int bandStart = (index % 10) * size / 10;
    const int bandEnd = bandStart + size / 10;
    for (int y = 0; y < size; ++y)
    {
        for (int x = 0; x < size; ++x)
        {
            // The last digit of the index picks the column, the tens pick one of five rows. Index
            // 23 fills x 38 to 49 and y 52 to 76.
            const bool inside = x >= bandStart && x < bandEnd && (y * 5 / size) == index / 10;
            pixels[static_cast<size_t>((y * size + x) * 4 + 3)] = inside ? 255 : 0;
        }
    }
    return std::make_shared<Image>(size, size, std::move(pixels));
}

void ProbeFiftyMaskColliders(benchmark::State& state)
{
    Device device(DeviceOptions{.seed = 1});
    Node* canvas = device.CreateNode("Canvas");
    canvas->rect.Stretch();
    device.CreateNode("Background", canvas)->AddComponent<BoxCollider>();
    Node* flag = device.CreateNode("Flag(Clone)", canvas);
    flag->rect.sizeDelta = {900, 600};
    flag->rect.rotation = 5;
    for (int i = 0; i < 50; ++i)
    {
        Node* region = device.CreateNode("Region" + std::to_string(i), flag);
        region->rect.Stretch();
        region->tag = "Coloreable";
        region->AddComponent<MaskCollider>()->mask = RegionMask(i);
    }
    Random random(3);
    std::vector<Vec2> points(1024);
    for (Vec2& p : points)
    {
        // The points fill a box of the flag's 900 by 600 size but without its turn of 5. The fixed
        // seed repeats them on each run.
        p = {random.Range(90.0f, 990.0f), random.Range(660.0f, 1260.0f)};
    }
    size_t next = 0;
    int64_t hits = 0;
    for (auto _ : state)
    {
        const Collider2D* hit = Physics2D::Probe(device, points[next++ % points.size()]);
        hits += hit != nullptr && hit->GetNode().CompareTag("Coloreable") ? 1 : 0;
        benchmark::DoNotOptimize(hit);
    }
    // Averaged over the iterations, this is the share of probes that met a region, from 0 to 1.
    state.counters["regionHits"] = benchmark::Counter(static_cast<double>(hits), benchmark::Counter::kAvgIterations);
}
BENCHMARK(ProbeFiftyMaskColliders)->Unit(benchmark::kMicrosecond);
}
