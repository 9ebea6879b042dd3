#include "image/core/VuRandom.h"

#include <chrono>

namespace {

uint32_t ClockSeed()
{
    const auto now = std::chrono::high_resolution_clock::now().time_since_epoch().count();
    return uint32_t(uint64_t(now) ^ (uint64_t(now) >> 32));
}

uint32_t& Seed()
{
    static uint32_t seed = ClockSeed();
    return seed;
}

}  // namespace

int VuRandom(int n)
{
    uint32_t& seed = Seed();
    seed = seed * 0x08088405u + 1u;
    if (n <= 0)
        return 0;
    // The high bits of the state are the well-mixed ones: scale them to n.
    return int((uint64_t(seed) * uint64_t(n)) >> 32);
}

void VuRandomize()
{
    Seed() = ClockSeed();
}

void VuSetRandomSeed(uint32_t seed)
{
    Seed() = seed;
}
