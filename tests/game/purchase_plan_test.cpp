// The bot's purchase plan: what the screens offer now, and the offer that has paid for itself
// soonest (waiting for missing coins counts), on a bare farm.
#include <limits>
#include <vector>

#include "Classes/Menu/Esa.h"
#include "Classes/Menu/Shop.h"
#include "Classes/Pigs/MasterTables.h"
#include "Classes/Popup/PopupEsa.h"
#include "apps/desktop/PurchasePlan.h"
#include "tests/game/GameFixture.h"

namespace gametest {
namespace {

using desktop::Offer;

// Builds a feed unit offer from the numbers a choice depends on. The kind is fixed, so two offers
// in a case differ only in feed, price and gain, passed in the order price, gain, feed.
Offer offer(int price, int gain, int feed = 0) {
    Offer o;
    o.kind = Offer::Kind::FeedUnit;
    o.feed = feed;
    o.price = price;
    o.gain = gain;
    return o;
}

// Each case compares seconds until an offer has paid for itself: the wait for missing coins plus
// price over gain. The pair used most gives 100 / 2 = 50 s against 1000 / 100 = 10 s, and only
// coins and production decide whether the wait for the second one uses up its lead.
TEST(PurchasePlanChoice, TakesWhatPaysBackSoonestCountingTheWait) {
    struct Case {
        const char* what;
        std::vector<Offer> offers;
        int coins;
        int mps;
        int chosen;  // index into offers, -1 for none
    };
    // In the tie both offers take 100 s (200 / 2 and 100 / 1). The cheaper one stands second, so a
    // choice by position in the list would fail here.
    const Case cases[] = {
            {"both affordable: the dearer one pays back in 10 s, the cheaper in 50 s",
             {offer(100, 2, 0), offer(1000, 100, 1)},
             2000,
             10,
             1},
            {"the better payback is 900 coins away at 10 a second: 90 s + 10 s loses to 50 s",
             {offer(100, 2, 0), offer(1000, 100, 1)},
             100,
             10,
             0},
            {"a short wait is worth it: 9 s + 10 s beats 50 s", {offer(100, 2, 0), offer(1000, 100, 1)}, 910, 100, 1},
            {"an offer that adds nothing is never taken", {offer(10, 0, 0), offer(500, 1, 1)}, 1000, 1, 1},
            {"a tie goes to the cheaper offer", {offer(200, 2, 0), offer(100, 1, 1)}, 1000, 1, 1},
            {"coins missing and no production: only what is affordable",
             {offer(50, 1, 0), offer(500, 100, 1)},
             60,
             0,
             0},
            {"nothing offered", {}, 1000, 10, -1},
            {"nothing ever pays back", {offer(10, 0, 0)}, 1000, 10, -1},
    };
    for (const Case& c : cases) {
        const Offer* best = desktop::nextPurchase(c.offers, c.coins, c.mps);
        // The result points into c.offers, so its distance from the start of the vector is the
        // index. Null means no offer was worth taking and becomes -1.
        const int index = best ? static_cast<int>(best - c.offers.data()) : -1;
        EXPECT_EQ(index, c.chosen) << c.what;
    }
}

TEST(PurchasePlanChoice, PaybackIsTheWaitPlusPriceOverGain) {
    // 600 coins are missing at 20 a second, a wait of 30 s, and 1000 / 100 adds 10 s.
    EXPECT_DOUBLE_EQ(static_cast<double>(desktop::paybackSeconds(offer(1000, 100), 400, 20)), 30.0 + 10.0);
    // With more coins than the price the wait is zero. A plain (1000 - 5000) / 20 would take 200 s
    // off the payback.
    EXPECT_DOUBLE_EQ(static_cast<double>(desktop::paybackSeconds(offer(1000, 100), 5000, 20)), 10.0);
    EXPECT_EQ(desktop::paybackSeconds(offer(1000, 0), 5000, 20), std::numeric_limits<long double>::infinity());
}

class PurchasePlanOffers : public GameTest {};

// Kind and feed must both match. The default feed of -1 is what offers not tied to a feed carry,
// so a search for a feed offer has to name its feed. The pointer is good only as long as the
// vector is unchanged.
const Offer* find(const std::vector<Offer>& offers, Offer::Kind kind, int feed = -1) {
    for (const Offer& o : offers)
        if (o.kind == kind && o.feed == feed) return &o;
    return nullptr;
}

TEST_F(PurchasePlanOffers, AFreshFarmOffersEveryFeedThePigHouseAndABone) {
    GameManager* gm = bareFarm();
    const std::vector<Offer> offers = desktop::currentOffers(*gm);
    for (int esa = 0; esa < kEsaCount; ++esa) {
        const Offer* unit = find(offers, Offer::Kind::FeedUnit, esa);
        ASSERT_NE(unit, nullptr) << "feed " << esa;
        // What the feed popup asks and what the feed row then shows.
        EXPECT_EQ(unit->price, PopupEsa::unitPrice(esa, 0));
        // With no unit owned there is no earlier production to subtract, so the gain is all that
        // the first unit makes.
        EXPECT_EQ(unit->gain, Esa::production(esa, 1, 0));
        EXPECT_EQ(find(offers, Offer::Kind::FeedRank, esa), nullptr) << "rank 1 needs a unit first";
    }
    const Offer* house = find(offers, Offer::Kind::PigHouse);
    ASSERT_NE(house, nullptr);
    EXPECT_EQ(house->rank, 1);
    EXPECT_EQ(house->price, Shop::pigHousePrice(1));
    // A rank's gain is the step between neighbouring rows of the table, not the whole tap value of
    // the new row.
    EXPECT_EQ(house->gain, Coin(pighouseTable[1].tap - pighouseTable[0].tap));
    EXPECT_NE(find(offers, Offer::Kind::Bone), nullptr);
    EXPECT_EQ(find(offers, Offer::Kind::DogHouse), nullptr) << "the dog house has room for dogs";
}

TEST_F(PurchasePlanOffers, OwnedFeedOffersItsNextRankAndAFullDogHouseItsNextRank) {
    GameManager* gm = bareFarm();
    gm->setEsaNum(2, 5);
    // Fills the dog house to what rank 0 holds. That swaps the offers: the bone goes and the next
    // dog house rank appears.
    for (int dog = 0; dog < maxDogsForRank(0); ++dog) gm->addDogCount();
    const std::vector<Offer> offers = desktop::currentOffers(*gm);
    const Offer* unit = find(offers, Offer::Kind::FeedUnit, 2);
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(unit->price, PopupEsa::unitPrice(2, 5));
    // The gain is what the sixth unit adds to five at the same rank. The rank offer below keeps
    // the five units and compares rank 1 with rank 0.
    EXPECT_EQ(unit->gain, Esa::production(2, 6, 0) - Esa::production(2, 5, 0));
    const Offer* rank = find(offers, Offer::Kind::FeedRank, 2);
    ASSERT_NE(rank, nullptr);
    EXPECT_EQ(rank->rank, 1);
    EXPECT_EQ(rank->price, Shop::feedRankPrice(2, 1));
    EXPECT_EQ(rank->gain, Esa::production(2, 5, 1) - Esa::production(2, 5, 0));
    EXPECT_EQ(find(offers, Offer::Kind::Bone), nullptr) << "no room for another dog";
    const Offer* dogHouse = find(offers, Offer::Kind::DogHouse);
    ASSERT_NE(dogHouse, nullptr);
    EXPECT_EQ(dogHouse->price, Shop::dogHousePrice(1));
    // A dog house adds no production of its own to compare, so its gain is reckoned as a share of
    // what the farm makes now. The farm must not change between currentOffers and this line.
    EXPECT_EQ(dogHouse->gain, gm->getMps() / desktop::kGuardShareDivisor);
}

}  // namespace
}  // namespace gametest
