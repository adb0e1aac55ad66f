#include "Classes/Pigs/TutorialFlow.h"

#include <algorithm>

#include "Classes/Pigs/GameManager.h"
#include "Classes/Pigs/GameManagerKeys.h"
#include "Classes/Pigs/GameParts.h"
#include "Classes/System/Advertising/AdUtils.h"
#include "Classes/System/Alert/AlertViewManager.h"
#include "Classes/System/AudioManager/AudioManager.h"
#include "Classes/System/Common/Common.h"
#include "Classes/System/Common/UserDefaultCache.h"
#include "Classes/System/Data/LocalizeManager.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/scene/NodeSearch.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"

namespace {

std::string hintName(int step) { return "tutorial_popup" + std::to_string(step); }

// The two bonus alerts' coins: after phase 0 and at the end.
constexpr int kMiddleBonus = 1000;
constexpr int kEndBonus = 2000;
constexpr const char* kHandImage = "tutorial_arrow.png";
// The hand's fingertip rests this far above the middle of what it points at (less on a small
// button), so it points at the building's picture, not at the sky above its box.
constexpr float kHandReach = 20.0f;

// The hand's picture: a frame of the loaded sheets, else the image file. Without either the
// hand is an empty sprite, so the flow still knows where it points (said once).
engine::Sprite* handSprite() {
    if (engine::SpriteFrameCache::getInstance()->hasSpriteFrame(kHandImage))
        if (engine::Sprite* sprite = engine::Sprite::createWithSpriteFrameName(kHandImage)) return sprite;
    if (engine::Sprite* sprite = engine::Sprite::create(kHandImage)) return sprite;
    static bool told = false;
    if (!told) {
        told = true;
        engine::log("TutorialFlow: no picture \"%s\"; the tutorial's hand is invisible", kHandImage);
    }
    return engine::Sprite::create();
}

// A bobbing hand whose fingertip touches `at` (in `parent`'s coordinates), unless `parent`
// has one.
void addHand(engine::Node* parent, const engine::Vec2& at) {
    if (!parent || parent->getChildByName("hand")) return;
    engine::Sprite* hand = handSprite();
    hand->setName("hand");
    hand->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    hand->setPosition(at + engine::Vec2(0, hand->getContentSize().height * 0.5f));
    parent->addChild(hand);
    hand->runAction(engine::RepeatForever::create(engine::Sequence::create(
            engine::MoveBy::create(0.5f, engine::Vec2(0, 30)), engine::MoveBy::create(0.5f, engine::Vec2(0, -30)))));
}

}  // namespace

engine::Node* TutorialFlow::farmChild(const std::string& name) const {
    return engine::findNodeByName(manager_.getFarm(), name);
}

bool TutorialFlow::isHintOpen(int step) const {
    engine::Node* layer = manager_.getPopupLayer();
    return layer && layer->getChildByName(hintName(step)) != nullptr;
}

void TutorialFlow::openHint(int step) {
    // The hint popup (PopupTutorial) registers its factory; without it the flow goes on
    // without hints.
    if (!GameParts::get().tutorialHint) return;
    engine::Node* hint = GameParts::get().tutorialHint(step);
    if (!hint) return;
    hint->setName(hintName(step));
    manager_.setPopup(hint, false);
}

void TutorialFlow::sendStepEvent() { AdUtils::sendEvent(sret(localized("tutorial_%d_%d"), phase_, step_), false); }

void TutorialFlow::nextPhase() {
    ++phase_;
    step_ = 0;
    UserDefaultCache::getInstance()->setIntegerForKey(gmkey::kTutorial, phase_);
}

void TutorialFlow::pigEnd() {
    if (phase_ != 0 || step_ != 6) return;
    openHint(6);
    step_ = 7;
}

void TutorialFlow::houseTap() {
    if (phase_ != 0 || step_ != 4 || isHintOpen(3)) return;
    openHint(4);
    sendStepEvent();
    step_ = 5;
}

