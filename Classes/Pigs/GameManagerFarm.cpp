// The farm layout's widgets: the buttons the manager binds at set-up and the truck with its
// ride to the pork house. (The day and night looks are in GameManagerTime.cpp.)
#include "Classes/Pigs/GameManager.h"
#include "Classes/Pigs/GameManagerKeys.h"
#include "Classes/System/Advertising/AdUtils.h"
#include "Classes/System/AudioManager/AudioManager.h"
#include "Classes/System/Common/Common.h"
#include "Classes/System/Common/UserDefaultCache.h"
#include "Classes/System/Data/LocalizeManager.h"
#include "engine/actions/Actions.h"
#include "engine/platform/Clock.h"
#include "engine/scene/Label.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Widget.h"

namespace {}  // namespace

using engine::ui::Widget;

void GameManager::bindFarmButtons() {
    if (auto* dog = dynamic_cast<Widget*>(farmChild("dog_button"))) {
        dog->setTouchEnabled(true);
        dog->setGray(false);
        // Pigs walk in front of the dog house: a touch that ends on a pig is a touch on the
        // pasture (the pig comes to the feed), and only one on the house itself opens it.
        dog->addTouchEventListener([this, dog](engine::Ref*, Widget::TouchEventType type) {
            if (type != Widget::TouchEventType::ENDED) return;
            if (engine::Node* pasture = farmChild("tap"); pasture && pigAt(dog->getTouchEndPosition()))
                tapAt(pasture, dog->getTouchEndPosition());
            else
                openDogPopup();
        });
    }
    if (auto* truck = dynamic_cast<Widget*>(farmChild("track"))) {
        truck->setTouchEnabled(true);
        truck->setButton(false);
        truck->setGray(false);
        truck->addTouchEventListener([this](engine::Ref*, Widget::TouchEventType type) {
            if (type == Widget::TouchEventType::BEGAN) truckRide();
        });
    }
    if (auto* pork = dynamic_cast<engine::ui::Button*>(farmChild("porkhouse"))) {
        pork->setTouchEnabled(true);
        pork->setButton(false);
        pork->setGray(false);
        pork->setTitleText("");
    }
    if (auto* house = dynamic_cast<Widget*>(farmChild("pighouse"))) {
        house->setTouchEnabled(true);
        house->setButton(false);
        house->setGray(false);
        house->addTouchEventListener([this](engine::Ref*, Widget::TouchEventType type) {
            if (type == Widget::TouchEventType::BEGAN) AudioManager::getInstance()->playSe(SoundEffect::Pighouse, 1.0f);
            if (type == Widget::TouchEventType::ENDED) addTapHouse();
        });
    }
    if (auto* tap = dynamic_cast<Widget*>(farmChild("tap"))) {
        tap->setTouchEnabled(true);
        tap->setButton(false);
        tap->addTouchEventListener([this, tap](engine::Ref*, Widget::TouchEventType type) {
            switch (type) {
                case Widget::TouchEventType::BEGAN:
                    tapTime_ = static_cast<int64_t>(engine::Clock::now() * 1000.0);
                    break;
                case Widget::TouchEventType::MOVED: {
                    int64_t now = static_cast<int64_t>(engine::Clock::now() * 1000.0);
                    if (now - tapTime_ < 200) break;
                    tapTime_ = now;
                    tapAt(tap, tap->getTouchMovePosition());
                    break;
                }
                case Widget::TouchEventType::ENDED:
                    tapAt(tap, tap->getTouchEndPosition());
                    break;
                default:
                    break;
            }
        });
    }
}

bool GameManager::pigAt(const engine::Vec2& worldPoint) const {
    for (FarmActor* pig : pigs_) {
        engine::Node* parent = pig->getParent();
        if (!parent || !pig->isVisible()) continue;
        if (pig->getBoundingBox().containsPoint(parent->convertToNodeSpace(worldPoint))) return true;
    }
    return false;
}

void GameManager::tapAt(engine::Node* area, const engine::Vec2& worldPoint) {
    if (!farm_) return;
    touch_ = farm_->convertToNodeSpace(worldPoint);
    if (area->getBoundingBox().containsPoint(area->getParent() ? area->getParent()->convertToNodeSpace(worldPoint)
                                                               : worldPoint))
        addTap();
}

void GameManager::setTruckPulse(bool on) {
    auto* truck = dynamic_cast<Widget*>(farmChild("track"));
    if (!truck) return;
    if (on)
        truck->setScaleAnimeStart();
    else
        truck->setScaleAnimeStop();
}

void GameManager::truckRide() {
    auto* truck = dynamic_cast<Widget*>(farmChild("track"));
    if (!truck || !farm_) return;
    if (data_.tutorial == 0 && data_.subTutorial == 8)
        if (engine::Node* hand = farmChild("hand")) hand->removeFromParent();
    if (data_.truckReady) setTruckPulse(false);
    truck->setTouchEnabled(false);
    const float x0 = truck->getPositionX();
    const float y = truck->getPositionY();
    engine::Node* pork = farmChild("porkhouse");
    const float porkX = pork ? pork->getPositionX() : x0;
    AudioManager::getInstance()->playSe(SoundEffect::Car, 1.0f);
    truck->runAction(engine::Sequence::create(
            engine::MoveTo::create(0.7f, engine::Vec2(porkX, y)), engine::DelayTime::create(0.1f),
            engine::CallFunc::create([this] { truckShipment(); }),
            engine::MoveTo::create(0.4f, engine::Vec2(-0.5f * truck->getContentSize().width, y)),
            engine::Place::create(engine::Vec2(farm_->getContentSize().width, y)),
            engine::MoveTo::create(1.0f, engine::Vec2(x0, y)), engine::CallFunc::create([this, truck] {
                truck->setTouchEnabled(true);
                tutorialTruckEnd();
            })));
}

void GameManager::truckShipment() {
    if (data_.stockCoin <= 0) return;
    Coin shipped = data_.stockCoin;
    UseStockCoin();
    AudioManager::getInstance()->playSe(SoundEffect::Charin, 1.0f);
    UserDefaultCache* store = UserDefaultCache::getInstance();
    store->setIntegerForKey(gmkey::kTrackCount, store->getIntegerForKey(gmkey::kTrackCount, 0) + 1);
    engine::Node* truck = farmChild("track");
    std::string text = "+" + numSeparate(shipped) + localized("円");
    float size = 28.0f;
    float length = static_cast<float>(text.size());
    if (28.0f * length > 588.0f) size = static_cast<float>(static_cast<int>(588.0f / (28.0f * length) * 28.0f));
    engine::Label* label = engine::Label::createWithTTF(text, "res/fonts/keifont.ttf", size);
    label->setTextColor(engine::Color4B(255, 255, 0, 255));
    label->enableOutline(engine::Color4B(0, 0, 0, 255), 5);
    if (truck) label->setPosition(truck->getPositionX(), truck->getPositionY() + 120.0f);
    farm_->addChild(label);
    label->runAction(engine::Sequence::create(
            engine::Spawn::create(engine::FadeOut::create(1.0f), engine::MoveBy::create(1.0f, engine::Vec2(0, 50))),
            engine::RemoveSelf::create()));
    AdUtils::feedBack();
    if (engine::Node* pork = farmChild("porkhouse"))
        pork->runAction(
                engine::Sequence::create(engine::ScaleTo::create(0.1f, 1.1f), engine::ScaleTo::create(0.1f, 1.0f)));
    data_.truckReady = false;
}
