#pragma once
// The game's balance: constant tables compiled into the program and read by index. Pig kinds
// and their worth, the feeds with their ranks and prices, the pig house, the dog house, the
// enemies, the mating partner, the tutorial's texts and a few small lookup arrays. They are
// filled before the first scene exists and never change.

#include "Classes/Pigs/Coin.h"

#include <cstdint>

// ---------------------------------------------------------------------------------------------
// Index ranges
// ---------------------------------------------------------------------------------------------

constexpr int kPigKindCount = 50;         // kinds 0 to 49 have a record
constexpr int kCollectablePigCount = 48;  // kinds 0 to 47 fill the album
constexpr int kSilverPig = 48;
constexpr int kGoldenPig = 49;
constexpr int kNoPig = 50;             // "no pig" in spawn lists; has no record
constexpr int kKouhaiPigCount = 14;    // kinds that come only from mating
constexpr int kEsaCount = 11;          // feeds 0 to 10
constexpr int kEsaRankCount = 4;       // feed ranks 0 to 3
constexpr int kPighouseRankCount = 6;  // pig-house ranks 0 to 5
constexpr int kDoghouseRankCount = 5;  // dog-house ranks 0 to 4
constexpr int kBonePriceCount = 10;    // dogs on guard 0 to 9
// The most units of one feed a farm can hold. A unit's price grows by 1.1 with each unit
// owned and production only by 1.03, so near 700 units the next one costs a year of the
// farm's whole production; this many are out of reach in play and keep production finite.
constexpr int kMaxEsaUnits = 1000;
constexpr int kEnemyKindCount = 4;  // wolf, dragon, giant pig, UFO
constexpr int kTutorialStepCount = 12;

// ---------------------------------------------------------------------------------------------
// Record layouts
// ---------------------------------------------------------------------------------------------

struct PigsRecord {
    const char* name;
    const char* description;
};

struct KouhaiRecord {
    int64_t amount;  // coins added when a mating completes
    const char* name;
    const char* description;
    int32_t kinds[kKouhaiPigCount];  // kinds mating can produce, tried in order
};

struct EsaRankRecord {
    int64_t price;  // rank 0: a unit's base price; rank r >= 1: the upgrade's price
    const char* name;
    const char* description;
};

struct EsaRecord {
    const char* category;
    const char* subText;  // empty in every record
    int64_t mps;          // production per unit
    EsaRankRecord ranks[kEsaRankCount];
};

struct PighouseRecord {
    int64_t price;
    int64_t tap;  // production one tap on the pig house releases as pigs
    const char* name;
    const char* description;
};

struct DoghouseRecord {
    int64_t price;
    const char* name;
    const char* description;
};

struct EnemyRecord {
    int64_t stayTime;   // frames after which the enemy leaves on its own
    int64_t hitPoints;  // taps or dog attacks that drive it away
    Coin stockShare;    // percent of the stock an attack takes
    const char* name;
    const char* description;
};

struct TutorialRecord {
    const char* text;
    const char* image;  // the guide character
};

// ---------------------------------------------------------------------------------------------
// Tables
// ---------------------------------------------------------------------------------------------

extern const PigsRecord pigsTable[kPigKindCount];
// Worth of one full-grown pig of each kind, also the production at which it can first appear.
extern const int64_t moneyKindTable[kPigKindCount];
extern const int32_t skipKouhaiPigs[kKouhaiPigCount];
extern const KouhaiRecord kouhaiTable;
extern const EsaRecord esaTable[kEsaCount];
// Production multiplier of a feed rank.
extern const int64_t mpsTable[kEsaRankCount];
// Units of a feed the player must own before a rank can be bought.
extern const int64_t unlockTable[kEsaRankCount];
// Taken off the rank-3 requirement only, per feed.
extern const int64_t unlockSubOffset[kEsaCount];
extern const PighouseRecord pighouseTable[kPighouseRankCount];
// Dogs on guard a dog-house rank allows: 2 * rank + 2.
extern const DoghouseRecord doghouseTable[kDoghouseRankCount];
// Price of the next dog when c dogs are on guard.
extern const int64_t bonePrice[kBonePriceCount];
extern const EnemyRecord enemyTable[kEnemyKindCount];
extern const TutorialRecord tutorialTable[kTutorialStepCount];

// Units of feed `esa` needed before rank `rank` can be bought (unlockSubOffset applied).
int64_t unlockRequirement(int esa, int rank);

// Dogs that can be on guard at a dog-house rank.
constexpr int maxDogsForRank(int doghouseRank) { return 2 * doghouseRank + 2; }

// True for the kinds that come only from mating.
bool isKouhaiPig(int kind);
