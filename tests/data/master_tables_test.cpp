/*
 * Checks the game's constant tables of pigs, feeds, houses, enemies and tutorial steps, partly
 * against literal values and partly against rules that tie neighbouring rows together. The tests
 * read the tables directly and share no state, so their order does not matter. Where a loop covers
 * a whole table, its bound is the header's count constant, and the index streamed into a check
 * names the row that failed. Changing a value that is pinned here means changing the literal with
 * it.
 */
#include "Classes/Pigs/MasterTables.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <set>
#include <string>

namespace {

// Null and "" both count as empty. The null test has to come first, because text[0] would read
// through the pointer.
bool isEmpty(const char* text) { return text == nullptr || text[0] == '\0'; }

// ---------------------------------------------------------------------------------------------
// Pig kinds
// ---------------------------------------------------------------------------------------------

TEST(PigKinds, EveryKindHasADistinctNameAndADescription) {
    // The set drops duplicates, so its size equals the number of kinds only when no two names are
    // the same.
    std::set<std::string> names;
    for (int kind = 0; kind < kPigKindCount; ++kind) {
        // This is an ASSERT because the insert below builds a std::string, which must not be given
        // a null pointer; a failure leaves the test before that.
        ASSERT_FALSE(isEmpty(pigsTable[kind].name)) << kind;
        EXPECT_FALSE(isEmpty(pigsTable[kind].description)) << kind;
        names.insert(pigsTable[kind].name);
    }
    EXPECT_EQ(names.size(), static_cast<std::size_t>(kPigKindCount));
    EXPECT_STREQ(pigsTable[0].name, "普通豚");
    EXPECT_STREQ(pigsTable[47].name, "デスメタルブタ");
    EXPECT_STREQ(pigsTable[kSilverPig].name, "白銀の豚");
    EXPECT_STREQ(pigsTable[kGoldenPig].name, "黄金の豚");
}

TEST(PigKinds, WorthFollowsTheOneTwoFiveSeries) {
    // The kind modulo 3 picks the leading digit, and the power grows tenfold after each third
    // kind. Kind 4 gives 2 * 10 = 20, and kind 42 gives 1 * 10^14.
    const int64_t mantissas[] = {1, 2, 5};
    int64_t power = 1;
    for (int kind = 0; kind <= 42; ++kind) {
        EXPECT_EQ(moneyKindTable[kind], mantissas[kind % 3] * power) << kind;
        if (kind % 3 == 2) {
            power *= 10;
        }
    }
    EXPECT_EQ(moneyKindTable[42], 100000000000000LL);
    // From kind 43 on the series no longer holds: it would give 2 * 10^14 there, while the table
    // has 5 * 10^14. These last five values are therefore compared one by one.
    const int64_t tail[] = {500000000000000LL, 1000000000000000LL, 5000000000000000LL, 10000000000000000LL,
                            500000000000000000LL};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(moneyKindTable[43 + i], tail[i]) << 43 + i;
    }
}

TEST(PigKinds, CollectableWorthRisesAndLuckyPigsAreWorthNothing) {
    // The loop has to end before the silver and golden pigs, since their worth of 0 would break
    // the strict rise.
    for (int kind = 1; kind < kCollectablePigCount; ++kind) {
        EXPECT_GT(moneyKindTable[kind], moneyKindTable[kind - 1]) << kind;
    }
    EXPECT_EQ(moneyKindTable[kSilverPig], 0);
    EXPECT_EQ(moneyKindTable[kGoldenPig], 0);
}

