#pragma once
// What the farm's screens offer to buy now, and which offer a thoughtful player takes next: the
// one that has paid for itself soonest, counting the wait for the coins it still lacks. Prices and
// gains are the ones the screens show (the feed popup's price, the feed row's production, the
// shop's rank prices, the pig house's tap value, the bone shop's price).
#include <vector>

#include "Classes/Pigs/Coin.h"

class GameManager;

namespace desktop {

struct Offer {
    enum class Kind { FeedUnit, FeedRank, PigHouse, DogHouse, Bone };
    Kind kind = Kind::FeedUnit;
    int feed = -1;  // the feed of a unit or a rank
    int rank = -1;  // the rank bought: the shop's slot
    Coin price;
    // Production per second it adds; for a guard (dog house, bone) the share of production a
    // dog keeps from raiders.
    Coin gain;
};

// A dog on guard is worth this share of production (1/20): raiders take stock, a dog drives them
// off. The dog house's next rank counts the same once its dogs fill it.
constexpr int kGuardShareDivisor = 20;

// Every purchase the screens offer now, whatever the balance.
std::vector<Offer> currentOffers(GameManager& manager);

// Seconds from now until `offer` has paid for itself: the wait for the coins missing at
// production `mps`, then its price over its gain. Infinite without a gain or without production
// while coins are missing.
long double paybackSeconds(const Offer& offer, const Coin& coins, const Coin& mps);

// The offer that pays back soonest (the cheaper one of a tie); null for an empty list or one
// where nothing ever pays back.
const Offer* nextPurchase(const std::vector<Offer>& offers, const Coin& coins, const Coin& mps);

}  // namespace desktop
