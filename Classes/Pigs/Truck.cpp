/*
 * Gathers coins into a stock, pulses the farm's "track" widget once the stock is large enough, and
 * drives that widget to the pork house and back. The ride calls ship on arrival, which books the
 * load and shows the amount. The ready flag links the steps: addStock sets it when the pulse
 * starts and ship clears it after a delivery, so the pulse starts once per load.
 */
#include "Classes/Pigs/Truck.h"

#include "Classes/Pigs/GameManager.h"
#include "Classes/Pigs/GameManagerKeys.h"
#include "Classes/System/Advertising/AdUtils.h"
#include "Classes/System/AudioManager/AudioManager.h"
#include "Classes/System/Common/Common.h"
#include "Classes/System/Common/UserDefaultCache.h"
#include "Classes/System/Data/LocalizeManager.h"
#include "engine/actions/Actions.h"
#include "engine/scene/Label.h"
#include "engine/scene/NodeSearch.h"
#include "engine/ui/Widget.h"

namespace {

// The stock at which the truck starts to pulse, in seconds of production.
constexpr int kTruckStockSeconds = 30;

}  // namespace

using engine::ui::Widget;

void Truck::reset() {
    stock_ = 0;
    ready_ = false;
}

void Truck::addStock(const Coin& amount) {
    stock_ += amount;
    // With getMps at 10 the pulse starts at a stock of 300; the flag keeps later additions from
    // starting it again.
    if (!ready_ && stock_ >= manager_.getMps() * kTruckStockSeconds) {
        setPulse(true);
        ready_ = true;
    }
}

// Empties the stock but leaves the ready flag and the pulse as they are.
Coin Truck::takeStock() {
    const Coin taken = stock_;
    stock_ = 0;
    return taken;
}

void Truck::setPulse(bool on) {
    auto* truck = dynamic_cast<Widget*>(engine::findNodeByName(manager_.getFarm(), "track"));
    if (!truck) return;
    if (on)
        truck->setScaleAnimeStart();
    else
        truck->setScaleAnimeStop();
}

void Truck::ride() {
    engine::Node* farm = manager_.getFarm();
    auto* truck = dynamic_cast<Widget*>(engine::findNodeByName(farm, "track"));
    if (!truck || !farm) return;
    if (manager_.getTutorial() == 0 && manager_.getSubTutorial() == 8)
        if (engine::Node* hand = engine::findNodeByName(farm, "hand")) hand->removeFromParent();
    if (ready_) setPulse(false);
    truck->setTouchEnabled(false);
    // Read before the move starts, because the last leg brings the truck back to this x.
    const float x0 = truck->getPositionX();
    const float y = truck->getPositionY();
    engine::Node* pork = engine::findNodeByName(farm, "porkhouse");
    const float porkX = pork ? pork->getPositionX() : x0;
    AudioManager::getInstance()->playSe(SoundEffect::Car, 1.0f);
    // The load is read in ship, 0.8 seconds in, so coins added during the drive there still count.
    // The truck then leaves on the left, is placed at the right edge and rolls home. The callbacks
    // use this object, so it must outlive the sequence.
    truck->runAction(engine::Sequence::create(
            engine::MoveTo::create(0.7f, engine::Vec2(porkX, y)), engine::DelayTime::create(0.1f),
            engine::CallFunc::create([this] { ship(); }),
            engine::MoveTo::create(0.4f, engine::Vec2(-0.5f * truck->getContentSize().width, y)),
            engine::Place::create(engine::Vec2(farm->getContentSize().width, y)),
            engine::MoveTo::create(1.0f, engine::Vec2(x0, y)), engine::CallFunc::create([this, truck] {
                truck->setTouchEnabled(true);
                manager_.tutorialTruckEnd();
            })));
}

void Truck::ship() {
    if (stock_ <= 0) return;
    // Copied before UseStockCoin runs, so the label shows the amount as it stood on arrival.
    Coin shipped = stock_;
    manager_.UseStockCoin();
    AudioManager::getInstance()->playSe(SoundEffect::Charin, 1.0f);
    UserDefaultCache* store = UserDefaultCache::getInstance();
    store->setIntegerForKey(gmkey::kTrackCount, store->getIntegerForKey(gmkey::kTrackCount, 0) + 1);
    engine::Node* farm = manager_.getFarm();
    engine::Node* truck = engine::findNodeByName(farm, "track");
    std::string text = "+" + numSeparate(shipped) + localized("円");
    float size = 28.0f;
    float length = static_cast<float>(text.size());
    // Length counts bytes, so text over 21 bytes shrinks: 24 bytes give 588 / 672 * 28 = 24.5, cut
    // to 24.
    if (28.0f * length > 588.0f) size = static_cast<float>(static_cast<int>(588.0f / (28.0f * length) * 28.0f));
    engine::Label* label = engine::Label::createWithTTF(text, "res/fonts/keifont.ttf", size);
    label->setTextColor(engine::Color4B(255, 255, 0, 255));
    label->enableOutline(engine::Color4B(0, 0, 0, 255), 5);
    if (truck) label->setPosition(truck->getPositionX(), truck->getPositionY() + 120.0f);
    farm->addChild(label);
    label->runAction(engine::Sequence::create(
            engine::Spawn::create(engine::FadeOut::create(1.0f), engine::MoveBy::create(1.0f, engine::Vec2(0, 50))),
            engine::RemoveSelf::create()));
    AdUtils::feedBack();
    if (engine::Node* pork = engine::findNodeByName(farm, "porkhouse"))
        pork->runAction(
                engine::Sequence::create(engine::ScaleTo::create(0.1f, 1.1f), engine::ScaleTo::create(0.1f, 1.0f)));
    ready_ = false;
}
