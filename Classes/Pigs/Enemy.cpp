/*
 * Plays one raid as a chain of timed states. changeAi stops the running actions, starts the state
 * held in nextAi_ and lets chooseNext pick its follower right away; the action that state set
 * running calls changeAi again when its time is up. A tap, the end of the stay, a last hit or the
 * dog's strike breaks into the chain by overwriting nextAi_ before calling changeAi. Leaving ends
 * the chain: its fade sets the death flag and calls no further changeAi, and the outcome is
 * written from defeated_ and valueEaten_.
 */
#include "Classes/Pigs/Enemy.h"

#include <algorithm>
#include <string>
#include <vector>

#include "Classes/Pigs/GameManager.h"
#include "Classes/Pigs/GameManagerKeys.h"
#include "Classes/Pigs/GameParts.h"
#include "Classes/Pigs/MasterTables.h"
#include "Classes/Pigs/PigActorSupport.h"
#include "Classes/System/AudioManager/AudioManager.h"
#include "Classes/System/Common/Common.h"
#include "Classes/System/Common/Random.h"
#include "Classes/System/Common/UserDefaultCache.h"
#include "Classes/System/Data/LocalizeManager.h"
#include "engine/actions/Actions.h"
#include "engine/scene/Animation.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"

namespace {

constexpr float kFrameDelay = 0.25f;
// Tied to kFrameDelay: one frame of 0.25 s here, two for kEatSeconds. Changing the delay or the
// frame lists in Setting means changing these two as well.
constexpr float kHitSeconds = 0.25f;  // the hit animation: one frame
constexpr float kEatSeconds = 0.5f;   // the eat animation: two frames
constexpr float kWalkSeconds = 5.0f;
constexpr float kToPorkHouseSeconds = 1.0f;
constexpr float kAttackMaxSeconds = 1.5f;
constexpr float kLeaveSeconds = 0.5f;

// The dog's run: in, a pause, the strike, out.
constexpr float kDogRunSeconds = 0.4f;
constexpr float kDogWaitSeconds = 0.1f;

// The steal's floating text.
constexpr const char* kFontFile = "res/fonts/keifont.ttf";
constexpr float kStealFontSize = 23.0f;
constexpr int kStealOutline = 4;
constexpr float kStealTextOffset = 50.0f;
constexpr float kStealTextSeconds = 1.0f;
constexpr int kStealTextZ = 2;

// Sounds.

// Weighted choices over the states 0..6 after arriving or wandering.
const std::vector<float> kWithPigs = {0, 40, 0, 60, 0, 0, 0};
// The position in the list is the state number: the list above gives 40 to kWander and 60 to
// kAttack, this one gives everything to kToPorkHouse. The states with weight 0 are entered by
// other paths.
const std::vector<float> kWithoutPigs = {0, 0, 0, 0, 100, 0, 0};

}  // namespace

// ---------------------------------------------------------------------------------------------
// Creation and look
// ---------------------------------------------------------------------------------------------

Enemy* Enemy::create() {
    auto* enemy = new Enemy();
    if (enemy->init()) {
        enemy->autorelease();
        return enemy;
    }
    delete enemy;
    return nullptr;
}

bool Enemy::init() {
    if (!FarmActor::init()) return false;
    // The picture is a child node, so without cascading the fade in leave would not reach it.
    setCascadeOpacityEnabled(true);
    return true;
}

Enemy::~Enemy() {
    // Gives back the references Setting got from retainedAnimation. The dog sprite is left alone:
    // it belongs to the layer and can outlive this enemy.
    ENGINE_SAFE_RELEASE_NULL(walkAnimation_);
    ENGINE_SAFE_RELEASE_NULL(hitAnimation_);
    ENGINE_SAFE_RELEASE_NULL(eatAnimation_);
    ENGINE_SAFE_RELEASE_NULL(dogAnimation_);
}

void Enemy::registerFactory() {
    GameParts::get().enemy = [](int kind) -> FarmActor* { return createOnFarm(kind); };
}

Enemy* Enemy::createOnFarm(int kind) {
    GameManager* manager = GameManager::getInstance();
    if (!manager) return nullptr;
    if (kind < 0 || kind >= kEnemyKindCount) {
        actors::logOnce("Enemy: no enemy kind " + std::to_string(kind) + "; no enemy comes");
        return nullptr;
    }
    // The order below matters. Setting reads the kind for the pictures and hit points and needs
    // the parent to put the dog beside the enemy, so both come before it. changeAi comes last
    // because walking uses body_ and walkAnimation_; nextAi_ is still 0, which makes kArrive the
    // first state.
    Enemy* enemy = create();
    enemy->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);
    if (engine::Node* tap = actors::farmNode("tap")) enemy->setPosition(tap->getPosition());
    enemy->setKind(kind);
    if (engine::Node* layer = manager->getPigLayer()) layer->addChild(enemy);
    enemy->Setting();
    enemy->changeAi();
    return enemy;
}

