/*
 * Draws integers, floats and weighted indexes from separate Mersenne twisters kept in one shared
 * state. A twister is created on its first draw, from the set seed plus an offset or from the
 * device, and runs on until setSeed or useDeviceSeed discards it.
 */
#include "Classes/System/Common/Random.h"

#include <cmath>
#include <cstdio>
#include <optional>
#include <random>

namespace {

// Offsets keep the operations' sequences apart when one seed drives them all.
enum Operation { kIntOperation = 0, kFloatOperation = 1, kCheatOperation = 2, kOperationCount = 3 };
constexpr uint32_t kOperationOffsets[kOperationCount] = {0x1000193u, 0x2545F491u, 0x9E3779B9u};

struct RandomState {
    std::optional<uint32_t> seed;
    std::optional<std::mt19937> generators[kOperationCount];
};

RandomState& state() {
    static RandomState random;
    return random;
}

uint32_t deviceSeed() {
    uint32_t value = 0;
    if (FILE* device = std::fopen("/dev/urandom", "rb")) {
        size_t got = std::fread(&value, sizeof value, 1, device);
        std::fclose(device);
        if (got == 1) return value;
    }
    // Reached when the device file cannot be opened or yields fewer than four bytes.
    return std::random_device()();
}

std::mt19937& generator(Operation operation) {
    RandomState& random = state();
    std::optional<std::mt19937>& g = random.generators[operation];
    // The sum wraps modulo 2^32, so every seed is usable.
    if (!g) g.emplace(random.seed ? *random.seed + kOperationOffsets[operation] : deviceSeed());
    return *g;
}

}  // namespace

int Random::getRandom(int upper, int lower) {
    if (lower > upper) std::swap(lower, upper);
    std::uniform_int_distribution<int> distribution(lower, upper);
    return distribution(generator(kIntOperation));
}

float Random::getRandomFloat(float upper, float lower) {
    constexpr float kBelowOne = 0.99999994f;  // the largest float below 1
    // The product is exact in double; only the cast rounds. A draw of 0xFFFFFFFF becomes 1.0f.
    float u = static_cast<float>(static_cast<double>(generator(kFloatOperation)()) * 0x1p-32);
    if (u >= 1.0f) u = kBelowOne;  // rounding to float may reach 1 otherwise
    return lower + (upper - lower) * u;
}

int Random::getRandomCheatNum(const std::vector<float>& weights) {
    double sum = 0.0;
    for (float w : weights)
        if (w > 0.0f) sum += w;
    // Returns before any draw, so such a list does not advance the sequence. An infinite weight
    // also ends here.
    if (weights.empty() || !(sum > 0.0) || !std::isfinite(sum)) return 0;

    std::mt19937& g = generator(kCheatOperation);
    double low = g();
    double high = g();
    // Two 32-bit draws form one 64-bit fraction, the second supplying the upper half.
    double u = (low + high * 0x1p32) * 0x1p-64;
    if (u >= 1.0) u = std::nextafter(1.0, 0.0);

    double running = 0.0;
    int last = 0;
    for (size_t i = 0; i < weights.size(); ++i) {
        if (!(weights[i] > 0.0f)) continue;
        running += weights[i] / sum;
        last = static_cast<int>(i);
        // Weights {1, 0, 3} give running sums 0.25 and 1: u = 0.2 picks index 0, u = 0.25 picks
        // index 2.
        if (running > u) return last;
    }
    // Rounding can leave the running sum just short of 1: the last weighted index.
    return last;
}

void Random::setSeed(uint32_t seed) {
    RandomState& random = state();
    random.seed = seed;
    // Dropping the twisters makes the next draws start again from the seed, even if it is
    // unchanged.
    for (auto& g : random.generators) g.reset();
}

void Random::useDeviceSeed() {
    RandomState& random = state();
    random.seed.reset();
    for (auto& g : random.generators) g.reset();
}
