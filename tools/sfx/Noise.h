#pragma once

#include <cstdint>

namespace pq::sfx
{
// White noise from a 32-bit xorshift generator: the same seed always gives the same samples,
// on every machine, which keeps the generated sounds byte for byte reproducible.
class Noise
{
public:
    explicit Noise(uint32_t seed);
    // Uniform in [-1, 1).
    double Next();
    // Uniform in [0, 1), for the recipes' own scattered choices.
    double Unit();

private:
    uint32_t state;
};
}
