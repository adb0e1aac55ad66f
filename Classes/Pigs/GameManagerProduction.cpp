// The money loop: production per second from the feeds owned, the spawn queue filled from
// it once per second and released 30 times per second, pig-house and pasture taps, pig
// creation and the stock that waits for the truck.
#include <cfloat>
#include <cmath>

#include "Classes/Pigs/GameManager.h"
#include "Classes/Pigs/GameManagerKeys.h"
#include "Classes/Pigs/GameParts.h"
#include "Classes/Pigs/Pigs.h"
#include "Classes/System/AudioManager/AudioManager.h"
#include "Classes/System/Common/Common.h"
#include "Classes/System/Common/Random.h"
#include "Classes/System/Common/UserDefaultCache.h"
#include "Classes/System/Data/LocalizeManager.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"
#include "engine/sheets/ParticleSystem.h"

namespace {

// Shared by every manager of the process: a reset keeps the figure.
Coin g_mpsCache = 0;
bool g_mpsValid = false;

// Entries of the spawn queue per second at the least; empty places are kNoPig.
constexpr size_t kQueueMinimum = 60;
// Queues of at least this many entries release more than one entry per step.
constexpr int kQueueSingleRelease = 120;
// Pasture taps send the pigs within this distance to the feed.
constexpr float kTapRadius = 200.0f;
// The production multiplier of one reset, in tenths (single precision, as it always was).
constexpr float kResetTenthsPerRound = 15.0f;
constexpr int kResetDivisor = 10;
// A boost multiplies the second's amount by these tenths: ordinary 10, silver 30.
constexpr int kBoostTenths = 10;
constexpr int kSilverBoostTenths = 30;
// Pigs created per queue entry while a boost runs: the entry and one more (ordinary), or
// three more (silver).
constexpr int kBoostCopies = 2;
constexpr int kSilverBoostCopies = 4;
// The decomposition stops at this many pigs. Beyond the top kind's worth every further
// 5 x 10^17 of an amount is one more pig, so an amount that grows without bound would
// otherwise ask for unbounded memory and pig creation; a farm never gets near it in play.
constexpr size_t kMaxReleaseEntries = 60 * 1000;

// The feed drop.
constexpr const char* kFeedParticle = "foodParticle.plist";
constexpr const char* kFeedGround = "foodground000.png";
constexpr int kFeedParticleZ = 3;
constexpr int kFeedGroundZ = 0;
constexpr float kFeedGroundFadeSeconds = 5.0f;
constexpr float kSeEsaVolume = 1.5f;

// The single-precision 1.03 every feed unit compounds by (1.0299999713897705 as a double).
const double kUnitGrowth = static_cast<double>(1.03f);

// One feed's share of production: n units of a feed worth `product` per unit at its rank.
Coin feedTerm(int esa, int n, int64_t product) {
    double growth = std::pow(kUnitGrowth, n);
    if (!(growth > 1.0)) growth = 1.0;
    double unit = std::ceil(growth * static_cast<double>(product));
    if (!std::isfinite(unit)) {
        // Far beyond anything a farm can buy: counted at the largest double instead of failing.
        engine::log("GameManager::getMps: %d units of feed %d exceed the double range; counted at its limit", n, esa);
        unit = DBL_MAX;
    }
    long double term = static_cast<long double>(n) * static_cast<long double>(unit);
    return Coin(term);
}

}  // namespace

void GameManager::invalidateMps() { g_mpsValid = false; }

// ---------------------------------------------------------------------------------------------
// Production per second
// ---------------------------------------------------------------------------------------------

Coin GameManager::getMps() {
    if (g_mpsValid) return g_mpsCache;
    Coin sum = 1;
    for (int esa = 0; esa < kEsaCount; ++esa) {
        const int n = data_.esaNum[esa];
        int rank = data_.esaRank[esa];
        if (n < 0) {
            engine::log("GameManager::getMps: feed %d has %d units; counted as none", esa, n);
            continue;
        }
        if (rank < 0 || rank >= kEsaRankCount) {
            engine::log("GameManager::getMps: feed %d has rank %d; counted as rank 0", esa, rank);
            rank = 0;
        }
        // Table products stay within 64 bits (the largest is 10^8 x 200).
        const int64_t product = mpsTable[rank] * esaTable[esa].mps;
        sum += feedTerm(esa, n, product);
    }
    const int around = UserDefaultCache::getInstance()->getIntegerForKey(gmkey::kAround, 0);
    const float tenths = static_cast<float>(around) * kResetTenthsPerRound;
    const Coin factor =
            tenths > static_cast<float>(kResetDivisor) ? Coin(static_cast<int64_t>(tenths)) : Coin(kResetDivisor);
    g_mpsCache = sum * factor / kResetDivisor;
    g_mpsValid = true;
    return g_mpsCache;
}