TEST(PigKinds, FourteenMatingKindsEveryThirdFromOne) {
    for (int i = 0; i < kKouhaiPigCount; ++i) {
        // Kinds 1, 4, 7 and so on all leave 1 when divided by 3, so in the worth series they are
        // the ones that start with a 2.
        EXPECT_EQ(skipKouhaiPigs[i], 1 + 3 * i) << i;
        EXPECT_EQ(kouhaiTable.kinds[i], skipKouhaiPigs[i]) << i;
        EXPECT_LT(skipKouhaiPigs[i], kCollectablePigCount);
    }
    // Counts from the other side, through the predicate: a kind it wrongly accepts or misses
    // changes the total. kNoPig lies outside the loop and gets its own check.
    int mating = 0;
    for (int kind = 0; kind < kNoPig; ++kind) {
        mating += isKouhaiPig(kind) ? 1 : 0;
    }
    EXPECT_EQ(mating, kKouhaiPigCount);
    EXPECT_FALSE(isKouhaiPig(kNoPig));
    EXPECT_EQ(kouhaiTable.amount, 100);
    EXPECT_STREQ(kouhaiTable.name, "男ブタ");
}

// ---------------------------------------------------------------------------------------------
// Feeds
// ---------------------------------------------------------------------------------------------

TEST(Feeds, PricesRiseWithRankAndWithFeed) {
    for (int esa = 0; esa < kEsaCount; ++esa) {
        const EsaRecord& record = esaTable[esa];
        EXPECT_FALSE(isEmpty(record.category)) << esa;
        EXPECT_TRUE(isEmpty(record.subText)) << esa;
        for (int rank = 0; rank < kEsaRankCount; ++rank) {
            EXPECT_FALSE(isEmpty(record.ranks[rank].name)) << esa << "/" << rank;
            EXPECT_FALSE(isEmpty(record.ranks[rank].description)) << esa << "/" << rank;
            if (rank > 0) {
                EXPECT_GT(record.ranks[rank].price, record.ranks[rank - 1].price) << esa << "/" << rank;
            }
        }
        // Between feeds only the production and the price of rank 0 are compared; the higher ranks
        // are held to a rise within their own feed.
        if (esa > 0) {
            EXPECT_GT(record.mps, esaTable[esa - 1].mps) << esa;
            EXPECT_GT(record.ranks[0].price, esaTable[esa - 1].ranks[0].price) << esa;
        }
    }
}