// Keeps the index into enemyTable in range. Pictures, eating and the history take getKind() as it
// is.
int Enemy::row() const { return getKind() >= 0 && getKind() < kEnemyKindCount ? getKind() : 0; }

void Enemy::Setting() {
    const int kind = getKind();

    // The picture and its animations.
    body_ = actors::replaceBody(this, body_, actors::imageName("enemy%02d_%02d.png", kind, 0));
    auto frames = [kind](std::initializer_list<int> indices) {
        std::vector<std::string> names;
        for (int i : indices) names.push_back(actors::imageName("enemy%02d_%02d.png", kind, i));
        return names;
    };
    auto build = [](engine::Animation*& slot, const std::vector<std::string>& names) {
        // Dropping the old reference first lets Setting run again on the same enemy without
        // leaking an animation.
        ENGINE_SAFE_RELEASE_NULL(slot);
        slot = actors::retainedAnimation(names.data(), static_cast<int>(names.size()), kFrameDelay);
    };
    build(walkAnimation_, frames({0, 1}));
    build(hitAnimation_, frames({2}));
    build(eatAnimation_, frames({3, 4}));

    // The dog that waits just outside the right edge of the enemy's layer.
    const std::vector<std::string> dogNames = {actors::imageName("dogatk%02d.png", 0),
                                               actors::imageName("dogatk%02d.png", 1)};
    build(dogAnimation_, dogNames);
    // Leaves one dog in the layer: one from an earlier enemy goes first, since sendDog and the
    // pause methods look it up by name. Its height is set only when it runs.
    if (engine::Node* parent = getParent()) {
        while (engine::Node* old = parent->getChildByName("dog")) old->removeFromParent();
        engine::Sprite* dog = actors::spriteWithFrame(dogNames[0]);
        dog->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);
        dog->setName("dog");
        // With the anchor in the middle, half the dog's width past the edge hides it fully: a
        // layer 640 wide and a dog 100 wide give x = 690, and the run in sendDog ends at -50.
        dog->setPositionX(parent->getContentSize().width + dog->getContentSize().width * 0.5f);
        dog->setVisible(false);
        actors::loopAnimation(dog, dogAnimation_);
        parent->addChild(dog);
    } else {
        actors::logOnce("Enemy: set up outside the farm's \"pig\" layer; it has no dog beside it");
    }

    // Hit points, the frame.
    hitPoints_ = static_cast<int>(enemyTable[row()].hitPoints);
    scheduleUpdate();
}

void Enemy::pauseActor() {
    FarmActor::pauseActor();
    // The picture's animation runs on body_ and the dog's run on the dog, not on this node, so
    // each is paused by hand.
    if (body_) body_->pause();
    if (engine::Node* dog = getParent() ? getParent()->getChildByName("dog") : nullptr) dog->pause();
}

void Enemy::resumeActor() {
    FarmActor::resumeActor();
    if (body_) body_->resume();
    if (engine::Node* dog = getParent() ? getParent()->getChildByName("dog") : nullptr) dog->resume();
}

// ---------------------------------------------------------------------------------------------
// The frame
// ---------------------------------------------------------------------------------------------

void Enemy::update(float) {
    const int64_t stay = enemyTable[row()].stayTime;
    // Equality is enough because the min below holds the counter at the stay time once it is
    // reached. With a stay of 3, three updates after the arrival count 1, 2, 3 and the fourth
    // starts the leave.
    if (ai_ != kLeave && framesPresent_ == stay) {
        setNextAi(kLeave);
        changeAi();
    }
    // The stay counts from the arrival on.
    if (ai_ != kArrive) ++framesPresent_;
    framesPresent_ = std::min(framesPresent_, stay);
}

// ---------------------------------------------------------------------------------------------
// Behaviour
// ---------------------------------------------------------------------------------------------

void Enemy::stopAllEnemyActions() {
    stopAllActions();
    if (body_) body_->stopAllActions();
}

void Enemy::startAi(int state) {
    setNextAi(state);
    changeAi();
}

