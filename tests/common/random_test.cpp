// Ranges, weights and reproducibility of the game's random numbers.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "Classes/System/Common/Random.h"

namespace {

class RandomTest : public ::testing::Test {
protected:
    // A fixed seed makes the statistical checks below repeatable: they pass or fail the same way
    // on each run.
    void SetUp() override { Random::setSeed(20261223); }
    // The seed is shared state, so later tests get the device's seed back.
    void TearDown() override { Random::useDeviceSeed(); }
};

}  // namespace

TEST_F(RandomTest, IntegersCoverTheClosedRangeUpperBoundFirst) {
    struct Case {
        int upper, lower;
    } cases[] = {{4, 1}, {3, 0}, {0, 0}, {-2, -5}, {100, 99}};
    for (const Case& c : cases) {
        std::map<int, int> seen;
        // The widest range here has 4 values, so 2000 draws practically cannot miss one.
        for (int i = 0; i < 2000; ++i) {
            int value = Random::getRandom(c.upper, c.lower);
            ASSERT_GE(value, c.lower);
            ASSERT_LE(value, c.upper);
            ++seen[value];
        }
        // Both ends count: 4 down to 1 must give 4 - 1 + 1 = 4 different values.
        EXPECT_EQ(seen.size(), static_cast<size_t>(c.upper - c.lower + 1)) << c.upper << "," << c.lower;
    }
}

TEST_F(RandomTest, FloatsStayInTheHalfOpenRange) {
    float low = 1e9f, high = -1e9f;
    for (int i = 0; i < 20000; ++i) {
        float value = Random::getRandomFloat(3.0f, -1.0f);
        ASSERT_GE(value, -1.0f);
        ASSERT_LT(value, 3.0f);
        low = std::min(low, value);
        high = std::max(high, value);
    }
    EXPECT_LT(low, -0.99f);
    EXPECT_GT(high, 2.99f);
    // Equal bounds leave an empty half-open range; the bound itself is returned.
    EXPECT_EQ(Random::getRandomFloat(2.0f, 2.0f), 2.0f);
}

TEST_F(RandomTest, WeightedChoiceFollowsTheWeights) {
    std::vector<int> counts(3);
    const int draws = 40000;
    // at() throws if the chosen index falls outside the three weights.
    for (int i = 0; i < draws; ++i) ++counts.at(Random::getRandomCheatNum({1.0f, 0.0f, 3.0f}));
    EXPECT_EQ(counts[1], 0);
    double ratio = double(counts[2]) / counts[0];
    // Weights 1 and 3 split 40000 draws into about 10000 and 30000, a ratio near 3.
    EXPECT_NEAR(ratio, 3.0, 0.15);

    // With no weights, or none above zero, the answer is index 0.
    EXPECT_EQ(Random::getRandomCheatNum({}), 0);
    EXPECT_EQ(Random::getRandomCheatNum({0.0f, 0.0f}), 0);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(Random::getRandomCheatNum({0.0f, 0.0f, 5.0f, 0.0f}), 2);
}

TEST_F(RandomTest, ASeedReproducesEveryOperationIndependently) {
    // Mixes all three operations, so comparing two runs checks each generator.
    auto draw = [] {
        std::vector<double> values;
        for (int i = 0; i < 50; ++i) {
            values.push_back(Random::getRandom(1000000, 0));
            values.push_back(Random::getRandomFloat(1.0f, 0.0f));
            values.push_back(Random::getRandomCheatNum({1, 2, 3, 4, 5, 6, 7, 8}));
        }
        return values;
    };
    Random::setSeed(7);
    std::vector<double> first = draw();
    Random::setSeed(7);
    EXPECT_EQ(draw(), first);
    Random::setSeed(8);
    EXPECT_NE(draw(), first);

    // Drawing floats does not move the integer sequence: every operation has its own generator.
    Random::setSeed(7);
    std::vector<int> plain;
    for (int i = 0; i < 20; ++i) plain.push_back(Random::getRandom(1000000, 0));
    Random::setSeed(7);
    std::vector<int> interleaved;
    for (int i = 0; i < 20; ++i) {
        // The result is discarded; the call is there only to advance the float generator.
        Random::getRandomFloat(1.0f, 0.0f);
        interleaved.push_back(Random::getRandom(1000000, 0));
    }
    EXPECT_EQ(plain, interleaved);
}
