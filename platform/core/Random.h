#pragma once
// Seedable random numbers, identical on every platform (PCG32; no std distributions, whose output
// differs between standard libraries). One process-wide stream, as game code expects.
#include <cstdint>

namespace tb {

class Random {
public:
    static void InitState(uint64_t seed);
    // Integer in [min, max); returns min when max <= min.
    static int Range(int min, int max);
    // Float in [min, max], both ends included.
    static float Range(float min, float max);
    // Float in [0, 1].
    static float Value();
    static uint32_t NextUInt();
};

}  // namespace tb