void Enemy::changeAi() {
    // This drops the old state's timer as well as its movement; a timer left behind would fire
    // during the new state and cut it short.
    stopAllEnemyActions();
    ai_ = nextAi_;
    // A copy, because takeHit, or attack through the dog, can call changeAi again before the
    // switch ends and turn ai_ into kLeave. The kWander that chooseNext then leaves pending does
    // no harm to the exit, as the leave sequence never asks for the next state.
    int started = ai_;
    switch (started) {
        case kArrive:
        case kWander:
            walk(tapAreaTarget(), kWalkSeconds);
            break;
        case kHit:
            takeHit();
            break;
        case kAttack:
            attack();
            break;
        case kToPorkHouse: {
            engine::Node* pork = actors::farmNode("porkhouse");
            walk(pork ? pork->getPosition() : getPosition(), kToPorkHouseSeconds);
            break;
        }
        case kSteal:
            steal();
            break;
        case kLeave:
            leave();
            break;
        default:
            // A state the enemy does not know (bad input): it wanders on.
            actors::logOnce("Enemy: no behaviour state " + std::to_string(started) + "; the enemy wanders");
            ai_ = started = kWander;
            walk(tapAreaTarget(), kWalkSeconds);
            break;
    }
    // From the state started here, even when it ended the raid at once (a last hit).
    chooseNext(started);
}

void Enemy::chooseNext(int started) {
    GameManager* manager = GameManager::getInstance();
    const bool hasCoins = manager && manager->getCoin() > 0;
    switch (started) {
        case kHit:
        case kAttack:
            nextAi_ = kWander;
            break;
        case kToPorkHouse:
            nextAi_ = hasCoins ? kSteal : kLeave;
            break;
        case kSteal:
            // steal has already counted itself, so steals_ is at least 1 here: 1 to 4 allow
            // another steal while there are coins, 5 sends the enemy off.
            nextAi_ = !hasCoins || steals_ >= kMaxSteals ? kLeave : kSteal;
            break;
        default: {
            // Decided as the walk starts, so the pig count is the one from before the walk, not
            // the one on arrival.
            const bool pigs = manager && manager->getPigsNum() > 0;
            nextAi_ = Random::getRandomCheatNum(pigs ? kWithPigs : kWithoutPigs);
            break;
        }
    }
}

engine::Vec2 Enemy::tapAreaTarget() const {
    engine::Node* tap = actors::farmNode("tap");
    if (!tap) return getPosition();
    // Half the tap area less half this node's size, so the enemy stays inside it: an area 600 wide
    // and an enemy 100 wide give offsets from -250 to 250 around the tap node's position.
    const float halfX = (tap->getContentSize().width - getContentSize().width) / 2.0f;
    const float halfY = (tap->getContentSize().height - getContentSize().height) / 2.0f;
    return engine::Vec2(tap->getPositionX() + Random::getRandomFloat(halfX, -halfX),
                        tap->getPositionY() + Random::getRandomFloat(halfY, -halfY));
}

void Enemy::walk(const engine::Vec2& target, float duration) {
    actors::loopAnimation(body_, walkAnimation_);
    // The duration is fixed, so a farther target means a faster walk.
    runAction(engine::Sequence::create(engine::MoveTo::create(duration, target), engine::CallFunc::create([this] {
                                           if (ai_ != kLeave) changeAi();
                                       })));
}

void Enemy::takeHit() {
    actors::playAnimationOnce(body_, hitAnimation_);
    // The timer must be set before the hit points are checked: on the last hit the nested changeAi
    // stops it, whereas a timer added afterwards would interrupt the fade.
    runAction(engine::Sequence::create(engine::DelayTime::create(kHitSeconds),
                                       engine::CallFunc::create([this] { changeAi(); })));
    // Counts down and stops at 0: 3 gives 2, 1 gives 0, and 0 gives 0 again instead of -1, which
    // the test below would miss.
    hitPoints_ = std::max(hitPoints_, 1) - 1;
    if (ai_ != kLeave && hitPoints_ == 0) {
        defeated_ = true;
        setNextAi(kLeave);
        changeAi();
    }
}

void Enemy::attack() {
    GameManager* manager = GameManager::getInstance();
    if (manager && manager->getDogCount() != 0) {
        // The dog replaces the meal: no pig is eaten and no timer is set here, so the enemy stays
        // in kAttack until the strike, a tap or the end of its stay moves it on.
        sendDog();
        return;
    }
    if (manager) valueEaten_ += manager->eatEnemyPig(getKind());
    actors::loopAnimation(body_, eatAnimation_);
    runAction(engine::Sequence::create(engine::DelayTime::create(Random::getRandomFloat(kAttackMaxSeconds, 0.0f)),
                                       engine::CallFunc::create([this] { changeAi(); })));
}