TEST(Feeds, SpotValuesOfTheTable) {
    // Prices are spelled out because no single formula gives them. Feeds 0, 3, 7 and 8 go up by 10
    // and then by 100 (15, 150, 15000), but feed 10 goes from 780000000000 to 38000000000000.
    struct Case {
        int esa;
        int64_t mps;
        int64_t prices[kEsaRankCount];
    };
    const Case cases[] = {
            {0, 1, {15, 150, 15000, 15000000}},
            {3, 100, {2500, 25000, 2500000, 2500000000LL}},
            {7, 66660, {1777777, 17777770, 1777777000LL, 800000000000LL}},
            {8, 987650, {133333333, 1333333330LL, 133333333000LL, 4000000000000LL}},
            {10, 100000000, {78000000000LL, 780000000000LL, 38000000000000LL, 100000000000000LL}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(esaTable[c.esa].mps, c.mps) << c.esa;
        for (int rank = 0; rank < kEsaRankCount; ++rank) {
            EXPECT_EQ(esaTable[c.esa].ranks[rank].price, c.prices[rank]) << c.esa << "/" << rank;
        }
    }
}

TEST(Feeds, RankMultipliersAndUnlockRequirements) {
    const int64_t multipliers[] = {1, 2, 20, 200};
    for (int rank = 0; rank < kEsaRankCount; ++rank) {
        EXPECT_EQ(mpsTable[rank], multipliers[rank]);
    }
    // The array is sized by kEsaCount, so a feed added without a number here gets 0 and fails the
    // checks below. Even the lowest need, 55, stays above the 20 of rank 2.
    const int64_t rank3Needs[kEsaCount] = {100, 100, 100, 100, 100, 100, 100, 90, 75, 55, 55};
    for (int esa = 0; esa < kEsaCount; ++esa) {
        EXPECT_EQ(unlockRequirement(esa, 0), 0) << esa;
        EXPECT_EQ(unlockRequirement(esa, 1), 1) << esa;
        EXPECT_EQ(unlockRequirement(esa, 2), 20) << esa;
        EXPECT_EQ(unlockRequirement(esa, 3), rank3Needs[esa]) << esa;
        EXPECT_GT(unlockRequirement(esa, 3), unlockRequirement(esa, 2)) << esa;
    }
    // The largest production product is formed in 64 bits.
    EXPECT_LT(esaTable[kEsaCount - 1].mps * mpsTable[kEsaRankCount - 1], std::numeric_limits<int64_t>::max() / 1000);
}

// ---------------------------------------------------------------------------------------------
// Houses, dogs, enemies, tutorial
// ---------------------------------------------------------------------------------------------

TEST(Houses, PricesAndTapValuesRise) {
    // The first house costs nothing yet already has a tap value, so both columns have a fixed
    // starting point for the rises checked below.
    EXPECT_EQ(pighouseTable[0].price, 0);
    EXPECT_EQ(pighouseTable[0].tap, 5);
    EXPECT_EQ(pighouseTable[5].tap, 5000000000LL);
    for (int rank = 1; rank < kPighouseRankCount; ++rank) {
        EXPECT_GT(pighouseTable[rank].price, pighouseTable[rank - 1].price) << rank;
        EXPECT_GT(pighouseTable[rank].tap, pighouseTable[rank - 1].tap) << rank;
        EXPECT_FALSE(isEmpty(pighouseTable[rank].name));
    }
    EXPECT_EQ(doghouseTable[0].price, 0);
    EXPECT_EQ(doghouseTable[4].price, 500000000LL);
    for (int rank = 1; rank < kDoghouseRankCount; ++rank) {
        EXPECT_GT(doghouseTable[rank].price, doghouseTable[rank - 1].price) << rank;
    }
    // The best dog house guards as many dogs as there are bone prices.
    EXPECT_EQ(maxDogsForRank(kDoghouseRankCount - 1), kBonePriceCount);
}

TEST(Houses, BonePriceIsAThousandTimesPowersOfTen) {
    // Each step multiplies by ten, so index 2 must hold 1000 * 10 * 10 = 100000.
    int64_t expected = 1000;
    for (int dogs = 0; dogs < kBonePriceCount; ++dogs) {
        EXPECT_EQ(bonePrice[dogs], expected) << dogs;
        expected *= 10;
    }
}

TEST(Enemies, StayOneMinuteAndGrowTougher) {
    // Both arrays have four entries while the loop runs to kEnemyKindCount. A new enemy kind needs
    // an entry in each, or the loop reads past their ends.
    const int hitPoints[] = {4, 6, 8, 10};
    const int shares[] = {12, 18, 25, 30};
    for (int kind = 0; kind < kEnemyKindCount; ++kind) {
        EXPECT_EQ(enemyTable[kind].stayTime, 3600) << kind;
        EXPECT_EQ(enemyTable[kind].hitPoints, hitPoints[kind]) << kind;
        EXPECT_EQ(enemyTable[kind].stockShare, shares[kind]) << kind;
        EXPECT_FALSE(isEmpty(enemyTable[kind].name));
    }
}

TEST(Tutorial, TwelveStepsWithAGuideImage) {
    const std::set<std::string> images = {"tutorial_master00.png", "tutorial_master01.png", "tutorial_master02.png",
                                          "tutorial_master04.png"};
    for (int step = 0; step < kTutorialStepCount; ++step) {
        EXPECT_FALSE(isEmpty(tutorialTable[step].text)) << step;
        // For a set, count gives 1 for a member and 0 otherwise, so a step with an image outside
        // these four names fails.
        EXPECT_EQ(images.count(tutorialTable[step].image), 1u) << step;
    }
    EXPECT_STREQ(tutorialTable[0].text, "オー待ってたネ〜");
    EXPECT_STREQ(tutorialTable[2].image, "tutorial_master02.png");
}

}  // namespace
