// Touches on the real farm where a pig stands in front of a building: the pig wins, so the
// tutorial's "touch the pigs" works on a pig that wandered onto the dog house.
#include "Classes/Pigs/Pigs.h"
#include "Classes/Popup/PopupBase.h"
#include "Classes/Popup/PopupDog.h"
#include "MenuFixture.h"
#include "engine/scene/NodeSearch.h"

namespace menutest {
namespace {

class FarmTouchTest : public MenuTest {
protected:
    // A pig of kind 0 standing still at `at` (farm coordinates), wandering.
    FarmActor* pigAt(const engine::Vec2& at) {
        Pigs::registerFactory();
        manager()->createPigs(0, false);
        if (manager()->getPigs().empty()) return nullptr;
        FarmActor* pig = manager()->getPigs().back();
        pig->stopAllActions();
        pig->setOpacity(255);
        pig->setPosition(at);
        pig->startAi(kPigWander);
        return pig;
    }
    std::vector<std::string> openNames() const {
        std::vector<std::string> names;
        for (engine::Node* node : popups()) names.push_back(popupClassName(node));
        return names;
    }
};

// The tutorial's first pigs walk from the pig house into the pasture's areas; the left one
// holds the dog house.
TEST_F(FarmTouchTest, APigOnTheDogHouseTakesTheTouchAndTheBareHouseOpensTheDogPopup) {
    PopupDog::registerFactory();
    GameManager* gm = farm(0);
    ASSERT_NE(gm, nullptr);
    for (engine::Node* popup : popups()) gm->removeNode(popup);  // the first hint
    frames(1);
    engine::Node* dogHouse = engine::findNodeByName(gm->getFarm(), "dog_button");
    ASSERT_NE(dogHouse, nullptr);
    FarmActor* pig = pigAt(dogHouse->getPosition() + engine::Vec2(30, 20));
    ASSERT_NE(pig, nullptr);
    frames(1);

    tapAt(pig->getParent()->convertToWorldSpace(pig->getPosition()));
    // It comes to the feed, and being there already, starts eating.
    EXPECT_TRUE(pig->getAi() == kPigGoToFeed || pig->getAi() == kPigEat)
            << "the pig on the dog house does not come to the feed: state " << pig->getAi();
    EXPECT_EQ(openNames(), std::vector<std::string>{}) << "the touch went to the dog house";

    // Where no pig stands, the house takes the touch.
    pig->stopAllActions();
    pig->setPosition(engine::Vec2(600, 300));
    tapAt(centre(dogHouse));
    EXPECT_EQ(openNames(), std::vector<std::string>{"PopupDog"});
}

}  // namespace
}  // namespace menutest
