// Abracadino — the one seeded random source of the game, so a scripted run repeats exactly.
#pragma once

#include <cstdint>
#include <random>

namespace engine {

class Random {
public:
    static void Seed(uint64_t seed) { Engine().seed(seed); }
    // An integer in [minInclusive, maxExclusive); minInclusive when the range is empty.
    static int Range(int minInclusive, int maxExclusive)
    {
        if (maxExclusive <= minInclusive)
            return minInclusive;
        return std::uniform_int_distribution<int>(minInclusive, maxExclusive - 1)(Engine());
    }
    // A float in [minInclusive, maxInclusive].
    static float Range(float minInclusive, float maxInclusive)
    {
        if (maxInclusive <= minInclusive)
            return minInclusive;
        return std::uniform_real_distribution<float>(minInclusive, maxInclusive)(Engine());
    }
    // A float in [0, 1].
    static float Value() { return Range(0.0f, 1.0f); }
    static uint32_t Bits() { return uint32_t(Engine()()); }
    static std::mt19937_64& Engine()
    {
        static std::mt19937_64 engine{0x5eed};
        return engine;
    }
};

} // namespace engine
