// The manager's instance, its set-up on the farm layout, the frame step, pausing, the popup
// registry and the tab name.
#include "Classes/Pigs/GameManager.h"

#include "Classes/Pigs/GameManagerKeys.h"
#include "Classes/Pigs/PigActorSupport.h"
#include "Classes/System/Advertising/AdUtils.h"
#include "Classes/System/Alert/AlertViewManager.h"
#include "Classes/System/AudioManager/AudioManager.h"
#include "Classes/System/Common/Common.h"
#include "Classes/System/Common/UserDefaultCache.h"
#include "Classes/System/DB/DBData.h"
#include "Classes/System/DB/DBManager.h"
#include "Classes/System/Data/LocalizeManager.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/scene/Animation.h"
#include "engine/scene/NodeSearch.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SpriteFrameCache.h"

namespace {

// The sign-up's fixed members.
constexpr const char* kSignupScript = "signup.js";
constexpr const char* kSignupOs = "android";
constexpr int kSignupPoint = 1;
constexpr int kGameType = 8;

struct AnimationRow {
    const char* format;
    int first;
    int last;
    float delay;
};

// In the order of GameManager::AnimationIndex.
const AnimationRow kAnimationRows[GameManager::kAnimationCount] = {
        {"ui_fever_effect%02d.png", 0, 2, 0.25f},  // fever
        {"ui_fever_effect%02d.png", 3, 5, 0.25f},  // silver fever
        {"master00_%02d.png", 0, 4, 0.25f},        // master boost
        {"bg_dog00_%02d.png", 0, 1, 2.0f},         // dog by day
        {"bg_dog00_%02d.png", 2, 2, 0.25f},        // dog away by day
        {"bg_dog01_%02d.png", 0, 1, 2.0f},         // dog by night
        {"bg_dog01_%02d.png", 2, 2, 0.25f},        // dog away by night
};

// An animation of the cached frames format % first .. format % last. Frames that are not
// loaded (no sprite sheets in the run) are left out and counted in `missing`.
engine::Animation* buildAnimation(const char* format, int first, int last, float delay, int& missing) {
    engine::Animation* animation = engine::Animation::create();
    animation->setDelayPerUnit(delay);
    std::string pattern = localized(format);
    engine::SpriteFrameCache* cache = engine::SpriteFrameCache::getInstance();
    for (int i = first; i <= last; ++i) {
        std::string name = sret(pattern, i);
        if (cache->hasSpriteFrame(name))
            animation->addSpriteFrameWithName(name);
        else
            ++missing;
    }
    return animation;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Instance and set-up
// ---------------------------------------------------------------------------------------------

GameManager::GameManager() { instance_ = this; }

GameManager::~GameManager() {
    for (engine::Animation*& animation : animations_) ENGINE_SAFE_RELEASE_NULL(animation);
    if (instance_ == this) instance_ = nullptr;
}

engine::Node* GameManager::farmChild(const std::string& name) const { return engine::findNodeByName(farm_, name); }

void GameManager::init(engine::Node* farm, AdWebView* bannerHolder) {
    // Fresh state.
    farm_ = farm;
    bannerHolder_ = bannerHolder;
    menu_ = "home";
    data_.init();
    truck_.reset();
    tutorial_.reset(0);
    pigs_.clear();
    enemies_.clear();
    spawnQueue_.clear();
    if (!farm_) {
        engine::log("GameManager::init: no farm node; the farm stays empty");
        return;
    }

    // The pig-house master, idle.
    int missing = 0;
    if (engine::Node* master = farmChild("master")) {
        engine::Animation* idle = buildAnimation("master00_%02d.png", 0, 3, 0.1225f, missing);
        master->setVisible(false);
        if (!idle->getFrames().empty()) master->runAction(engine::RepeatForever::create(engine::Animate::create(idle)));
    }

    // The layer pigs and enemies live in.
    pigLayer_ = engine::Layer::create();
    pigLayer_->setContentSize(farm_->getContentSize());
    pigLayer_->setPosition(0.0f, 0.0f);
    pigLayer_->setName("pig");
    farm_->addChild(pigLayer_, 1);

    // The stored farm, the first-start date.
    loadStoredState();
    diePigs();
    setOpen();

    // The seven animations.
    for (int i = 0; i < kAnimationCount; ++i) {
        const AnimationRow& animation = kAnimationRows[i];
        ENGINE_SAFE_RELEASE_NULL(animations_[i]);
        animations_[i] = buildAnimation(animation.format, animation.first, animation.last, animation.delay, missing);
        animations_[i]->retain();
    }
    if (missing > 0)
        engine::log("GameManager: %d animation frames are not loaded; those animations are still", missing);

    // The dog on guard.
    runForever("bg_dog", kDogDay);

    // The farm's buttons, the look of the time of day.
    bindFarmButtons();
    timeChange();
    data_.nightShown = night();
}

void GameManager::Setting() {
    popupLayer_ = nullptr;
    engine::Node* parent = farm_ ? farm_->getParent() : nullptr;
    engine::Node* menu = parent ? parent->getChildByName("menu") : nullptr;
    if (menu) popupLayer_ = engine::findNodeByName(menu, "popupmenu");
    if (!popupLayer_) engine::log("GameManager::Setting: no popup layer \"popupmenu\" in the menu; popups cannot open");
}

void GameManager::loginMain(std::function<void()> callback) {
    invalidateMps();
    UserDefaultCache* store = UserDefaultCache::getInstance();
    std::string userId = store->getStringForKey(gmkey::kLoginUserId, "");
    Coin nowMps = 1;
    std::string storedMps = store->getStringForKey(gmkey::kNowMps, "1");
    if (!tryParseCoin(storedMps, nowMps)) {
        engine::log("GameManager::loginMain: stored \"now_mps\" is not a number; 1 is sent");
        nowMps = 1;
    }
    if (!userId.empty()) return;

    std::string newId = DBData::createUserId();
    std::string body = sret(
            "\"userId\":\"%s\",\"os\":\"%s\",\"mps\":\"%s\",\"point\":\"%d\",\"language\":\"%s\",\"game_type\":\"%d\","
            "\"name\":\"%s\",\"comment\":\"%s\"",
            newId, kSignupOs, coinToString(nowMps), kSignupPoint, getCurrentLanguageCode(), kGameType, localized(""),
            localized(""));
    DBManager* db = DBManager::getInstance();
    if (!db) {
        engine::log("GameManager::loginMain: no server-command node; the sign-up waits for the next start");
        return;
    }
    db->pushScriptApi(
            kSignupScript, body, 1,
            [newId, callback](std::string) {
                UserDefaultCache::getInstance()->setStringForKey(gmkey::kLoginUserId, newId);
                if (callback) callback();
            },
            [](int) {
                AudioManager::getInstance()->destroy();
                engine::Director::getInstance()->end();
            },
            true, false, true);
}

// ---------------------------------------------------------------------------------------------
// The frame step
// ---------------------------------------------------------------------------------------------

void GameManager::update() {
    // Nodes closed during the last frame go now.
    releasePending();

    // The first step credits the time away.
    if (firstFrame_) {
        setBackgroundTime();
        setPigHistory(0);
        firstFrame_ = false;
        // A play session starts with the farm's first step.
        startTime();
        AdUtils::sendEvent("start", false);
    }

    // The back key, a requested pause, the sound runtime.
    handleBackKey();
    applyStopRequest();
    AudioManager::getInstance()->update();

    // A paused farm stands still.
    if (data_.paused) return;

    // Day and night.
    switchDayNight();

    // Production, lucky pigs, enemies, releases; or the tutorial.
    if (getTutorial() == kTutorialFinished) {
        productionStep();
        luckyPigs();
        enemyArrival();
        releasePigs();
    } else {
        updateTutorial();
    }

    // The end of a boost.
    endBoostIfDue();

    // The clocks.
    ++data_.frameAllCounter;
    data_.frameCounter = (data_.frameCounter + 1) % kFramesPerSecond;

    // Drawing order, and finished actors leave: one pass over the pigs does both (hundreds
    // of them, every frame).
    retirePigs(true);
    dieEnemy();
}

void GameManager::releasePending() { pendingRelease_.clear(); }

void GameManager::handleBackKey() {
    backKeyReleased_ = false;
    if (!backKeyReleasedRequest_) return;
    backKeyReleasedRequest_ = false;
    backKeyReleased_ = true;
    if (popupLayer_ && popupLayer_->getChildrenCount() > 0) {
        engine::Node* top = popupLayer_->getChildren().back();
        if (top->getTag() != kUnclosableTag) top->removeFromParent();
        return;
    }
    AlertViewManager::getInstance()->showAlertView(
            localized("アプリを終了しますか？"), "",
            [](AlertViewManager::ButtonType button) {
                if (button == AlertViewManager::BUTTON_1) engine::Director::getInstance()->end();
            },
            AlertViewManager::TWO, localized("はい"), localized("いいえ"));
}

void GameManager::applyStopRequest() {
    if (!data_.stopRequest) return;
    data_.paused = true;
    data_.stopRequest = false;
    for (FarmActor* pig : pigs_) pig->pauseActor();
    for (FarmActor* enemy : enemies_) enemy->pauseActor();
    if (farm_) farm_->unscheduleUpdate();
    AudioManager::getInstance()->stop();
}

namespace {

// The lower an actor stands on the farm, the later (the more in front) it is drawn.
void placeByDepth(FarmActor* actor, float farmHeight) {
    float bottom = actor->getPositionY() - actor->getContentSize().height * 0.5f;
    const int z = static_cast<int>(farmHeight - bottom);
    // Most actors keep their place from one frame to the next.
    if (actor->getLocalZOrder() != z) actor->setLocalZOrder(z);
}

}  // namespace

void GameManager::zsort() {
    if (!farm_) return;
    const float height = farm_->getContentSize().height;
    for (FarmActor* pig : pigs_) placeByDepth(pig, height);
    for (FarmActor* enemy : enemies_) placeByDepth(enemy, height);
}

void GameManager::diePigs() { retirePigs(false); }

void GameManager::retirePigs(bool sort) {
    const bool place = sort && farm_;
    const float height = place ? farm_->getContentSize().height : 0.0f;
    for (size_t i = 0; i < pigs_.size();) {
        // The loop bounds the index: no checked access for each of hundreds of pigs.
        FarmActor* pig = *(pigs_.begin() + static_cast<std::ptrdiff_t>(i));
        if (place) placeByDepth(pig, height);
        if (pig->getDie()) {
            pig->removeFromParent();
            pigs_.erase(i);
        } else {
            ++i;
        }
    }
    if (place)
        for (FarmActor* enemy : enemies_) placeByDepth(enemy, height);
}

void GameManager::dieEnemy() {
    for (size_t i = 0; i < enemies_.size();) {
        FarmActor* enemy = enemies_.at(i);
        if (enemy->getDie()) {
            enemy->removeFromParent();
            enemies_.erase(i);
            playNowSound();
            updateDangerLook();
        } else {
            ++i;
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Pausing
// ---------------------------------------------------------------------------------------------

void GameManager::stop() { data_.stopRequest = true; }

void GameManager::restart() {
    if (!data_.paused) return;
    for (FarmActor* pig : pigs_) pig->resumeActor();
    for (FarmActor* enemy : enemies_) enemy->resumeActor();
    if (farm_) farm_->scheduleUpdate();
    data_.paused = false;
    data_.stopRequest = false;
    playNowSound();
}

// ---------------------------------------------------------------------------------------------
// Popups and tabs
// ---------------------------------------------------------------------------------------------

void GameManager::setPopup(engine::Node* node, bool silent) {
    if (!node) return;
    if (!popupLayer_) {
        engine::log("GameManager::setPopup: no popup layer; the popup is dropped");
        return;
    }
    popupLayer_->addChild(node);
    if (!silent) AudioManager::getInstance()->playSe(SoundEffect::Popup, 1.0f);
}

void GameManager::removeNode(engine::Node* node) {
    if (!node) return;
    pendingRelease_.pushBack(node);
    node->removeFromParentAndCleanup(true);
}

void GameManager::setAd(engine::Node* node) {
    if (node) menu_ = node->getName();
}

void GameManager::runForever(const std::string& spriteName, AnimationIndex index) {
    engine::Node* sprite = farmChild(spriteName);
    if (!sprite) return;
    sprite->stopAllActions();
    sprite->setVisible(true);
    engine::Animation* animation = animations_[index];
    // An animation without frames (sheets not loaded) would finish at once, forever.
    if (animation && !animation->getFrames().empty())
        sprite->runAction(engine::RepeatForever::create(engine::Animate::create(animation)));
}
