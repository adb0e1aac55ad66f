// The money loop: production per second from the feeds owned, the spawn queue filled from
// it once per second and released 30 times per second, pig-house and pasture taps, pig
// creation and the stock that waits for the truck.
#include <cmath>

#include "Classes/Pigs/GameManager.h"
#include "Classes/Pigs/GameManagerKeys.h"
#include "Classes/System/Common/Random.h"
#include "Classes/System/Common/UserDefaultCache.h"
#include "engine/actions/Actions.h"
#include "engine/scene/Node.h"

namespace {

// Shared by every manager of the process: a reset keeps the figure.
Coin g_mpsCache = 0;
bool g_mpsValid = false;

GameManager::PigFactory& pigFactory() {
    static GameManager::PigFactory factory;
    return factory;
}

// Entries of the spawn queue per second at the least; empty places are kNoPig.
constexpr size_t kQueueMinimum = 60;
// The stock at which the truck starts to pulse, in seconds of production.
constexpr int kTruckStockSeconds = 30;
// Pasture taps send the pigs within this distance to the feed.
constexpr float kTapRadius = 200.0f;

}  // namespace

void GameManager::setPigFactory(PigFactory factory) { pigFactory() = std::move(factory); }

void GameManager::invalidateMps() { g_mpsValid = false; }

Coin GameManager::getMps() {
    if (g_mpsValid) return g_mpsCache;
    Coin sum = 1;
    const double base = static_cast<double>(1.03f);
    for (int esa = 0; esa < kEsaCount; ++esa) {
        int n = data_.esaNum[esa];
        int rank = data_.esaRank[esa];
        if (rank < 0 || rank >= kEsaRankCount) rank = 0;
        if (n <= 0) continue;
        double product = static_cast<double>(mpsTable[rank] * esaTable[esa].mps);
        double growth = std::pow(base, n);
        if (!(growth > 1.0)) growth = 1.0;
        double unit = std::ceil(growth * product);
        long double term = static_cast<long double>(n) * static_cast<long double>(unit);
        sum += Coin(term);
    }
    int around = UserDefaultCache::getInstance()->getIntegerForKey(gmkey::kAround, 0);
    float scaled = static_cast<float>(around) * 15.0f;
    Coin factor = scaled > 10.0f ? Coin(static_cast<int64_t>(scaled)) : Coin(10);
    g_mpsCache = sum * factor / 10;
    g_mpsValid = true;
    return g_mpsCache;
}

bool GameManager::isKindEligible(int kind) const {
    if (kind < 0 || kind >= kCollectablePigCount) return false;
    int previous = kind - 1;
    if (previous != 0 && previous % 3 != 0) return true;
    return isPigHistory(kind);
}

Coin GameManager::nextCoin(Coin amount, std::vector<int>& list) {
    while (amount > 0) {
        int chosen = 0;
        for (int kind = kCollectablePigCount - 1; kind >= 0; --kind) {
            if (isKindEligible(kind) && Coin(moneyKindTable[kind]) <= amount) {
                chosen = kind;
                break;
            }
        }
        list.push_back(chosen);
        amount -= moneyKindTable[chosen];
    }
    return 0;
}

void GameManager::makeCoin(std::vector<int>& list, Coin amount) {
    if (amount < 0) amount = 0;
    list.clear();
    nextCoin(amount, list);
    while (list.size() < kQueueMinimum) list.push_back(kNoPig);
    const int last = static_cast<int>(list.size()) - 1;
    for (size_t i = 0; i < list.size(); ++i) {
        size_t j = static_cast<size_t>(Random::getRandom(last, 0));
        std::swap(list[i], list[j]);
    }
}

// ---------------------------------------------------------------------------------------------
// The frame step's production parts
// ---------------------------------------------------------------------------------------------

void GameManager::productionStep() {
    if (data_.frameCounter != 0 || isEnemy()) return;
    data_.spawnIndex = 0;
    Coin amount = getMps();
    if (isNowBoost()) {
        bool silver = UserDefaultCache::getInstance()->getBoolForKey(gmkey::kMovieBoost, false);
        amount = amount * (silver ? 30 : 10) / 10;
    }
    makeCoin(spawnQueue_, amount);
    data_.spawnRemainder = static_cast<int>(spawnQueue_.size() % kQueueMinimum);
}

