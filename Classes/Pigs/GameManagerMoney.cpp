// Coins, stock, feed counts and ranks, house ranks and discovered kinds: the farm's
// numbers and the stored keys they are written to the moment they change.
#include <algorithm>
#include <limits>

#include "Classes/Pigs/GameManager.h"
#include "Classes/Pigs/GameManagerKeys.h"
#include "Classes/System/Common/StoredCoin.h"
#include "Classes/System/Common/StoredRange.h"
#include "Classes/System/Common/UserDefaultCache.h"

namespace {

UserDefaultCache* store() { return UserDefaultCache::getInstance(); }

bool validEsa(int esa) { return esa >= 0 && esa < kEsaCount; }

}  // namespace

void GameManagerData::init() {
    frameCounter = 0;
    frameAllCounter = 0;
    insteFrame = 0;
    coin = 0;
    spawnIndex = 0;
    spawnRemainder = 0;
    boostEndFrame = 0;
    enemyCount = 0;
    dogCount = 0;
    std::fill(std::begin(pigHistory), std::end(pigHistory), false);
    nightShown = true;
    movieRequest = 0;
    paused = false;
    stopRequest = false;
    rewardCoin = 0;
    std::fill(std::begin(esaNum), std::end(esaNum), 0);
    std::fill(std::begin(esaRank), std::end(esaRank), 0);
    movieStatus = 0;
}

void GameManager::loadStoredState() {
    data_.coin = loadStoredCoin(gmkey::kCoin);
    truck_.setStock(loadStoredCoin(gmkey::kStockCoin));
    // Every stored count, rank and phase passes its range check once here; the house ranks
    // are read from the store each time, so they are checked here and bounded by their getters.
    constexpr int kMost = std::numeric_limits<int>::max();
    data_.enemyCount = loadStoredInt(gmkey::kEnemyCount, 0, 0, kMost);
    loadStoredInt(gmkey::kPigHouse, 0, 0, kPighouseRankCount - 1);
    loadStoredInt(gmkey::kDogHouse, 0, 0, kDoghouseRankCount - 1);
    // A bone video adds a dog up to ten whatever the dog house holds.
    data_.dogCount = loadStoredInt(gmkey::kDogCount, 0, 0, maxDogsForRank(kDoghouseRankCount - 1));
    tutorial_.reset(loadStoredInt(gmkey::kTutorial, 0, 0, kTutorialFinished));
    loadStoredInt(gmkey::kAround, 0, 0, kMost);
    for (int kind = 0; kind < kPigKindCount; ++kind)
        data_.pigHistory[kind] = store()->getBoolForKey(gmkey::storedKey(gmkey::kPigHistory, kind), false);
    for (int esa = 0; esa < kEsaCount; ++esa) {
        data_.esaNum[esa] = loadStoredInt(gmkey::storedKey(gmkey::kEsaNum, esa), 0, 0, kMaxEsaUnits);
        data_.esaRank[esa] = loadStoredInt(gmkey::storedKey(gmkey::kEsaRank, esa), 0, 0, kEsaRankCount - 1);
    }
}

bool GameManager::addCoin(const Coin& delta) {
    Coin balance = data_.coin + delta;
    if (balance < 0) return false;
    data_.coin = balance;
    store()->setStringForKey(gmkey::kCoin, coinToString(data_.coin));
    return true;
}

void GameManager::UseStockCoin() {
    const Coin stock = truck_.takeStock();
    Coin balance = data_.coin + stock;
    if (balance >= 0) data_.coin = balance;
    pigplace_ = stock;
    // Coins and the stored stock change in one write: the stock of an earlier departure
    // stays stored until now, and a stop between two writes would count it twice.
    store()->setStringsForKeys({{gmkey::kCoin, coinToString(data_.coin)}, {gmkey::kStockCoin, "0"}});
}

int GameManager::getEsaRank(int esa) const { return validEsa(esa) ? data_.esaRank[esa] : 0; }

void GameManager::setEsaRank(int esa, int rank) {
    if (!validEsa(esa)) return;
    data_.esaRank[esa] = rank;
    store()->setIntegerForKey(gmkey::storedKey(gmkey::kEsaRank, esa), rank);
    invalidateMps();
}

int GameManager::getEsaNum(int esa) const { return validEsa(esa) ? data_.esaNum[esa] : 0; }

void GameManager::setEsaNum(int esa, int count) {
    if (!validEsa(esa)) return;
    data_.esaNum[esa] = count;
    store()->setIntegerForKey(gmkey::storedKey(gmkey::kEsaNum, esa), count);
    invalidateMps();
}

int GameManager::getPigHouseRank() const {
    return std::clamp(store()->getIntegerForKey(gmkey::kPigHouse, 0), 0, kPighouseRankCount - 1);
}

void GameManager::setPigHouseRank(int rank) { store()->setIntegerForKey(gmkey::kPigHouse, rank); }

int GameManager::getDogHouseRank() const {
    return std::clamp(store()->getIntegerForKey(gmkey::kDogHouse, 0), 0, kDoghouseRankCount - 1);
}

void GameManager::setDogHouseRank(int rank) { store()->setIntegerForKey(gmkey::kDogHouse, rank); }

bool GameManager::isPigHistory(int kind) const { return kind >= 0 && kind < kPigKindCount && data_.pigHistory[kind]; }

void GameManager::setPigHistory(int kind) {
    // The lucky pigs are never recorded.
    if (kind < 0 || kind >= kCollectablePigCount) return;
    if (data_.pigHistory[kind]) return;
    data_.pigHistory[kind] = true;
    store()->setBoolForKey(gmkey::storedKey(gmkey::kPigHistory, kind), true);
}
