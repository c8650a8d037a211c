/*
 * Turns xorshift steps into uniform doubles, with Next built on Unit.
 */
#include "tools/sfx/Noise.h"

namespace pq::sfx
{
// Zero would stay zero through every shift, so it is replaced.
Noise::Noise(uint32_t seed) : state(seed == 0 ? 0x9E3779B9u : seed)
{
}

double Noise::Unit()
{
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return static_cast<double>(state) / 4294967296.0;
}

double Noise::Next()
{
    return Unit() * 2.0 - 1.0;
}
}
