/*
 * Chooses what to buy next by how soon the price is earned back. currentOffers collects the
 * purchases the farm's state allows, each with its price and its gain, paybackSeconds turns one
 * into a time, and nextPurchase takes the shortest. Waiting for missing coins is part of that
 * time, so the choice may be something not yet affordable.
 */
#include "apps/desktop/PurchasePlan.h"

#include <cmath>
#include <limits>

#include "Classes/Menu/Esa.h"
#include "Classes/Menu/Shop.h"
#include "Classes/Pigs/GameManager.h"
#include "Classes/Pigs/MasterTables.h"
#include "Classes/Popup/PopupDog.h"
#include "Classes/Popup/PopupEsa.h"

namespace desktop {

namespace {

// A rate of zero or less never pays, hence infinity. Both sides are converted before dividing,
// which keeps the fraction.
long double toSeconds(const Coin& numerator, const Coin& denominator) {
    if (denominator <= 0) return std::numeric_limits<long double>::infinity();
    return numerator.convert_to<long double>() / denominator.convert_to<long double>();
}

}  // namespace

// Gains are differences against the present state, and -1 stands where an offer has no feed or no
// rank.
std::vector<Offer> currentOffers(GameManager& manager) {
    // A unit and a rank per feed, the two houses and a bone at most: the list never grows in
    // place (moving big integers around) while it is filled.
    std::vector<Offer> list;
    list.reserve(2 * kEsaCount + 3);
    const Coin mps = manager.getMps();
    for (int esa = 0; esa < kEsaCount; ++esa) {
        const int units = manager.getEsaNum(esa);
        const int rank = manager.getEsaRank(esa);
        const Coin now = Esa::production(esa, units, rank);
        if (units < PopupEsa::kMaxUnits)
            list.push_back({Offer::Kind::FeedUnit, esa, -1, PopupEsa::unitPrice(esa, units),
                            Esa::production(esa, units + 1, rank) - now});
        const int next = rank + 1;
        if (next < kEsaRankCount && units >= unlockRequirement(esa, next))
            list.push_back({Offer::Kind::FeedRank, esa, next, Shop::feedRankPrice(esa, next),
                            Esa::production(esa, units, next) - now});
    }
    // The pig house's rank sets what a tap on it releases; the bot taps it once a turn.
    const int house = manager.getPigHouseRank();
    // Both bounds protect the table lookups: `house` and `house + 1` must be valid rows.
    if (house >= 0 && house + 1 < kPighouseRankCount)
        list.push_back({Offer::Kind::PigHouse, -1, house + 1, Shop::pigHousePrice(house + 1),
                        Coin(pighouseTable[house + 1].tap - pighouseTable[house].tap)});
    // Dogs add no production here, so both dog offers get a fixed share of the income as their
    // gain.
    const Coin guard = mps / kGuardShareDivisor;
    const int dogHouse = manager.getDogHouseRank();
    const int64_t dogs = manager.getDogCount();
    // Decides between the two dog offers: a larger house when there is no room, a bone otherwise,
    // never both.
    const bool full = dogs >= maxDogsForRank(dogHouse);
    if (dogHouse >= 0 && dogHouse + 1 < kDoghouseRankCount && full)
        list.push_back({Offer::Kind::DogHouse, -1, dogHouse + 1, Shop::dogHousePrice(dogHouse + 1), guard});
    if (dogs >= 0 && dogs < kBonePriceCount && !full)
        list.push_back({Offer::Kind::Bone, -1, -1, Coin(PopupDog::bonePriceFor(dogs)), guard});
    return list;
}

// With 40 coins and 5 a second, an offer costing 100 with a gain of 2 takes 12 seconds of waiting
// plus 50 of earning back, so 62. Missing coins without income give infinity.
long double paybackSeconds(const Offer& offer, const Coin& coins, const Coin& mps) {
    if (offer.gain <= 0) return std::numeric_limits<long double>::infinity();
    const long double wait = offer.price > coins ? toSeconds(offer.price - coins, mps) : 0.0L;
    return wait + toSeconds(offer.price, offer.gain);
}

// The result points into `offers` and lasts only as long as that vector is unchanged; it is null
// when no offer has a finite time. Equal times go to the lower price, then to the earlier entry.
const Offer* nextPurchase(const std::vector<Offer>& offers, const Coin& coins, const Coin& mps) {
    const Offer* best = nullptr;
    long double bestSeconds = std::numeric_limits<long double>::infinity();
    for (const Offer& offer : offers) {
        const long double seconds = paybackSeconds(offer, coins, mps);
        if (!std::isfinite(seconds)) continue;
        if (!best || seconds < bestSeconds || (seconds == bestSeconds && offer.price < best->price)) {
            best = &offer;
            bestSeconds = seconds;
        }
    }
    return best;
}

}  // namespace desktop
