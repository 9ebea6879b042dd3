// The process-wide pseudo-random generator of the picture filters. It is
// seeded from the clock once when the program starts; frost and blocks
// reseed it from the clock at the start of every run, noise does not.
// A linear congruential generator is enough here and is fast enough to
// draw several numbers per pixel of a large picture.
#pragma once

#include <cstdint>

// An integer in 0 .. n - 1; 0 when n <= 0.
int VuRandom(int n);

// Reseeds from the clock.
void VuRandomize();

// Sets the seed, so that a test can repeat a run.
void VuSetRandomSeed(uint32_t seed);

// `a` moved by up to s - 1 either way: if VuRandom(2) is not 0 then
// a - VuRandom(s), else a + VuRandom(s).
inline int Jitter(int a, int s)
{
    return VuRandom(2) != 0 ? a - VuRandom(s) : a + VuRandom(s);
}
