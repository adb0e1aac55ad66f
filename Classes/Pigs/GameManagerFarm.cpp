// The farm layout's widgets: the buttons the manager binds at set-up and the pasture taps.
// (The truck's ride is in Truck.cpp, the day and night looks in GameManagerTime.cpp.)
#include "Classes/Pigs/GameManager.h"
#include "Classes/System/AudioManager/AudioManager.h"
#include "Classes/System/Common/Common.h"
#include "engine/platform/Clock.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Widget.h"

using engine::ui::Widget;

// Binds touch handlers to the layout's widgets and routes pasture touches to addTap. A widget that
// farmChild doesn't find, or that has another type, fails its cast and is skipped while the others
// still bind. Pasture touches, and dog-house touches that end on a pig, go through tapAt, which
// stores touch_ in farm coordinates before addTap reads it. The handlers capture this, so the
// manager must be alive whenever one fires.
void GameManager::bindFarmButtons() {
    if (auto* dog = dynamic_cast<Widget*>(farmChild("dog_button"))) {
        dog->setTouchEnabled(true);
        dog->setGray(false);
        // Pigs walk in front of the dog house: a touch that ends on a pig is a touch on the
        // pasture (the pig comes to the feed), and only one on the house itself opens it.
        dog->addTouchEventListener([this, dog](engine::Ref*, Widget::TouchEventType type) {
            if (type != Widget::TouchEventType::ENDED) return;
            // Without a "tap" node there is no pasture to pass the touch to, so the popup opens
            // even over a pig.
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
            if (type == Widget::TouchEventType::BEGAN) truck_.ride();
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
            // The press only sounds; the pigs come on release, so a cancelled touch is heard but
            // brings none.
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
                    // A drag feeds at most once per 200 ms, counted from the press or the last
                    // drag feed: pressed at 1000, a move at 1150 is ignored, one at 1200 feeds and
                    // the next waits until 1400. The release ignores this interval.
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

// A bounding box is in its parent's coordinates, so the world point is converted for each pig;
// hidden or detached pigs never match.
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
    // Set even when the point misses the area; addTap measures pig distances from it and drops the
    // feed there.
    touch_ = farm_->convertToNodeSpace(worldPoint);
    if (area->getBoundingBox().containsPoint(area->getParent() ? area->getParent()->convertToNodeSpace(worldPoint)
                                                               : worldPoint))
        addTap();
}
