/*
 * Produces repeatable random numbers from a 64-bit seed. Seeding expands that seed into four words
 * of state, and each call to Next advances them and yields 64 bits. Range, Value01 and NewGuid
 * draw through Next, so the order and number of calls decide what later callers get.
 */
#include "engine/core/Random.h"

#include <chrono>
#include <cstdio>
#include <random>

namespace pq
{
namespace
{
uint64_t SplitMix(uint64_t& x)
{
    uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

uint64_t Rotl(uint64_t x, int k)
{
    return (x << k) | (x >> (64 - k));
}
}

std::string Guid::ToString() const
{
    char text[37];
    std::snprintf(text, sizeof text,
        "%02x%02x%02x%02x-%02x%02x-%02x%02x-%02x%02x-%02x%02x%02x%02x%02x%02x",
        bytes[0], bytes[1], bytes[2], bytes[3], bytes[4], bytes[5], bytes[6], bytes[7], bytes[8],
        bytes[9], bytes[10], bytes[11], bytes[12], bytes[13], bytes[14], bytes[15]);
    return text;
}

Random::Random(uint64_t seed)
{
    Seed(seed);
}

// SplitMix advances the seed by reference, so the four words differ even for seed 0; the generator
// would stay at zero forever from an all-zero state.
void Random::Seed(uint64_t seed)
{
    for (uint64_t& s : state)
    {
        s = SplitMix(seed);
    }
}

uint64_t Random::SystemSeed()
{
    std::random_device device;
    const uint64_t entropy = (static_cast<uint64_t>(device()) << 32) ^ device();
    return entropy ^ static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
}

// xoshiro256**: fast, small and the same on every platform, so seeded runs repeat exactly.
uint64_t Random::Next()
{
    const uint64_t result = Rotl(state[1] * 5, 7) * 9;
    const uint64_t t = state[1] << 17;
    state[2] ^= state[0];
    state[3] ^= state[1];
    state[1] ^= state[2];
    state[0] ^= state[3];
    state[2] ^= t;
    state[3] = Rotl(state[3], 45);
    return result;
}

int Random::Range(int minInclusive, int maxExclusive)
{
    if (maxExclusive <= minInclusive)
    {
        return minInclusive;
    }
    // Widening first avoids int overflow on large ranges. Range(-2, 3) has a span of 5, so a draw
    // of 13 leaves 3 and gives 1.
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
    // Rejection keeps the draw uniform.
    const uint64_t limit = UINT64_MAX - UINT64_MAX % span;
    uint64_t draw;
    do
    {
        draw = Next();
    } while (draw >= limit);
    return static_cast<int>(minInclusive + static_cast<int64_t>(draw % span));
}

double Random::Value01()
{
    // Keeps the top 53 bits, as many as a double holds exactly, so the result can be 0 but stays
    // below 1.
    return static_cast<double>(Next() >> 11) * 0x1.0p-53;
}

float Random::Range(float minInclusive, float maxInclusive)
{
    return static_cast<float>(minInclusive + (maxInclusive - minInclusive) * Value01());
}

Guid Random::NewGuid()
{
    Guid guid;
    for (size_t i = 0; i < 16; i += 8)
    {
        uint64_t v = Next();
        for (size_t j = 0; j < 8; ++j)
        {
            guid.bytes[i + j] = static_cast<uint8_t>(v >> (j * 8));
        }
    }
    // Marks the value as a version 4 (random) UUID: 0xAB in byte 6 becomes 0x4B, and 0xFF in byte
    // 8 becomes 0xBF.
    guid.bytes[6] = static_cast<uint8_t>((guid.bytes[6] & 0x0F) | 0x40);
    guid.bytes[8] = static_cast<uint8_t>((guid.bytes[8] & 0x3F) | 0x80);
    return guid;
}
}
