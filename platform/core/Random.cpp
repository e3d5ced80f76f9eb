/*
 * Draws every number from one PCG32 generator, so the same seed and the same order of calls give
 * the same values. An extra draw anywhere shifts all that follow.
 */
#include "platform/core/Random.h"

namespace tb {
namespace {

struct Pcg32 {
    uint64_t state = 0x853c49e6748fea9bULL;
    uint64_t inc = 0xda3e39cb94b95bdbULL;

    uint32_t Next() {
        uint64_t old = state;
        state = old * 6364136223846793005ULL + inc;
        auto xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
        auto rot = static_cast<uint32_t>(old >> 59u);
        // The mask turns a shift by 32, undefined when rot is 0, into a shift by 0.
        return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
    }
    void Seed(uint64_t seed) {
        state = 0;
        // The increment must be odd for the generator to run through its full period.
        inc = (seed << 1u) | 1u;
        Next();
        state += seed;
        Next();
    }
};

Pcg32& Stream() {
    static Pcg32 rng = [] {
        Pcg32 r;
        r.Seed(1);
        return r;
    }();
    return rng;
}

}  // namespace

void Random::InitState(uint64_t seed) {
    Stream().Seed(seed);
}

uint32_t Random::NextUInt() {
    return Stream().Next();
}

int Random::Range(int min, int max) {
    if (max <= min) return min;
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - static_cast<int64_t>(min));
    // Rejection sampling keeps the draw unbiased.
    const uint64_t limit = (uint64_t{1} << 32) - ((uint64_t{1} << 32) % span);
    // For a span of 6 the limit is 4294967292, a multiple of 6; the four values from there up are
    // drawn again.
    uint64_t r;
    do {
        r = Stream().Next();
    } while (r >= limit);
    return static_cast<int>(static_cast<int64_t>(min) + static_cast<int64_t>(r % span));
}

float Random::Value() {
    // The top 24 bits fit a float exactly, and dividing by the largest of them makes 1 reachable.
    return static_cast<float>(Stream().Next() >> 8) / static_cast<float>((1u << 24) - 1u);
}

float Random::Range(float min, float max) {
    return min + (max - min) * Value();
}

}  // namespace tb
