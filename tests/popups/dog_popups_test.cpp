// The dog popup, the bone shop over it and the enemy card: counts, prices and button states
// at the table's ends, buying a bone, the enemy history's order, and opening an enemy.
#include <gtest/gtest.h>

#include "Classes/Pigs/GameManagerKeys.h"
#include "Classes/Pigs/MasterTables.h"
#include "Classes/Popup/PopupDog.h"
#include "Classes/Popup/PopupEnemy.h"
#include "Classes/Popup/PopupShopDog.h"
#include "Classes/System/Common/Common.h"
#include "Classes/System/Common/UserDefaultCache.h"
#include "Classes/System/Data/LocalizeManager.h"
#include "engine/platform/Clock.h"
#include "engine/ui/Text.h"
#include "tests/popups/PopupFixture.h"

namespace popuptest {
namespace {

class DogTest : public PopupTest {
protected:
    // The result is null when something else, or nothing, is on top, so tests that go on to use
    // the popup check it first.
    PopupDog* openDog() {
        tapNode("dog_button");
        return top<PopupDog>();
    }
    // The shop opens over the dog popup, which stays open below it, so two popups have to be
    // closed afterwards.
    PopupShopDog* openShop() {
        PopupDog* dog = openDog();
        tap(dog, "shopitembutton_dog");
        return top<PopupShopDog>();
    }
    // This only raises the count; with enough dogs already there it does nothing.
    void dogs(int count) {
        while (manager->getDogCount() < count) manager->addDogCount();
    }
    // The text holds the current count and the cap. The cast is needed because int64_t is not long
    // long on every platform, while %lld expects exactly that.
    static std::string countText(int64_t dogs, int cap) {
        return engine::ui::Text::translate(sret(LocalizeManager::getInstance()->getStringForKey("%lld回(最大%d回)"),
                                                static_cast<long long>(dogs), cap));
    }
};

TEST_F(DogTest, TheDogButtonOpensTheDogPopupWithTheCountAgainstTheCap) {
    GameManager* gm = openFarm();
    // Rank 1 gives the cap of 4 that the text shows beside the count.
    gm->setDogHouseRank(1);
    dogs(1);
    PopupDog* dog = openDog();
    ASSERT_NE(dog, nullptr);
    EXPECT_EQ(takeHeard(), std::vector<std::string>{"popup@1.0"});
    EXPECT_EQ(textOf(dog, "shop_text_dog"), countText(1, 4));
    EXPECT_FALSE(gm->isPaused());
    dogs(2);
    frames(1);
    EXPECT_EQ(textOf(dog, "shop_text_dog"), countText(2, 4)) << "refreshed every frame";
    tap(dog, "cancelbutton");
    EXPECT_TRUE(popups().empty());
}

TEST_F(DogTest, TheShippedFarmsDogHouseOpensTheDogPopup) {
    // This farm comes from layoutFarm and not from openFarm, so the test runs the two starting
    // frames and drops their sounds itself.
    ASSERT_NE(layoutFarm(), nullptr);
    frames(2);
    takeHeard();
    tapNode("dog_button");
    EXPECT_EQ(openNames(), std::vector<std::string>{"PopupDog"});
    EXPECT_EQ(takeHeard(), std::vector<std::string>{"popup@1.0"});
}

TEST_F(DogTest, TheBoneButtonPulsesOnlyWhileABoneCanBeBought) {
    GameManager* gm = openFarm();
    PopupDog* dog = openDog();
    engine::Node* bone = dog->findNode("shopitembutton_dog");
    ASSERT_NE(bone, nullptr);
    // The pulse is an action with a fixed tag on the button, so finding that tag means pulsing.
    // With no dogs the bone costs 1000 and the farm has nothing.
    EXPECT_EQ(bone->getActionByTag(engine::ui::Widget::kScaleAnimeTag), nullptr) << "no coins";
    gm->addCoin(Coin(1000));
    frames(1);
    EXPECT_NE(bone->getActionByTag(engine::ui::Widget::kScaleAnimeTag), nullptr);
    // Two dogs fill rank 0 and also raise the next price to 100000, so the 1000 coins no longer
    // matter.
    dogs(2);  // rank 0 holds two
    frames(1);
    EXPECT_EQ(bone->getActionByTag(engine::ui::Widget::kScaleAnimeTag), nullptr);
}

TEST_F(DogTest, TheBoneShopsPriceAndButtonsFollowTheDogCountAndTheCap) {
    GameManager* gm = openFarm();
    // The price depends on the number of dogs: 1000 at none, 100000 at two, 1000000000000 at nine,
    // and no price at ten, where the price and both buttons vanish. Buying needs enough coins and
    // a free place; the video needs a free place and must not have been used. In the second row
    // 999 coins are one short, so only the video is left.
    struct Case {
        int rank;
        int dogs;
        Coin coins;
        bool movieBoneUsed;
        bool priceShown;
        Coin price;
        bool buyEnabled;
        bool videoEnabled;
    } cases[] = {
            {0, 0, 1000, false, true, 1000, true, true},
            {0, 0, 999, false, true, 1000, false, true},
            {0, 2, Coin("1000000000000000"), false, true, 100000, false, false},  // rank 0 is full at 2
            {4, 9, Coin("1000000000000"), false, true, Coin("1000000000000"), true, true},
            {4, 9, Coin("1000000000000"), true, true, Coin("1000000000000"), true, false},
            {4, 10, Coin("1000000000000000"), false, false, 0, false, false},
    };
    for (const auto& c : cases) {
        const std::string label = sret("rank %d dogs %d", c.rank, c.dogs);
        // The cases share one farm, so rank, dogs, coins and the video flag are all set anew for
        // each row.
        gm->setDogHouseRank(c.rank);
        while (gm->getDogCount() > c.dogs) gm->subDogCount();
        dogs(c.dogs);
        // Adding the difference sets the balance exactly, even downwards: from 1000 to 999 it adds
        // -1.
        gm->addCoin(c.coins - gm->getCoin());
        UserDefaultCache::getInstance()->setBoolForKey(gmkey::kMovieBone, c.movieBoneUsed);
        PopupShopDog* shop = openShop();
        ASSERT_NE(shop, nullptr) << label;
        EXPECT_EQ(visible(shop, "itemprice"), c.priceShown) << label;
        EXPECT_EQ(visible(shop, "buybutton"), c.priceShown) << label;
        EXPECT_EQ(visible(shop, "moviebutton_2"), c.priceShown) << label;
        // The button states are compared only where the buttons are shown, so the last row's price
        // and flags are mere fillers.
        if (c.priceShown) {
            EXPECT_EQ(textOf(shop, "itemprice"), engine::ui::Text::translate(numSeparate(c.price))) << label;
            EXPECT_EQ(touchEnabled(shop, "buybutton"), c.buyEnabled) << label;
            EXPECT_EQ(touchEnabled(shop, "moviebutton_2"), c.videoEnabled) << label;
        }
        EXPECT_EQ(textOf(shop, "itemname"), engine::ui::Text::translate("骨"));
        EXPECT_FALSE(visible(shop, "itemcount"));
        EXPECT_TRUE(visible(shop, "popuptext02"));
        // The first press closes the shop and the second the dog popup below it.
        backKey();
        backKey();
        ASSERT_TRUE(popups().empty()) << label;
    }
}

TEST_F(DogTest, BuyingABoneCallsADogAndKeepsTheShopOpenWithTheNextPrice) {
    GameManager* gm = openFarm();
    gm->setDogHouseRank(1);
    // 15000 pays for the first bone at 1000 and the second at 10000, leaving 14000 and then 4000.
    // The third costs 100000, and with two dogs under a cap of 4 only the coins stand in the way.
    gm->addCoin(Coin(15000));
    PopupShopDog* shop = openShop();
    ASSERT_NE(shop, nullptr);
    tap(shop, "buybutton");
    EXPECT_EQ(gm->getDogCount(), 1);
    EXPECT_EQ(gm->getCoin(), Coin(14000));
    EXPECT_EQ(textOf(shop, "itemprice"), engine::ui::Text::translate(numSeparate(Coin(10000))));
    EXPECT_EQ(openNames(), (std::vector<std::string>{"PopupDog", "PopupShopDog"}));
    // The dog popup is at the bottom of the layer and keeps its count up to date while the shop
    // covers it.
    EXPECT_EQ(textOf(dynamic_cast<PopupBase*>(popups()[0]), "shop_text_dog"), countText(1, 4));

    tap(shop, "buybutton");
    EXPECT_EQ(gm->getCoin(), Coin(4000));
    EXPECT_EQ(gm->getDogCount(), 2);
    EXPECT_FALSE(touchEnabled(shop, "buybutton")) << "100000 is out of reach";
    // Tapping the disabled button must change neither the coins nor the dogs.
    tap(shop, "buybutton");
    EXPECT_EQ(gm->getCoin(), Coin(4000));
    EXPECT_EQ(gm->getDogCount(), 2);
}

TEST_F(DogTest, TheBuyButtonComesAliveInTheFrameTheCoinsReachThePrice) {
    GameManager* gm = openFarm();
    PopupShopDog* shop = openShop();
    ASSERT_NE(shop, nullptr);
    EXPECT_FALSE(touchEnabled(shop, "buybutton"));
    // 999 is one coin short and the next single coin reaches the price, so the button must change
    // within one frame while the shop stays open. Buying then leaves exactly 0.
    gm->addCoin(Coin(999));
    frames(1);
    EXPECT_FALSE(touchEnabled(shop, "buybutton"));
    gm->addCoin(Coin(1));
    frames(1);
    EXPECT_TRUE(touchEnabled(shop, "buybutton"));
    tap(shop, "buybutton");
    EXPECT_EQ(gm->getDogCount(), 1);
    EXPECT_EQ(gm->getCoin(), Coin(0));
}

TEST_F(DogTest, TheVideoBoneRequestsTheVideoPausesAndClosesTheShop) {
    GameManager* gm = openFarm();
    PopupShopDog* shop = openShop();
    tap(shop, "moviebutton_2");
    // Only the shop closes; the dog popup below it stays.
    EXPECT_EQ(openNames(), std::vector<std::string>{"PopupDog"});
    EXPECT_EQ(recorder->count("showMovie"), 1u);
    // The farm keeps the number of the requested video, 5 for the bone, and stays paused after the
    // tap.
    EXPECT_EQ(gm->getData().movieRequest, 5);
    EXPECT_TRUE(gm->isPaused());
}

TEST_F(DogTest, TheHistoryShowsTheLatestThreeVisitsNewestFirst) {
    GameManager* gm = openFarm();
    const int64_t now = engine::Clock::nowSeconds();
    // Four visits fill the slots 0 to 3 of the ring. Text, enemy and time all differ by slot, so a
    // mixed-up entry shows in each of them.
    for (int slot = 0; slot < 4; ++slot) gm->addEnemyHistory(sret("visit %d", slot), slot, slot, now - 100 * slot);
    struct Case {
        // The start is the slot the next visit would take, so the newest is the one before it,
        // counting backwards round the ring of four. Start 2 gives slots 1, 0 and then 3.
        int start;
        std::vector<int> slots;
    } cases[] = {{0, {3, 2, 1}}, {2, {1, 0, 3}}, {1, {0, 3, 2}}};
    for (const auto& c : cases) {
        // Only the start is moved while the stored visits stay as they are, so the order shown
        // must come from the start and not from the times.
        UserDefaultCache::getInstance()->setIntegerForKey(gmkey::kEnemyHistoryStart, c.start);
        PopupDog* dog = openDog();
        for (int entry = 0; entry < 3; ++entry) {
            const int slot = c.slots[entry];
            EXPECT_EQ(PopupDog::historySlot(c.start, entry), slot);
            EXPECT_EQ(textOf(dog, sret("enemycount%02d", entry)), engine::ui::Text::translate(sret("visit %d", slot)))
                    << c.start << " " << entry;
            EXPECT_EQ(textOf(dog, sret("enemykind%02d", entry)), engine::ui::Text::translate(enemyTable[slot].name));
            EXPECT_EQ(textOf(dog, sret("enemytime%02d", entry)),
                      engine::ui::Text::translate(nowtimeby(now - 100 * slot)));
            EXPECT_TRUE(visible(dog, sret("enemy%02d", entry)));
        }
        tapCorner(dog, "PageView_1");
        ASSERT_TRUE(popups().empty());
    }
}

TEST_F(DogTest, AnEmptyHistorySlotHidesItsEntryAndTheOthersStillShow) {
    GameManager* gm = openFarm();
    // With the start at 1, entry 0 reads slot 0, while entries 1 and 2 wrap round to slots 3 and
    // 2, which are empty.
    gm->addEnemyHistory("wolf came", 0, 0, engine::Clock::nowSeconds());  // start becomes 1
    PopupDog* dog = openDog();
    EXPECT_TRUE(visible(dog, "enemy00"));
    EXPECT_TRUE(visible(dog, "enemycount00"));
    for (int entry : {1, 2})
        for (const char* widget : {"enemy%02d", "enemycount%02d", "enemytime%02d", "enemykind%02d"})
            EXPECT_FALSE(visible(dog, sret(widget, entry))) << widget << entry;
}

TEST_F(DogTest, AHistoryEntryOpensTheEnemyCardOverTheDogPopup) {
    GameManager* gm = openFarm();
    // The frame is registered before the popup opens, so that the picture's name can be read back
    // from the entry and the card.
    addFrames({"enemyicon_002.png"});
    // The third argument is the enemy's kind; 2 is what picks the picture, the name and the
    // description further down.
    gm->addEnemyHistory("giant came", 0, 2, engine::Clock::nowSeconds());
    PopupDog* dog = openDog();
    EXPECT_EQ(pictureOf(dog, "enemy00"), "enemyicon_002.png");
    // The dog popup's own opening sound is dropped, so the one sound heard next belongs to the
    // card.
    takeHeard();
    tap(dog, "enemy00");
    auto* enemy = top<PopupEnemy>();
    ASSERT_NE(enemy, nullptr);
    EXPECT_EQ(enemy->getKind(), 2);
    EXPECT_EQ(takeHeard(), std::vector<std::string>{"popup@1.0"}) << "the entry itself makes no button sound";
    EXPECT_EQ(textOf(enemy, "itemname"), engine::ui::Text::translate(enemyTable[2].name));
    EXPECT_EQ(textOf(enemy, "popuptext02"), engine::ui::Text::translate(enemyTable[2].description));
    const std::string damage = textOf(enemy, "popuptext00");
    // Only the number from the table is searched for, because the words around it depend on the
    // language.
    EXPECT_NE(damage.find(coinToString(enemyTable[2].stockShare)), std::string::npos) << damage;
    EXPECT_EQ(pictureOf(enemy, "itemsilhouette"), "enemyicon_002.png");
    EXPECT_FALSE(visible(enemy, "buybutton"));
    EXPECT_FALSE(visible(enemy, "itemprice"));
    tap(enemy, "cancelbutton");
    // Cancelling the card returns to the dog popup instead of closing both.
    EXPECT_EQ(openNames(), std::vector<std::string>{"PopupDog"});
}

}  // namespace
}  // namespace popuptest