// ---------------------------------------------------------------------------------------------
// The release list
// ---------------------------------------------------------------------------------------------

bool GameManager::isKindEligible(int kind) const {
    if (kind < 0 || kind >= kCollectablePigCount) return false;
    // The kinds 1, 4, 7, ... come out of the pig house only once discovered.
    const int previous = kind - 1;
    if (previous != 0 && previous % 3 != 0) return true;
    return isPigHistory(kind);
}

Coin GameManager::nextCoin(Coin amount, std::vector<int>& list) {
    // Greedy: the highest eligible kind whose worth fits, as often as it fits, then the next
    // lower one. Kind 0 (worth 1) is always eligible, so the amount ends at 0.
    for (int kind = kCollectablePigCount - 1; kind >= 0 && amount > 0; --kind) {
        if (!isKindEligible(kind)) continue;
        const int64_t worth = moneyKindTable[kind];
        if (amount < worth) continue;
        const Coin count = amount / worth;
        const size_t room = kMaxReleaseEntries > list.size() ? kMaxReleaseEntries - list.size() : 0;
        if (count > room) {
            engine::log("GameManager::nextCoin: %s asks for more than %zu pigs; the rest of it is not released",
                        coinToString(amount).c_str(), kMaxReleaseEntries);
            list.insert(list.end(), room, kind);
            return 0;
        }
        list.insert(list.end(), count.convert_to<size_t>(), kind);
        amount -= count * worth;
    }
    return 0;
}

void GameManager::makeCoin(std::vector<int>& list, Coin amount) {
    if (amount < 0) amount = 0;
    list.clear();
    nextCoin(amount, list);
    if (list.size() < kQueueMinimum) list.resize(kQueueMinimum, kNoPig);
    // Every position swaps with one drawn from the whole list.
    const int last = static_cast<int>(list.size()) - 1;
    for (size_t i = 0; i < list.size(); ++i) {
        const size_t j = static_cast<size_t>(Random::getRandom(last, 0));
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
        const bool silver = UserDefaultCache::getInstance()->getBoolForKey(gmkey::kMovieBoost, false);
        amount = amount * (silver ? kSilverBoostTenths : kBoostTenths) / 10;
    }
    makeCoin(spawnQueue_, amount);
    data_.spawnRemainder = static_cast<int>(spawnQueue_.size() % kQueueMinimum);
}

void GameManager::releasePigs() {
    if (data_.frameCounter % 2 != 0) return;
    const int n = static_cast<int>(spawnQueue_.size());
    const int per = n < kQueueSingleRelease ? 1 : n / 60;
    int copies = 1;
    if (isNowBoost())
        copies = UserDefaultCache::getInstance()->getBoolForKey(gmkey::kMovieBoost, false) ? kSilverBoostCopies
                                                                                           : kBoostCopies;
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
    // The pig actor registers its factory, which builds the pig at "pigstart" in its pasture
    // area, fades it in and gives it its opening mood; until then the farm releases no pigs.
    const auto& makePig = GameParts::get().pig;
    if (!makePig) return;
    FarmActor* pig = makePig(kind, fromTap);
    if (!pig) return;
    addPigActor(pig);
}

void GameManager::addPigActor(FarmActor* pig) {
    if (!pig) return;
    if (pigLayer_ && !pig->getParent()) pigLayer_->addChild(pig);
    pigs_.pushBack(pig);
}

// ---------------------------------------------------------------------------------------------
// Taps
// ---------------------------------------------------------------------------------------------

void GameManager::addTapHouse() {
    if (isEnemy()) return;
    if (getTutorial() == kTutorialFinished) {
        int rank = getPigHouseRank();
        if (rank < 0 || rank >= kPighouseRankCount) {
            engine::log("GameManager::addTapHouse: pig-house rank %d is out of range; rank 0 is used", rank);
            rank = 0;
        }
        std::vector<int> list;
        makeCoin(list, Coin(pighouseTable[rank].tap));
        for (int kind : list) createPigs(kind, true);
        return;
    }
    // During the tutorial a tap brings one ordinary pig (and, at its step, the hint).
    tutorialHouseTap();
    createPigs(0, true);
}

