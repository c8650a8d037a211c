/*
 * Bursts particles from a node and follows them through speed, gravity, fading, looping and
 * clean-up. A helper wires the emitter before it wakes, because the first burst happens on
 * activation and uses the settings of that moment. Tests that need other settings make the emitter
 * inactive, change its fields and then activate the node. Frame counts are chosen around a
 * lifetime of half a second, which is 30 frames.
 */
#include "engine/core/Device.h"
#include "engine/fx/ParticleEmitter.h"
#include "tests/engine/core/EngineTestKit.h"

#include <gtest/gtest.h>

namespace pq
{
namespace
{
using test::Frames;

// Where a particle starts when its node has been given no position of its own.
constexpr Vec2 centre{540, 960};

// Built as a template would be: wired before it wakes up.
ParticleEmitter* MakeBurst(Device& device, bool active = true)
{
    // Holds back the wake-up until the batch ends. Without it, an active emitter would burst
    // before the fields below are set.
    device.BeginCreationBatch();
    Node* node = device.CreateNode("PaintParticles(Clone)");
    node->SetActive(active);
    auto* emitter = node->AddComponent<ParticleEmitter>();
    emitter->burstCount = 20;
    emitter->lifetime = 0.5f;
    emitter->minSpeed = 100;
    emitter->maxSpeed = 300;
    device.EndCreationBatch();
    return emitter;
}

std::vector<Vec2> Positions(const ParticleEmitter& emitter)
{
    std::vector<Vec2> positions;
    for (const Particle& p : emitter.Particles())
    {
        positions.push_back(p.position);
    }
    return positions;
}
}

TEST(ParticleEmitter, BurstsFromItsNodeWithinTheSpeedRangeAndDiesOut)
{
    Device device(DeviceOptions{.seed = 1});
    ParticleEmitter* emitter = MakeBurst(device);
    // The burst came with the end of the batch, so no frame is needed first.
    ASSERT_EQ(emitter->Particles().size(), 20u);
    for (const Particle& p : emitter->Particles())
    {
        EXPECT_EQ(p.position, centre);
        // The small margins allow for rounding when the speed is worked out again from the two
        // components.
        EXPECT_GE(p.velocity.Length(), 100 - 1e-3);
        EXPECT_LE(p.velocity.Length(), 300 + 1e-3);
    }
    Frames(device, 10);
    for (const Particle& p : emitter->Particles())
    {
        const float travelled = (p.position - centre).Length();
        // The slowest particle covers 100 * 10 / 60, about 16.7 units, less 1% for rounding.
        EXPECT_GT(travelled, 100 * 10 * test::frameSeconds * 0.99f);
    }
    EXPECT_FALSE(emitter->IsEmitting()) << "plays once";
    // Makes 31 frames, about 0.52 s, just past the lifetime of 0.5 s.
    Frames(device, 21);
    EXPECT_TRUE(emitter->Particles().empty());
    EXPECT_FALSE(emitter->IsAlive());
}

TEST(ParticleEmitter, SeededFromTheDeviceSoRunsRepeat)
{
    auto run = [](uint64_t seed) {
        Device device(DeviceOptions{.seed = seed});
        ParticleEmitter* emitter = MakeBurst(device);
        Frames(device, 5);
        return Positions(*emitter);
    };
    EXPECT_EQ(run(7), run(7));
    EXPECT_NE(run(7), run(8));
}

TEST(ParticleEmitter, GravityPullsParticlesDownAndADirectedSprayStaysInItsCone)
{
    Device device(DeviceOptions{.seed = 1});
    ParticleEmitter* emitter = MakeBurst(device, false);
    emitter->directionDegrees = -90; // straight up
    emitter->spreadDegrees = 20;
    emitter->gravity = {0, 4000};
    emitter->GetNode().SetActive(true);
    for (const Particle& p : emitter->Particles())
    {
        EXPECT_LT(p.velocity.y, 0);
        // A spread of 20 degrees is 10 to each side of the axis. The extra half degree is
        // tolerance.
        EXPECT_LE(std::abs(p.velocity.x), std::abs(p.velocity.y) * std::tan(10.5f * 3.14159f / 180));
    }
    // Gravity adds 4000 * 20 / 60, about 1333, which outweighs an upward speed of at most 300. At
    // a third of a second the particles are still alive to be checked.
    Frames(device, 20);
    for (const Particle& p : emitter->Particles())
    {
        EXPECT_GT(p.velocity.y, 0) << "falling by now";
    }
}

TEST(ParticleEmitter, TintedWhileInactiveItEmitsInThatColourOnActivation)
{
    Device device(DeviceOptions{.seed = 1});
    ParticleEmitter* emitter = MakeBurst(device, false);
    EXPECT_TRUE(emitter->Particles().empty());
    emitter->startColor = {200, 30, 40, 255};
    emitter->GetNode().SetActive(true);

    DrawList list;
    emitter->AppendDraw(list);
    ASSERT_EQ(list.commands.size(), 20u);
    EXPECT_EQ(list.commands[0].color, (Color{200, 30, 40, 255}));
    EXPECT_EQ(list.commands[0].localToCanvas.Apply({0, 0}), centre);
    // The square is centred on its own origin, so the transform above places the middle of the
    // particle and not a corner.
    EXPECT_EQ(list.commands[0].local, (Rect{-12, -12, 24, 24}));

    // 15 frames are 0.25 s, half the lifetime, so alpha should be near 127.5. The other channels
    // must keep the tint.
    Frames(device, 15);
    list.commands.clear();
    emitter->AppendDraw(list);
    ASSERT_FALSE(list.commands.empty());
    EXPECT_NEAR(list.commands[0].color.a, 255 * 0.5, 2) << "half its life gone, half faded";
    EXPECT_EQ(list.commands[0].color.r, 200);

    emitter->GetNode().SetActive(false);
    EXPECT_TRUE(emitter->Particles().empty()) << "deactivation clears";
}

TEST(ParticleEmitter, LoopsBurstEveryCycleUntilStopped)
{
    Device device(DeviceOptions{.seed = 1});
    ParticleEmitter* emitter = MakeBurst(device, false);
    emitter->loop = true;
    emitter->cycleSeconds = 0.25f;
    // Longer than the whole test, so no particle dies and the count is simply bursts times 20.
    emitter->lifetime = 10;
    emitter->GetNode().SetActive(true);
    // Bursts fall at 0, 0.25, 0.5, 0.75 and 1 s. The frame beyond 60 keeps the last one from
    // depending on rounding.
    Frames(device, 61);
    EXPECT_EQ(emitter->Particles().size(), 100u) << "the first burst and four more in the next second";
    emitter->Stop();
    // Another half second would hold two more bursts if the loop were still running.
    Frames(device, 30);
    EXPECT_EQ(emitter->Particles().size(), 100u);
    // Stopping ends only the emission. The emitter counts as alive while its particles last.
    EXPECT_TRUE(emitter->IsAlive());
}

TEST(ParticleEmitter, DestroysItsNodeWhenDoneIfAsked)
{
    Device device(DeviceOptions{.seed = 1});
    ParticleEmitter* emitter = MakeBurst(device);
    emitter->destroyWhenDone = true;
    const Handle<Node> node(&emitter->GetNode());
    // 25 frames are about 0.42 s, so particles are still alive and the node must stay. Ten more
    // pass the lifetime.
    Frames(device, 25);
    EXPECT_TRUE(node);
    Frames(device, 10);
    EXPECT_FALSE(node);
}
}
