#pragma once
// Random numbers for game rules. Each drawing operation owns its own Mersenne twister,
// seeded from /dev/urandom on first use; setSeed makes every operation reproducible
// (tests, autoplay, bug reports). Main thread only.
#include <cstdint>
#include <vector>

class Random {
public:
    // Uniform integer in [lower, upper], both ends included. Note: upper bound first.
    static int getRandom(int upper, int lower);
    // lower + (upper - lower) * u, u uniform in [0, 1). Upper bound first.
    static float getRandomFloat(float upper, float lower);
    // An index drawn with probability proportional to its weight; 0 for an empty list
    // or one without a positive weight.
    static int getRandomCheatNum(const std::vector<float>& weights);

    // Re-creates every generator from this seed (each operation adds its own offset).
    static void setSeed(uint32_t seed);
    // Back to generators seeded from /dev/urandom, created afresh.
    static void useDeviceSeed();
};
