/*
 * Spawns bursts of particles, moves them each frame and appends one fading quad per particle to
 * the draw list. Play fires the first burst and, when looping, leaves emitting set so that OnFrame
 * can add more. Stop ends new bursts but lets existing particles live out their time, whereas
 * disabling removes them at once.
 */
#include "engine/fx/ParticleEmitter.h"

#include "engine/core/Device.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace pq
{
void ParticleEmitter::Play()
{
    // A single draw from the device's source seeds this emitter's own, so the burst size does not
    // shift what other users of the device source get.
    random.Seed(GetDevice().GetRandom().Next());
    emitting = true;
    played = true;
    cycleElapsed = 0;
    Burst();
    if (!loop)
    {
        emitting = false;
    }
}

void ParticleEmitter::Stop()
{
    emitting = false;
}

void ParticleEmitter::Clear()
{
    particles.clear();
}

void ParticleEmitter::OnEnable()
{
    if (playOnEnable)
    {
        Play();
    }
}

void ParticleEmitter::OnDisable()
{
    emitting = false;
    particles.clear();
}

void ParticleEmitter::Burst()
{
    const Vec2 origin = GetNode().WorldPosition();
    const float lowSpeed = std::min(minSpeed, maxSpeed);
    const float highSpeed = std::max(minSpeed, maxSpeed);
    for (int i = 0; i < burstCount; ++i)
    {
        const float degrees = directionDegrees + random.Range(-0.5f, 0.5f) * spreadDegrees;
        const float radians = degrees * std::numbers::pi_v<float> / 180.0f;
        const float speed = random.Range(lowSpeed, highSpeed);
        particles.push_back({origin, Vec2{std::cos(radians), std::sin(radians)} * speed, 0});
    }
}

void ParticleEmitter::OnFrame()
{
    const float dt = GetDevice().DeltaTime();
    for (Particle& p : particles)
    {
        p.velocity += gravity * dt;
        p.position += p.velocity * dt;
        p.age += dt;
    }
    std::erase_if(particles, [this](const Particle& p) { return p.age >= lifetime; });
    // The test on cycleSeconds also keeps the loop finite. A long frame catches up: 1.2 elapsed
    // with a cycle of 0.5 fires two bursts and carries over 0.2.
    if (emitting && loop && cycleSeconds > 0)
    {
        cycleElapsed += dt;
        while (cycleElapsed >= cycleSeconds)
        {
            cycleElapsed -= cycleSeconds;
            Burst();
        }
    }
    // The played flag keeps an emitter that has not started yet from being destroyed as finished.
    if (destroyWhenDone && played && !IsAlive())
    {
        GetDevice().Destroy(&GetNode());
    }
}

void ParticleEmitter::AppendDraw(DrawList& out) const
{
    const Rect quad{-size * 0.5f, -size * 0.5f, size, size};
    for (const Particle& p : particles)
    {
        // Opacity falls linearly with age: a start alpha of 200 at age 0.5 of a lifetime of 2
        // draws as 150.
        const float remaining = lifetime > 0 ? std::clamp(1 - p.age / lifetime, 0.0f, 1.0f) : 0;
        DrawCommand command;
        command.image = image;
        command.local = quad;
        command.localToCanvas = Affine2D::Make(p.position, 0, {1, 1});
        command.color = startColor.WithAlpha(static_cast<uint8_t>(std::lround(startColor.a * remaining)));
        out.commands.push_back(std::move(command));
    }
}
}
