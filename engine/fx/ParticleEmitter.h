#pragma once

#include "engine/assets/Image.h"
#include "engine/core/Component.h"
#include "engine/core/Random.h"
#include "engine/render/DrawList.h"

#include <memory>
#include <vector>

namespace pq
{
struct Particle
{
    Vec2 position;
    Vec2 velocity;
    float age = 0;
};

// A small burst of particles from its node's position: each flies off in a random direction
// within the spread, falls with the gravity and fades out over its lifetime. It plays once or
// loops (one burst per cycle), starting when its node becomes active, so a template may tint it
// while inactive. Particles live in canvas space and do not follow the node once emitted. Its
// draws come from a random source seeded from the device's, so seeded runs repeat.
class ParticleEmitter : public Component, public Drawable
{
public:
    int burstCount = 12;
    float lifetime = 0.6f;
    // Canvas units per second.
    float minSpeed = 200;
    float maxSpeed = 500;
    // Degrees clockwise from the right; a full circle by default.
    float directionDegrees = 0;
    float spreadDegrees = 360;
    Color startColor = Color::White();
    float size = 24;
    // Canvas units per second squared; positive y falls.
    Vec2 gravity;
    bool loop = false;
    // Seconds between bursts when looping.
    float cycleSeconds = 1;
    bool playOnEnable = true;
    // Destroys the node once it has played and its last particle has faded.
    bool destroyWhenDone = false;
    // Drawn as flat squares without one.
    std::shared_ptr<const Image> image;

    void Play();
    // Stops emitting; particles already out fade as usual.
    void Stop();
    void Clear();
    bool IsEmitting() const { return emitting; }
    bool IsAlive() const { return emitting || !particles.empty(); }
    const std::vector<Particle>& Particles() const { return particles; }

    void OnEnable() override;
    void OnDisable() override;
    void OnFrame() override;
    void AppendDraw(DrawList& out) const override;

private:
    void Burst();

    Random random;
    std::vector<Particle> particles;
    bool emitting = false;
    bool played = false;
    float cycleElapsed = 0;
};
}