void Enemy::sendDog() {
    GameManager* manager = GameManager::getInstance();
    AudioManager::getInstance()->playSe(SoundEffect::Dog, 1.0f);
    engine::Node* dog = getParent() ? getParent()->getChildByName("dog") : nullptr;
    if (!dog) {
        // No dog picture beside the enemy (it was set up outside the farm): the dog on
        // guard still fights, at once.
        if (manager) manager->dogOff();
        dogStrike();
        if (manager) manager->dogOn();
        return;
    }
    const float y = getPositionY();
    dog->setPositionY(y);
    dog->setVisible(true);
    if (manager) manager->dogOff();
    // The dog's run outlives the enemy if the enemy leaves meanwhile; it keeps the enemy
    // alive until the run is over.
    std::shared_ptr<void> self = actors::keepAlive(this);
    // Run on the dog, so a changeAi of the enemy does not cancel it. The strike lands after 0.4 +
    // 0.1 = 0.5 s, at the point where the enemy stood when the run began.
    dog->runAction(engine::Sequence::create(
            engine::MoveTo::create(kDogRunSeconds, getPosition()), engine::DelayTime::create(kDogWaitSeconds),
            engine::CallFunc::create([this, self] { dogStrike(); }),
            engine::MoveTo::create(kDogRunSeconds, engine::Vec2(-dog->getContentSize().width * 0.5f, y)),
            engine::CallFunc::create([] {
                // Looked up again, since the manager may have gone during the run.
                if (GameManager* current = GameManager::getInstance()) current->dogOn();
            })));
}

void Enemy::dogStrike() {
    AudioManager::getInstance()->playSe(SoundEffect::Battle, 1.0f);
    actors::playAnimationOnce(body_, hitAnimation_);
    if (GameManager* manager = GameManager::getInstance()) manager->subDogCount();
    hitPoints_ = 0;
    // The strike can land on an enemy already leaving. The guard count still drops, but the leave
    // is not restarted and the outcome already written stands.
    if (ai_ != kLeave) {
        defeated_ = true;
        setNextAi(kLeave);
        changeAi();
    }
}

void Enemy::steal() {
    actors::playAnimationOnce(body_, eatAnimation_);
    runAction(engine::Sequence::create(engine::DelayTime::create(kEatSeconds),
                                       engine::CallFunc::create([this] { changeAi(); })));

    GameManager* manager = GameManager::getInstance();
    const Coin stock = manager ? manager->getStockCoin() : Coin(0);
    Coin amount = 0;
    std::string text;
    if (stock <= 0) {
        text = localized("肉なし");
    } else {
        // Multiplied before dividing, with the remainder dropped: a stock of 250 and a share of 15
        // give 3750 / 100 = 37. A very small stock can give 0.
        amount = stock * enemyTable[row()].stockShare / 100;
        text = sret(localized("-%s%s"), numSeparate(amount), localized("円"));
    }
    if (manager) manager->addStockCoin(-amount);

    engine::Node* parent = getParent();
    // The text goes one level above the enemy's layer, so it neither fades nor disappears with the
    // enemy. The enemy's coordinates fit there because the manager places the "pig" layer at 0, 0.
    if (engine::Node* above = parent ? parent->getParent() : nullptr) {
        engine::Label* label = engine::Label::createWithTTF(text, kFontFile, kStealFontSize);
        label->setAnchorPoint(getAnchorPoint());
        label->setPosition(getPositionX(), getPositionY() + kStealTextOffset);
        label->enableOutline(engine::Color4B(0, 0, 0, 255), kStealOutline);
        label->setTextColor(engine::Color4B(255, 0, 0, 255));
        above->addChild(label, kStealTextZ);
        label->runAction(engine::Sequence::create(
                engine::Spawn::create(engine::FadeOut::create(kStealTextSeconds),
                                      engine::MoveBy::create(kStealTextSeconds, engine::Vec2(0.0f, kStealTextOffset))),
                engine::RemoveSelf::create()));
    }
    ++steals_;
    AudioManager::getInstance()->playSe(eatingSound(row()), 0.5f);
}

void Enemy::leave() {
    // The flag is what makes the manager's dieEnemy drop the enemy from its list; RemoveSelf only
    // takes it out of the scene.
    runAction(engine::Sequence::create(engine::FadeOut::create(kLeaveSeconds),
                                       engine::CallFunc::create([this] { setDie(true); }),
                                       engine::RemoveSelf::create()));
    // Being driven off takes precedence over anything eaten before.
    const char* word = defeated_ ? "撃退" : valueEaten_ < 1 ? "被害なし" : "襲撃";
    const std::string outcome = sret(localized("%s"), localized(word));
    const int slot = UserDefaultCache::getInstance()->getIntegerForKey(gmkey::kEnemyHistoryStart, 0);
    if (GameManager* manager = GameManager::getInstance()) manager->addEnemyHistory(outcome, slot, getKind(), 0);
}
