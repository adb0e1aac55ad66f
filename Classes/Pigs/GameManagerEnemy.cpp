// Enemies on the farm, the four-slot history of their visits, and the dogs on guard.
#include "Classes/Pigs/GameManager.h"
#include "Classes/Pigs/GameManagerKeys.h"
#include "Classes/System/AudioManager/AudioManager.h"
#include "Classes/System/Common/Random.h"
#include "Classes/System/Common/UserDefaultCache.h"
#include "engine/platform/Clock.h"

namespace {

UserDefaultCache* store() { return UserDefaultCache::getInstance(); }

GameManager::EnemyFactory& enemyFactory() {
    static GameManager::EnemyFactory factory;
    return factory;
}

bool validSlot(int slot) { return slot >= 0 && slot < gmkey::kEnemyHistorySlots; }

}  // namespace

void GameManager::setEnemyFactory(EnemyFactory factory) { enemyFactory() = std::move(factory); }

void GameManager::enemyArrival() {
    if (isEnemy() || data_.frameAllCounter == 0 || data_.frameAllCounter % kEnemyIntervalFrames != 0 ||
        data_.boostEndFrame >= 1)
        return;
    createEnemy(Random::getRandom(kEnemyKindCount - 1, 0));
    data_.spawnIndex = 0;
    spawnQueue_.clear();
}

void GameManager::createEnemy(int kind) {
    // The enemy actor registers its factory (with its touch listener and behaviour); until
    // it does no enemy comes.
    if (!enemyFactory()) return;
    FarmActor* enemy = enemyFactory()(kind);
    if (!enemy) return;
    if (engine::Node* tap = farmChild("tap")) enemy->setPosition(tap->getPosition());
    addEnemyActor(enemy);
}

void GameManager::addEnemyActor(FarmActor* enemy) {
    if (!enemy) return;
    if (pigLayer_ && !enemy->getParent()) pigLayer_->addChild(enemy);
    enemies_.pushBack(enemy);
    playNowSound();
}

engine::Vec2 GameManager::getEnemyPos() const {
    return enemies_.empty() ? engine::Vec2() : enemies_.front()->getPosition();
}

int64_t GameManager::eatEnemyPig(int kind) {
    if (pigs_.empty()) return 0;
    int64_t total = 0;
    for (FarmActor* pig : pigs_) {
        if (pig->getAi() == kPigEaten) continue;
        pig->startAi(kPigEaten);
        int kind = pig->getKind();
        if (kind >= 0 && kind < kPigKindCount) total += moneyKindTable[kind];
    }
    if (kind >= 0 && kind < kEnemyKindCount) AudioManager::getInstance()->playSe(5 + kind, 0.5f);
    return total;
}

void GameManager::addEnemyHistory(const std::string& outcome, int slot, int kind, int64_t time) {
    if (!validSlot(slot)) slot = 0;
    if (time == 0) time = engine::Clock::nowSeconds();
    store()->setIntegerForKey(gmkey::storedKey(gmkey::kEnemyHistoryTime, slot), static_cast<int>(time));
    store()->setIntegerForKey(gmkey::storedKey(gmkey::kEnemyHistoryKind, slot), kind);
    store()->setIntegerForKey(gmkey::kEnemyHistoryStart, (slot + 1) % gmkey::kEnemyHistorySlots);
    store()->setStringForKey(gmkey::storedKey(gmkey::kEnemyHistory, slot), outcome);
    addEnemyCount();
}

void GameManager::addEnemyCount() {
    ++data_.enemyCount;
    store()->setIntegerForKey(gmkey::kEnemyCount, static_cast<int>(data_.enemyCount));
}

std::string GameManager::getEnemyHistory(int slot) const {
    return validSlot(slot) ? store()->getStringForKey(gmkey::storedKey(gmkey::kEnemyHistory, slot), "") : "";
}

int GameManager::getEnemyHistoryKind(int slot) const {
    return validSlot(slot) ? store()->getIntegerForKey(gmkey::storedKey(gmkey::kEnemyHistoryKind, slot), 0) : 0;
}

int GameManager::getEnemyHistoryTime(int slot) const {
    return validSlot(slot) ? store()->getIntegerForKey(gmkey::storedKey(gmkey::kEnemyHistoryTime, slot), 0) : 0;
}

void GameManager::addDogCount() {
    ++data_.dogCount;
    store()->setIntegerForKey(gmkey::kDogCount, static_cast<int>(data_.dogCount));
}

void GameManager::subDogCount() {
    --data_.dogCount;
    store()->setBoolForKey(gmkey::kMovieBone, false);
    store()->setIntegerForKey(gmkey::kDogCount, static_cast<int>(data_.dogCount));
}

void GameManager::dogOn() { runForever("bg_dog", night() ? kDogNight : kDogDay); }

void GameManager::dogOff() { runForever("bg_dog", night() ? kDogAwayNight : kDogAwayDay); }