void TutorialFlow::truckEnd() {
    if (phase_ != 0 || step_ != 8) return;
    // A ride that began before the hand came ends the step too; the hand goes with it.
    if (engine::Node* hand = farmChild("hand")) hand->removeFromParent();
    openHint(8);
    sendStepEvent();
    step_ = 9;
}

void TutorialFlow::update() {
    int& step = step_;
    // Opens hint `open` once hint `wait` (when not negative) has closed, then advances.
    auto hintStep = [&](int wait, int open) {
        if (wait >= 0 && isHintOpen(wait)) return false;
        openHint(open);
        return true;
    };
    if (phase_ == 0) {
        switch (step) {
            case 0:
            case 1:
            case 2:
                if (hintStep(step - 1, step)) {
                    sendStepEvent();
                    ++step;
                }
                break;
            case 3:
                if (hintStep(2, 3)) {
                    drawHand(farmChild("pighouse"));
                    sendStepEvent();
                    ++step;
                }
                break;
            case 5:
                if (hintStep(4, 5)) {
                    if (engine::Node* hand = farmChild("hand")) hand->removeFromParent();
                    if (!manager_.getPigs().empty()) drawPigHand(manager_.getPigs().back());
                    sendStepEvent();
                    ++step;
                }
                break;
            case 7:
                if (isHintOpen(6)) break;
                drawHand(farmChild("track"));
                openHint(7);
                sendStepEvent();
                ++step;
                break;
            case 9:
                if (isHintOpen(8)) break;
                step = 10;
                AdUtils::sendEvent("tutorial_middle_end", false);
                AudioManager::getInstance()->playSe(SoundEffect::Newface, 1.0f);
                AlertViewManager::getInstance()->showAlertView(
                        localized("チュートリアル中間ボーナス"), localized("1000円ゲット！"),
                        [](AlertViewManager::ButtonType button) {
                            if (button != AlertViewManager::BUTTON_1) return;
                            if (GameManager* manager = GameManager::getInstance()) {
                                manager->addCoin(kMiddleBonus);
                                manager->addTutorial();
                            }
                        },
                        AlertViewManager::ONE, "GET");
                break;
            default:  // 4, 6, 8 wait for events; 10 and later for the alert
                break;
        }
        return;
    }
    if (phase_ == 1) {
        switch (step) {
            case 0:
                openHint(9);
                sendStepEvent();
                step = 1;
                break;
            case 2:
                if (hintStep(10, 11)) {
                    sendStepEvent();
                    step = 3;
                }
                break;
            case 3:
                if (isHintOpen(11)) break;
                step = 4;
                AdUtils::sendEvent("tutorial_end", true);
                AudioManager::getInstance()->playSe(SoundEffect::Newface, 1.0f);
                AlertViewManager::getInstance()->showAlertView(
                        localized("チュートリアル完了ボーナス"), localized("2000円ゲット！"),
                        [](AlertViewManager::ButtonType button) {
                            if (button != AlertViewManager::BUTTON_1) return;
                            if (GameManager* manager = GameManager::getInstance()) {
                                manager->addCoin(kEndBonus);
                                manager->addTutorial();
                            }
                            AdUtils::attRequest([] {});
                        },
                        AlertViewManager::ONE, localized("GET"));
                break;
            default:  // 1 waits for a feed purchase; 4 and later for the alert
                break;
        }
    }
}

void TutorialFlow::drawHand(engine::Node* node) {
    if (!node) return;
    const engine::Rect box = node->getBoundingBox();
    addHand(node->getParent(),
            engine::Vec2(box.getMidX(), box.getMidY() + std::min(box.size.height * 0.5f, kHandReach)));
}

void TutorialFlow::drawPigHand(engine::Node* pig) {
    if (!pig) return;
    addHand(pig, engine::Vec2(pig->getContentSize().width * 0.5f, pig->getContentSize().height * 0.75f));
}