void GameManager::releasePigs() {
    if (data_.frameCounter % 2 != 0) return;
    const int n = static_cast<int>(spawnQueue_.size());
    const int per = n < 120 ? 1 : n / 60;
    int copies = 1;
    if (isNowBoost())
        copies = UserDefaultCache::getInstance()->getBoolForKey(gmkey::kMovieBoost, false) ? 4 : 2;
    auto release = [&](int kind) {
        for (int i = 0; i < copies; ++i) createPigs(kind, false);
    };
    if (data_.spawnIndex < n) {
        for (int i = 0; i < per; ++i) {
            if (data_.spawnIndex < n) release(spawnQueue_[static_cast<size_t>(data_.spawnIndex)]);
            ++data_.spawnIndex;
        }
    }
    if (data_.spawnRemainder >= 0) {
        if (data_.spawnIndex < n) release(spawnQueue_[static_cast<size_t>(data_.spawnIndex)]);
        ++data_.spawnIndex;
        --data_.spawnRemainder;
    }
}

// ---------------------------------------------------------------------------------------------
// Pigs
// ---------------------------------------------------------------------------------------------

void GameManager::createPigs(int kind, bool fromTap) {
    if (kind == kNoPig) return;
    // The pig actor registers its factory; until it does the farm releases no pigs.
    if (!pigFactory()) return;
    FarmActor* pig = pigFactory()(kind, fromTap);
    if (!pig) return;
    if (engine::Node* start = farmChild("pigstart")) pig->setPosition(start->getPosition());
    addPigActor(pig);
}

void GameManager::addPigActor(FarmActor* pig) {
    if (!pig) return;
    if (pigLayer_ && !pig->getParent()) pigLayer_->addChild(pig);
    pigs_.pushBack(pig);
}

void GameManager::addTapHouse() {
    if (isEnemy()) return;
    if (data_.tutorial == kTutorialFinished) {
        int rank = getPigHouseRank();
        if (rank < 0 || rank >= kPighouseRankCount) rank = 0;
        std::vector<int> list;
        makeCoin(list, Coin(pighouseTable[rank].tap));
        for (int kind : list) createPigs(kind, true);
        return;
    }
    tutorialHouseTap();
    createPigs(0, true);
}

void GameManager::addTap() {
    diePigs();
    if (isEnemy()) return;
    if (data_.paused) restart();
    for (FarmActor* pig : pigs_) {
        if (pig->getPosition().distance(touch_) > kTapRadius) continue;
        int state = pig->getAi();
        if (state == kPigWander || state == kPigRest || state == kPigHop) {
            int kind = pig->getKind();
            if (kind == kGoldenPig || kind == kSilverPig) {
                // The golden and silver offers (PopupGold, PopupSilver) come with the reward
                // popups; the lucky pig leaves for shipping either way.
                pig->startAi(kPigGoToShip);
                continue;
            }
            // A new kind is announced by PopupNewPig, which comes with the pig popups.
            setPigHistory(kind);
            pig->startAi(kPigGoToFeed);
        }
        // An eating pig eats one more portion: the pig actor's esaUpdate.
    }
    // The feed drop (particles, ground sprite, sound) comes with the farm's effects.
    if (data_.tutorial == kTutorialFinished) {
        Coin mps = getMps();
        for (int kind = 0; kind < kCollectablePigCount; ++kind) {
            if (isKouhaiPig(kind)) continue;
            if (mps >= moneyKindTable[kind] && !isPigHistory(kind)) createPigs(kind, false);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Stock
// ---------------------------------------------------------------------------------------------

void GameManager::addStockCoin(const Coin& amount) {
    if (stockLocked_) return;
    data_.stockCoin += amount;
    if (!data_.truckReady && data_.stockCoin >= getMps() * kTruckStockSeconds) {
        setTruckPulse(true);
        data_.truckReady = true;
    }
}