void GameManager::addTap() {
    diePigs();
    if (isEnemy()) return;
    if (data_.paused) restart();

    // Pigs near the tap: idle ones come to the feed (lucky pigs leave with their offer),
    // eating ones eat one more portion. A copy of the list: an offer may end a pig's turn.
    const engine::Vector<FarmActor*> near = pigs_;
    for (FarmActor* pig : near) {
        if (pig->getPosition().distance(touch_) > kTapRadius) continue;
        const int state = pig->getAi();
        if (state == kPigWander || state == kPigRest || state == kPigHop) {
            const int kind = pig->getKind();
            if (kind == kGoldenPig) {
                openPopupGold();
                pig->startAi(kPigGoToShip);
            } else if (kind == kSilverPig) {
                openPopupSilver();
                pig->startAi(kPigGoToShip);
            } else {
                if (!isPigHistory(kind)) {
                    setPigHistory(kind);
                    openPopupNewPig(kind, false);
                }
                pig->startAi(kPigGoToFeed);
            }
        } else if (state == kPigEat) {
            if (auto* eating = dynamic_cast<Pigs*>(pig)) eating->esaUpdate();
        }
    }

    // After the tutorial every tap adds one more pig of each kind production has reached
    // and the player has not discovered yet (mating kinds never come this way).
    if (getTutorial() == kTutorialFinished) {
        const Coin mps = getMps();
        for (int kind = 0; kind < kCollectablePigCount; ++kind) {
            if (isKouhaiPig(kind)) continue;
            if (mps >= moneyKindTable[kind] && !isPigHistory(kind)) createPigs(kind, false);
        }
    }

    // The feed lands where the finger was.
    dropFeed(touch_);
}

void GameManager::tapPasture(const engine::Vec2& farmPoint) {
    touch_ = farmPoint;
    addTap();
}

void GameManager::dropFeed(const engine::Vec2& at) {
    if (!farm_) return;
    if (engine::ParticleSystemQuad* particle = engine::ParticleSystemQuad::create(kFeedParticle)) {
        particle->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        particle->setPosition(at);
        particle->setAutoRemoveOnFinish(true);
        farm_->addChild(particle, kFeedParticleZ);
    }
    if (engine::Sprite* ground = engine::Sprite::create(kFeedGround)) {
        ground->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        ground->setPosition(at);
        farm_->addChild(ground, kFeedGroundZ);
        ground->runAction(engine::Sequence::create(engine::FadeOut::create(kFeedGroundFadeSeconds),
                                                   engine::RemoveSelf::create()));
    }
    AudioManager::getInstance()->playSe(SoundEffect::Esa, kSeEsaVolume);
}

// ---------------------------------------------------------------------------------------------
// Pig popups
// ---------------------------------------------------------------------------------------------

void GameManager::openPopupNewPig(int kind, bool fromMating) { openPigPopup("PopupNewPig", kind, fromMating); }

void GameManager::openPopupGold() { openPigPopup("PopupGold", kGoldenPig, false); }

void GameManager::openPopupSilver() { openPigPopup("PopupSilver", kSilverPig, false); }

void GameManager::openPigPopup(const char* popup, int kind, bool fromMating) {
    pigOffers_.push_back({popup, kind, fromMating});
    const auto& makers = GameParts::get().pigPopups;
    const auto maker = makers.find(popup);
    engine::Node* node = maker != makers.end() && maker->second ? maker->second(kind, fromMating) : nullptr;
    if (node) {
        setPopup(node, false);
        return;
    }
    // Until the pig popups register, the offer is only recorded; it still sounds.
    static bool reported = false;
    if (!reported) {
        reported = true;
        engine::log("GameManager: no pig popup is registered; %s is recorded but not shown", popup);
    }
    AudioManager::getInstance()->playSe(SoundEffect::Popup, 1.0f);
}

// ---------------------------------------------------------------------------------------------
// Stock
// ---------------------------------------------------------------------------------------------

void GameManager::addStockCoin(const Coin& amount) {
    if (stockLocked_) return;
    truck_.addStock(amount);
}
