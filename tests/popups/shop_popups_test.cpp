// The shop's purchase popups on their own (no shop list behind them): what a feed rank, a
// pig-house rank and a dog-house rank popup show, their buy buttons by lock, ownership and
// balance, buying (also over lower ranks), a tap after the coins fell, and bad arguments.
#include <gtest/gtest.h>

#include "Classes/Menu/Shop.h"
#include "Classes/Pigs/MasterTables.h"
#include "Classes/Popup/PopupDoghouse.h"
#include "Classes/Popup/PopupPighouse.h"
#include "Classes/Popup/PopupShop.h"
#include "Classes/System/Common/Common.h"
#include "Classes/System/Data/LocalizeManager.h"
#include "engine/ui/Text.h"
#include "tests/popups/PopupFixture.h"

namespace popuptest {
namespace {

// Opens purchase popups directly, sets the farm's ranks, unit counts and balance by hand, and
// checks what is shown, what can be tapped and what a purchase changes. The farm must be open
// first, since both opening a popup and setting coins go through the manager. The buy button
// follows the farm frame by frame, so a test that changes units or coins runs a frame before it
// reads the button again, except where the outdated button is the point.
class ShopPopupTest : public PopupTest {
protected:
    template <class T, class... Args>
    T* open(Args... args) {
        T* popup = T::create();
        if (!popup) return nullptr;
        // Setting fills the popup before the manager shows it. The trailing nullptr is its last
        // argument, so callers pass just the kind and rank.
        popup->Setting(args..., nullptr);
        manager->setPopup(popup, false);
        frames(1);
        return top<T>();
    }
    // Adds the difference, which may be negative: going from 5000 to 4999 adds -1.
    void coins(const Coin& amount) { manager->addCoin(amount - manager->getCoin()); }
    static std::string shown(const std::string& text) { return engine::ui::Text::translate(text); }
    static std::string L(const std::string& key) { return LocalizeManager::getInstance()->getStringForKey(key); }
};

TEST(ShopPrices, FeedRanksCarryThePriceFactorTruncatedHousesTheirTablePrice) {
    EXPECT_EQ(Shop::feedRankPrice(0, 1), Coin(2730));       // 18.2 x 150
    EXPECT_EQ(Shop::feedRankPrice(7, 1), Coin(323555414));  // 18.2 x 17777770 = 323555414.0
    EXPECT_EQ(Shop::feedRankPrice(10, 3), Coin("1820000000000000"));
    // Feed 11, feed rank 4 and dog-house rank 5 are priced at 0 instead of failing.
    EXPECT_EQ(Shop::feedRankPrice(11, 0), Coin(0));
    EXPECT_EQ(Shop::feedRankPrice(0, 4), Coin(0));
    EXPECT_EQ(Shop::pigHousePrice(5), Coin(5000000000000));
    EXPECT_EQ(Shop::dogHousePrice(4), Coin(500000000));
    EXPECT_EQ(Shop::dogHousePrice(5), Coin(0));
}

TEST_F(ShopPopupTest, AFeedRankLocksUntilEnoughUnitsThenDependsOnTheBalance) {
    GameManager* gm = openFarm();
    gm->setEsaRank(8, 2);
    // 74 units is one short of the 75 that unlock rank 3. The balance equals the price exactly, so
    // the lock alone keeps the button from being tapped.
    gm->setEsaNum(8, 74);
    const Coin price = Shop::feedRankPrice(8, 3);
    coins(price);
    PopupShop* popup = open<PopupShop>(8, 3);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(takeHeard(), std::vector<std::string>{"popup@1.0"});
    const std::string kind = L(esaTable[8].category);
    EXPECT_EQ(textOf(popup, "itemname"), shown(esaTable[8].ranks[3].name));
    EXPECT_EQ(textOf(popup, "itemprice"), shown(numSeparate(price)));
    EXPECT_EQ(textOf(popup, "popuptext00"), shown(sret(L("%sのえさの牧場生産力が%lld倍\n"), kind, 200LL)));
    EXPECT_EQ(textOf(popup, "popuptext02"), shown(sret(L(L("%sの餌を%d個購入でアンロック")), kind, 75)));
    // A locked rank keeps its button visible but not touchable; an owned rank hides it altogether.
    EXPECT_TRUE(visible(popup, "buybutton"));
    EXPECT_FALSE(touchEnabled(popup, "buybutton")) << "locked";
    EXPECT_FALSE(visible(popup, "itemcount"));
    EXPECT_FALSE(visible(popup, "popuptext01"));
    EXPECT_EQ(pictureOf(popup, "itemsilhouette"), "ui_fooditem_008_003.png");

    gm->setEsaNum(8, 75);
    frames(1);
    // At 75 units the unlock condition gives way to the rank's description, and the button goes
    // live because the balance equals the price.
    EXPECT_EQ(textOf(popup, "popuptext02"), shown(esaTable[8].ranks[3].description));
    EXPECT_TRUE(touchEnabled(popup, "buybutton"));
    coins(price - 1);
    frames(1);
    EXPECT_FALSE(touchEnabled(popup, "buybutton")) << "one coin short";
    coins(price);
    frames(1);
    tap(popup, "buybutton");
    EXPECT_EQ(gm->getEsaRank(8), 3);
    EXPECT_EQ(gm->getCoin(), Coin(0));
    EXPECT_TRUE(popups().empty());
}

TEST_F(ShopPopupTest, AnOwnedFeedRankHidesItsPriceAndBuyButton) {
    GameManager* gm = openFarm();
    gm->setEsaNum(0, 50);
    gm->setEsaRank(0, 2);
    // A balance this large rules out lack of money as the reason for the hidden button.
    coins(Coin("1000000000000"));
    for (int rank : {1, 2}) {
        PopupShop* popup = open<PopupShop>(0, rank);
        ASSERT_NE(popup, nullptr);
        for (const char* name : {"itemprice", "itempricetext", "itempricetext2", "buybutton"})
            EXPECT_FALSE(visible(popup, name)) << rank << " " << name;
        backKey();
    }
    // A rank above the next one is offered too, skipping the ranks between.
    gm->setEsaNum(0, 100);
    gm->setEsaRank(0, 0);
    PopupShop* popup = open<PopupShop>(0, 3);
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(visible(popup, "itemprice"));
    tap(popup, "buybutton");
    EXPECT_EQ(gm->getEsaRank(0), 3);
    // Going from rank 0 to rank 3 charges rank 3's price alone; ranks 1 and 2 add nothing to it.
    EXPECT_EQ(gm->getCoin(), Coin("1000000000000") - Shop::feedRankPrice(0, 3));
}

TEST_F(ShopPopupTest, HousePopupsSayWhatTheRankDoesAndSellItOnceAffordable) {
    GameManager* gm = openFarm();
    PopupPighouse* pig = open<PopupPighouse>(3);
    ASSERT_NE(pig, nullptr);
    EXPECT_EQ(pig->getRank(), 3);
    EXPECT_EQ(textOf(pig, "itemname"), shown(pighouseTable[3].name));
    EXPECT_EQ(textOf(pig, "itemprice"), shown(numSeparate(Coin(50000000))));
    EXPECT_EQ(textOf(pig, "popuptext00"),
              shown(sret(L("ぶた小屋タップで一匹%s円分のブタが出現\n"), numSeparate(Coin(50000)))));
    EXPECT_EQ(textOf(pig, "popuptext02"), shown(pighouseTable[3].description));
    EXPECT_EQ(pictureOf(pig, "itemsilhouette"), "ui_pighouse_003.png");
    // With a balance of 0 the button cannot be tapped; reaching 50000000 is all it takes to enable
    // it.
    EXPECT_FALSE(touchEnabled(pig, "buybutton"));
    coins(Coin(50000000));
    frames(1);
    EXPECT_TRUE(touchEnabled(pig, "buybutton")) << "live in the frame the coins reach the price";
    tap(pig, "buybutton");  // straight from rank 0 to rank 3
    EXPECT_EQ(gm->getPigHouseRank(), 3);
    EXPECT_EQ(gm->getCoin(), Coin(0));
    EXPECT_TRUE(popups().empty());

    // An owned rank shows its details without a buy button.
    PopupPighouse* owned = open<PopupPighouse>(2);
    ASSERT_NE(owned, nullptr);
    EXPECT_FALSE(visible(owned, "buybutton"));
    // An owned house keeps its price on show, unlike an owned feed rank.
    EXPECT_TRUE(visible(owned, "itemprice"));
    backKey();

    struct Dog {
        int rank, dogs;
    };
    // The three rows fit 2 x (rank + 1) calls: rank 0 gives 2, rank 3 gives 8 and rank 4 gives 10.
    for (const Dog d : {Dog{0, 2}, Dog{3, 8}, Dog{4, 10}}) {
        PopupDoghouse* dog = open<PopupDoghouse>(d.rank);
        ASSERT_NE(dog, nullptr);
        EXPECT_EQ(textOf(dog, "popuptext00"), shown(sret(L("番犬を呼び出せる回数が%d回になる\n"), d.dogs))) << d.rank;
        EXPECT_EQ(pictureOf(dog, "itemsilhouette"), sret("ui_doghouse_%03d.png", d.rank));
        EXPECT_EQ(visible(dog, "buybutton"), d.rank > 0) << "rank 0 is owned from the start";
        backKey();
    }
}

TEST_F(ShopPopupTest, ATapAfterTheCoinsFellBelowThePriceBuysNothing) {
    GameManager* gm = openFarm();
    gm->setEsaNum(1, 1);
    coins(Shop::feedRankPrice(1, 1));
    PopupShop* feed = open<PopupShop>(1, 1);
    ASSERT_NE(feed, nullptr);
    ASSERT_TRUE(touchEnabled(feed, "buybutton"));
    // The button is still enabled from the last refresh, so the purchase itself has to compare the
    // balance with the price.
    coins(Coin(10));  // spent elsewhere in the same frame, before the popup's refresh
    tap(feed, "buybutton");
    EXPECT_EQ(gm->getEsaRank(1), 0);
    EXPECT_EQ(gm->getCoin(), Coin(10));
    backKey();

    coins(Coin(5000));
    PopupDoghouse* dog = open<PopupDoghouse>(1);
    ASSERT_NE(dog, nullptr);
    // One coin less than when the popup opened: the dog-house purchase makes the same check and
    // logs the refusal.
    coins(Coin(4999));
    tap(dog, "buybutton");
    EXPECT_EQ(gm->getDogHouseRank(), 0);
    EXPECT_EQ(gm->getCoin(), Coin(4999));
    EXPECT_TRUE(logged("nothing is bought"));
}

TEST_F(ShopPopupTest, ArgumentsOutOfRangeAreLoggedAndShowRankZero) {
    openFarm();
    // The two arguments are judged and logged separately: 12 falls back to feed 0, 9 falls back to
    // rank 0, and the popup still opens.
    PopupShop* feed = open<PopupShop>(12, 9);
    ASSERT_NE(feed, nullptr);
    EXPECT_EQ(feed->getKind(), 0);
    EXPECT_EQ(feed->getRank(), 0);
    EXPECT_TRUE(logged("no feed 12"));
    EXPECT_TRUE(logged("no feed rank 9"));
    backKey();
    PopupDoghouse* dog = open<PopupDoghouse>(5);
    ASSERT_NE(dog, nullptr);
    EXPECT_EQ(dog->getRank(), 0);
    EXPECT_TRUE(logged("PopupDoghouse::Setting: no rank 5"));
    backKey();
    EXPECT_TRUE(popups().empty());
}

}  // namespace
}  // namespace popuptest
