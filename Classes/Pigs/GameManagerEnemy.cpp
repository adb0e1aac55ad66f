// Enemies on the farm, the history of their visits (kept by EnemyLog), and the dogs on guard.
//
// The enemy actor does its own walking, eating, stealing and leaving; the manager decides
// when one comes, gives each a touch listener (a tap on any enemy hits every enemy), eats
// the pigs for it, counts the visits, keeps the dog counters, and shows the dog house.
#include "Classes/Pigs/GameManager.h"
#include "Classes/Pigs/GameManagerKeys.h"
#include "Classes/Pigs/GameParts.h"
#include "Classes/System/AudioManager/AudioManager.h"
#include "Classes/System/Common/Common.h"
#include "Classes/System/Common/Random.h"
#include "Classes/System/Common/UserDefaultCache.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "engine/events/Touch.h"

namespace {

UserDefaultCache* store() { return UserDefaultCache::getInstance(); }

// Enemy behaviour states the manager sets or reads.
constexpr int kEnemyHit = 2;
constexpr int kEnemyLeave = 6;

// Sounds.
constexpr float kEatVolume = 0.5f;
// The danger overlay ("bg_alert") pulses between full and this opacity while enemies are on
// the farm, one pulse a second.
constexpr int kDangerPulseTag = 7301;
constexpr uint8_t kDangerDimOpacity = 110;
constexpr float kDangerHalfPulseSeconds = 0.5f;

}  // namespace

// ---------------------------------------------------------------------------------------------
// Arrivals and the enemies on the farm
// ---------------------------------------------------------------------------------------------

void GameManager::enemyArrival() {
    if (isEnemy() || data_.frameAllCounter == 0 || data_.frameAllCounter % kEnemyIntervalFrames != 0 ||
        data_.boostEndFrame >= 1)
        return;
    createEnemy(Random::getRandom(kEnemyKindCount - 1, 0));
    // No pig of this second comes out while the enemy walks in.
    data_.spawnIndex = 0;
    spawnQueue_.clear();
}

void GameManager::createEnemy(int kind) {
    // The enemy actor registers its factory, which anchors the enemy, places it on the "tap"
    // area, adds it to the "pig" layer and starts it; until it does no enemy comes.
    if (!GameParts::get().enemy) {
        engine::log("GameManager::createEnemy: no enemy actor is registered; no enemy comes");
        return;
    }
    FarmActor* enemy = GameParts::get().enemy(kind);
    if (!enemy) return;
    addEnemyTouch(enemy);
    if (!enemy->getParent())
        if (engine::Node* tap = farmChild("tap")) enemy->setPosition(tap->getPosition());
    addEnemyActor(enemy);
}

void GameManager::addEnemyTouch(FarmActor* enemy) {
    auto* listener = engine::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(false);
    listener->onTouchBegan = [this, enemy](engine::Touch* touch, engine::Event*) {
        engine::Node* parent = enemy->getParent();
        if (!parent) return false;
        if (!enemy->getBoundingBox().containsPoint(parent->convertToNodeSpace(touch->getLocation()))) return false;
        hitEnemies();
        return true;
    };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, enemy);
}

void GameManager::hitEnemies() {
    // A hit may end an enemy's visit; walk a copy so the list can change meanwhile.
    engine::Vector<FarmActor*> hit = enemies_;
    for (FarmActor* enemy : hit)
        if (enemy->getAi() != kEnemyLeave) enemy->startAi(kEnemyHit);
    AudioManager::getInstance()->playSe(SoundEffect::Battle, 1.0f);
}

void GameManager::addEnemyActor(FarmActor* enemy) {
    if (!enemy) return;
    if (pigLayer_ && !enemy->getParent()) pigLayer_->addChild(enemy);
    enemies_.pushBack(enemy);
    playNowSound();
    updateDangerLook();
}

engine::Vec2 GameManager::getEnemyPos() const {
    return enemies_.empty() ? engine::Vec2() : enemies_.front()->getPosition();
}

int64_t GameManager::eatEnemyPig(int kind) {
    if (pigs_.empty()) return 0;
    int64_t total = 0;
    // Eaten pigs stay in the list until they set their death flag; a copy keeps the walk
    // safe from anything a pig does when it starts being eaten.
    engine::Vector<FarmActor*> pigs = pigs_;
    for (FarmActor* pig : pigs) {
        if (pig->getAi() == kPigEaten) continue;
        pig->startAi(kPigEaten);
        const int pigKind = pig->getKind();
        if (pigKind >= 0 && pigKind < kPigKindCount) total += moneyKindTable[pigKind];
    }
    if (kind >= 0 && kind < kEnemyKindCount)
        AudioManager::getInstance()->playSe(eatingSound(kind), kEatVolume);
    else
        engine::log("GameManager::eatEnemyPig: no enemy kind %d; no eating sound", kind);
    return total;
}

// ---------------------------------------------------------------------------------------------
// The history of visits
// ---------------------------------------------------------------------------------------------

void GameManager::addEnemyHistory(const std::string& outcome, int slot, int kind, int64_t time) {
    enemyLog_.add(outcome, slot, kind, time);
    addEnemyCount();
}

void GameManager::addEnemyCount() {
    ++data_.enemyCount;
    store()->setIntegerForKey(gmkey::kEnemyCount, static_cast<int>(data_.enemyCount));
}

std::string GameManager::getEnemyHistory(int slot) const { return enemyLog_.outcome(slot); }

int GameManager::getEnemyHistoryKind(int slot) const { return enemyLog_.kind(slot); }

int GameManager::getEnemyHistoryTime(int slot) const { return enemyLog_.time(slot); }

// ---------------------------------------------------------------------------------------------
// Dogs
// ---------------------------------------------------------------------------------------------

void GameManager::addDogCount() {
    ++data_.dogCount;
    store()->setIntegerForKey(gmkey::kDogCount, static_cast<int>(data_.dogCount));
}

void GameManager::subDogCount() {
    // Only a dog that has fought leaves; with none on guard the count stays at 0.
    if (data_.dogCount > 0)
        --data_.dogCount;
    else
        engine::log("GameManager::subDogCount: no dog is on guard; the count stays 0");
    store()->setBoolForKey(gmkey::kMovieBone, false);
    store()->setIntegerForKey(gmkey::kDogCount, static_cast<int>(data_.dogCount));
}

void GameManager::dogOn() { runForever("bg_dog", night() ? kDogNight : kDogDay); }

void GameManager::dogOff() { runForever("bg_dog", night() ? kDogAwayNight : kDogAwayDay); }

void GameManager::openDogPopup() {
    if (!GameParts::get().dogPopup) {
        engine::log("GameManager::openDogPopup: no dog popup is registered; nothing opens");
        return;
    }
    if (engine::Node* popup = GameParts::get().dogPopup()) setPopup(popup, false);
}

void GameManager::updateDangerLook() {
    engine::Node* overlay = farmChild("bg_alert");
    if (!overlay) return;
    const bool danger = isEnemy();
    if (danger == overlay->isVisible() && (!danger || overlay->getActionByTag(kDangerPulseTag))) return;
    overlay->stopActionByTag(kDangerPulseTag);
    overlay->setOpacity(255);
    overlay->setVisible(danger);
    if (!danger) return;
    auto* pulse = engine::RepeatForever::create(
            engine::Sequence::create(engine::FadeTo::create(kDangerHalfPulseSeconds, kDangerDimOpacity),
                                     engine::FadeTo::create(kDangerHalfPulseSeconds, 255), nullptr));
    pulse->setTag(kDangerPulseTag);
    overlay->runAction(pulse);
}
