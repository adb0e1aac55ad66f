// The shop screen on the real main scene: its sections, the looks of owned, next, locked
// and closed ranks with their lines, the pulse at the price's edge, the dog house's missing
// sixth slot, buying a feed rank and both houses through their popups, the popups' close
// paths, and stored ranks out of range.
#include "Classes/Menu/Shop.h"
#include "Classes/Pigs/GameManagerKeys.h"
#include "Classes/Pigs/MasterTables.h"
#include "Classes/Popup/PopupDoghouse.h"
#include "Classes/Popup/PopupPighouse.h"
#include "Classes/Popup/PopupShop.h"
#include "Classes/System/Common/Common.h"
#include "Classes/System/Common/UserDefaultCache.h"
#include "MenuFixture.h"
#include "engine/director/Director.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/ListView.h"
#include "engine/ui/Text.h"

namespace menutest {
namespace {

// Drives the shop by node name. The list item picks a section, a two-digit slot number picks a
// node inside it, and the helpers turn that node into a plain value a test can compare. Slots
// count from 0 and match the ranks, so slot 3 of a house is its rank 3.
class ShopTest : public MenuTest {
protected:
    // Null until the farm has built its menu. The other helpers use the result unchecked, so a
    // test calls farm() first.
    Shop* shop() const { return menu() ? menu()->getShop() : nullptr; }
    // The pattern must hold exactly one integer conversion, which takes the slot: "shoplock%02d"
    // with slot 2 finds "shoplock02". The search stays inside one section because the sections
    // repeat the same node names.
    engine::Node* slotNode(int item, const char* pattern, int slot) const {
        return engine::findNodeByName(shop()->getSection(item), sret(pattern, slot));
    }
    // A missing node counts as not shown, the same as a hidden one.
    bool shown(int item, const char* pattern, int slot) const {
        engine::Node* node = slotNode(item, pattern, slot);
        return node && node->isVisible();
    }
    // Tells the states of a rank apart by the picture of its frame: the tests expect
    // ui_shopframe01.png on an owned rank, ui_shopframe00.png on the next one, and no visible
    // frame on a closed one. A missing or hidden sprite gives "<hidden>", which matches no file
    // name.
    std::string frameOf(int item, int slot) const {
        auto* frame = dynamic_cast<engine::Sprite*>(slotNode(item, "purchased%02d", slot));
        if (!frame || !frame->isVisible()) return "<hidden>";
        return frame->getTextureFile();
    }
    // An empty result stands for a missing, hidden or blank line alike, which is how the tests see
    // that an owned rank has no price.
    std::string lineOf(int item, int slot) const {
        auto* text = dynamic_cast<engine::ui::Text*>(slotNode(item, "shopinfo%02d", slot));
        if (!text || !text->isVisible()) return "";
        return text->getString();
    }
    std::string titleOf(int item) const {
        auto* text = dynamic_cast<engine::ui::Text*>(engine::findNodeByName(shop()->getSection(item), "shop_text"));
        return text ? text->getString() : "<none>";
    }
    // The pulse is found by the tag of its running action, not by the button's scale, so the
    // answer does not depend on the moment within the animation.
    bool pulsing(int item, int slot) const {
        engine::Node* button = slotNode(item, "shopitembutton%02d", slot);
        return button && button->getActionByTag(engine::ui::Widget::kScaleAnimeTag) != nullptr;
    }
    // Needs the button both visible and enabled, as a hidden button may still have its touch flag
    // set. Only the button itself is asked, not its parents.
    bool touchable(int item, int slot) const {
        auto* button = dynamic_cast<engine::ui::Widget*>(slotNode(item, "shopitembutton%02d", slot));
        return button && button->isVisible() && button->isTouchEnabled();
    }
    // Opens the shop screen (once), scrolls list item `item` into view and presses its rank.
    void pressRank(int item, int slot) {
        // A test that buys several ranks in a row comes here with the shop already showing, and
        // then the menu button must not be tapped again. Both conditions are needed: the shop has
        // to be the current screen and also be open.
        if (menu()->getCurrentUI() != GUIMenu::SHOP || !menu()->isOpen(GUIMenu::SHOP)) tap(menuNode("shop"));
        // Both anchors are the middle, so the item's centre lands on the centre of the view and
        // its buttons can be reached. The frame after it runs before the slot is pressed.
        shop()->getList()->jumpToItem(item, engine::Vec2(0.5f, 0.5f), engine::Vec2(0.5f, 0.5f));
        frames(1);
        tap(slotNode(item, "shopitembutton%02d", slot));
    }
    // Looks only at the last popup in the list. Null means either that none is open or that the
    // last one is of another type, so a non-null result also proves which popup a press opened.
    template <class T>
    T* topPopup() const {
        const auto open = popups();
        return open.empty() ? nullptr : dynamic_cast<T*>(open.back());
    }
    engine::Node* background() const { return popupNode("PageView_popupbasic"); }
    // The point lies 20 units in from the background's own origin corner, turned into world
    // coordinates for the tap.
    void tapBackground() { tapAt(background()->convertToWorldSpace(engine::Vec2(20, 20))); }
    // Builds the expected line with the shop's own shortening, so tests using it check which price
    // is shown; the shortening has its own test below.
    static std::string yen(const Coin& price) { return Shop::shortPrice(price) + "円"; }
};

TEST(ShopShortPrice, KeepsTheTwoHighestGroupsOfFourDigitsWithTheirUnits) {
    struct Case {
        const char* price;
        const char* shown;
    };
    // The groups are counted from the right: 123456789 splits into 1, 2345 and 6789, and the third
    // is dropped without rounding. A group loses its leading zeros, so 105000000 gives 500 and not
    // 0500. A zero group is left out, and no lower group takes its place: 100000001 is just 1億.
    const Case cases[] = {
            {"0", "0"},
            {"5000", "5000"},
            {"50000", "5万"},
            {"123456789", "1億2345万"},
            {"105000000", "1億500万"},
            {"5000000000000", "5兆"},
            {"1820000000000000", "1820兆"},
            {"100000001", "1億"},
    };
    for (const Case& c : cases) EXPECT_EQ(Shop::shortPrice(Coin(c.price)), c.shown) << c.price;
}

// ---------------------------------------------------------------------------------------------
// The list and the looks of the ranks
// ---------------------------------------------------------------------------------------------

TEST_F(ShopTest, TheListHoldsBothHousesElevenFeedsAndTheSpacer) {
    ASSERT_NE(farm(), nullptr);
    ASSERT_NE(shop(), nullptr);
    // The one item beyond the sections is the spacer at the end of the list.
    EXPECT_EQ(shop()->getList()->getItems().size(), static_cast<size_t>(Shop::kSectionCount + 1));
    EXPECT_EQ(shop()->getSection(Shop::kPigHouseItem)->getName(), "pighouse");
    EXPECT_EQ(shop()->getSection(Shop::kDogHouseItem)->getName(), "doghouse");
    // The feed sections all share one name, so they can be told apart only by their index in the
    // list.
    for (int feed = 0; feed < kEsaCount; ++feed)
        EXPECT_EQ(shop()->getSection(Shop::kFirstFeedItem + feed)->getName(), "itemshop") << feed;
    EXPECT_NE(engine::findNodeByName(shop()->getList(), "blank_bottom"), nullptr);
    EXPECT_EQ(titleOf(Shop::kPigHouseItem), "[ボロい厩舎]");
    EXPECT_EQ(titleOf(Shop::kDogHouseItem), "[ボロい小屋]");
    EXPECT_EQ(titleOf(Shop::kFirstFeedItem + 10), "おにくのえさのグレードアップ");

    // The dog house never shows a sixth slot, nor a sixth star.
    const int dog = Shop::kDogHouseItem;
    for (const char* pattern : {"shopitembutton%02d", "bg_shopitem%02d", "purchased%02d", "closeditem%02d"})
        EXPECT_FALSE(shown(dog, pattern, 5)) << pattern;
    // Star names read as slot, then star. The first check covers the sixth star of each slot, the
    // second each star of the sixth slot; at i = 5 both name the same node.
    for (int i = 0; i < Shop::kHouseSlots; ++i) {
        EXPECT_FALSE(engine::findNodeByName(shop()->getSection(dog), sret("star%02d_5", i))->isVisible()) << i;
        EXPECT_FALSE(engine::findNodeByName(shop()->getSection(dog), sret("star05_%d", i))->isVisible()) << i;
    }
    // The pig house does show the node that the dog house hides, so the layout has it and the
    // hiding belongs to the dog house alone.
    EXPECT_TRUE(engine::findNodeByName(shop()->getSection(Shop::kPigHouseItem), "star05_5")->isVisible());
}

TEST_F(ShopTest, HouseRanksAreOwnedNextOrClosed) {
    GameManager* gm = farm();
    ASSERT_NE(gm, nullptr);
    // With rank 2, slots 0 to 2 are owned, slot 3 is for sale and slots 4 and 5 are closed. Houses
    // have no unit lock, so the next rank shows its price at once.
    gm->setPigHouseRank(2);
    gm->setDogHouseRank(4);
    tap(menuNode("shop"));
    const int pig = Shop::kPigHouseItem;
    EXPECT_EQ(titleOf(pig), "[大きい厩舎]");
    for (int i = 0; i <= 2; ++i) {
        EXPECT_EQ(frameOf(pig, i), "ui_shopframe01.png") << i;
        EXPECT_TRUE(touchable(pig, i)) << i;
        EXPECT_EQ(lineOf(pig, i), "") << i;
    }
    EXPECT_EQ(frameOf(pig, 3), "ui_shopframe00.png");
    EXPECT_TRUE(touchable(pig, 3));
    EXPECT_EQ(lineOf(pig, 3), yen(pighouseTable[3].price));
    for (int i = 4; i <= 5; ++i) {
        EXPECT_EQ(frameOf(pig, i), "<hidden>") << i;
        EXPECT_TRUE(shown(pig, "closeditem%02d", i)) << i;
        EXPECT_FALSE(shown(pig, "shopitembutton%02d", i)) << i;
        EXPECT_FALSE(shown(pig, "shoplock%02d", i)) << i;
    }
    // The dog house at its top rank: all five owned, nothing for sale.
    for (int i = 0; i < kDoghouseRankCount; ++i) {
        EXPECT_EQ(frameOf(Shop::kDogHouseItem, i), "ui_shopframe01.png") << i;
        EXPECT_FALSE(pulsing(Shop::kDogHouseItem, i)) << i;
    }
    EXPECT_EQ(titleOf(Shop::kDogHouseItem), "[伝説の小屋]");
}

TEST_F(ShopTest, FeedRanksLockUntilEnoughUnitsAreOwnedAndSayHowManyAreMissing) {
    GameManager* gm = farm(kTutorialFinished, 0);
    ASSERT_NE(gm, nullptr);
    tap(menuNode("shop"));
    struct Case {
        int feed, rank, count;
        bool locked;
        std::string line;
    };
    // Each pair sits on both sides of a threshold, which depends on the feed as well as the rank:
    // rank 3 needs 55 units of feed 9 but 100 of feed 6, so 55 units of feed 6 leave 45 missing.
    // The last case is a feed with no units at all, whose rank 1 needs a single one.
    const Case cases[] = {
            {0, 1, 19, true, "あと1個で解放"},  {0, 1, 20, false, yen(Shop::feedRankPrice(0, 2))},
            {9, 2, 54, true, "あと1個で解放"},  {9, 2, 55, false, yen(Shop::feedRankPrice(9, 3))},
            {6, 2, 55, true, "あと45個で解放"}, {6, 2, 100, false, yen(Shop::feedRankPrice(6, 3))},
            {3, 0, 0, true, "あと1個で解放"},
    };
    // The shop stays open through all the cases, so a change of rank or count must reach the
    // screen within the one frame that runs.
    for (const Case& c : cases) {
        SCOPED_TRACE(sret("feed %d rank %d count %d", c.feed, c.rank, c.count));
        gm->setEsaRank(c.feed, c.rank);
        gm->setEsaNum(c.feed, c.count);
        frames(1);
        const int item = Shop::kFirstFeedItem + c.feed;
        const int next = c.rank + 1;
        EXPECT_EQ(shown(item, "shoplock%02d", next), c.locked);
        EXPECT_EQ(frameOf(item, next), "ui_shopframe00.png");
        EXPECT_TRUE(touchable(item, next)) << "a locked rank still opens its popup";
        EXPECT_EQ(lineOf(item, next), c.line);
        for (int l = 0; l <= c.rank; ++l) EXPECT_EQ(frameOf(item, l), "ui_shopframe01.png") << l;
        // Ranks beyond the next one are covered and take no touch, unlike a locked next rank.
        for (int l = next + 1; l < Shop::kFeedSlots; ++l) {
            EXPECT_TRUE(shown(item, "closeditem%02d", l)) << l;
            EXPECT_FALSE(touchable(item, l)) << l;
        }
    }
}

TEST_F(ShopTest, TheNextRankPulsesOnlyWhileTheCoinsAreMoreThanItsPrice) {
    GameManager* gm = farm(kTutorialFinished, 0);
    ASSERT_NE(gm, nullptr);
    // Puts rank 2 of feed 2 up for sale, so that the coins alone decide whether it pulses.
    gm->setEsaNum(2, 20);
    gm->setEsaRank(2, 1);
    tap(menuNode("shop"));
    struct Case {
        int item, slot;
        Coin price;
    };
    const Case cases[] = {
            {Shop::kPigHouseItem, 1, Coin(pighouseTable[1].price)},
            {Shop::kDogHouseItem, 1, Coin(doghouseTable[1].price)},
            {Shop::kFirstFeedItem + 2, 2, Shop::feedRankPrice(2, 2)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        // One coin below, exactly at and one above the price. The comparison is strict: having
        // just the price does not pulse.
        for (const auto& [coins, pulses] :
             {std::pair<Coin, bool>{c.price - 1, false}, {c.price, false}, {c.price + 1, true}}) {
            // Coins change only by an amount here, so adding the difference brings the purse to
            // the exact value whatever it held before.
            gm->addCoin(coins - gm->getCoin());
            frames(1);
            EXPECT_EQ(pulsing(c.item, c.slot), pulses) << coinToString(coins);
        }
        gm->addCoin(-gm->getCoin());
        frames(1);
        EXPECT_FALSE(pulsing(c.item, c.slot)) << "the coins spent";
    }
    // Feed prices carry the price factor (18.2 by default); house prices do not.
    EXPECT_EQ(Shop::feedRankPrice(2, 2), Coin(7280000));
}

TEST_F(ShopTest, EveryLineAndTitleFitsItsBox) {
    GameManager* gm = farm(kTutorialFinished, 0);
    ASSERT_NE(gm, nullptr);
    gm->setPigHouseRank(4);
    // One unit is enough to unlock rank 1, so the line shows the price instead of the missing
    // count. Feed 10 likewise gets the 100 units and the rank 2 that put its rank 3 on sale.
    gm->setEsaNum(7, 1);
    gm->setEsaNum(10, 100);
    gm->setEsaRank(10, 2);
    tap(menuNode("shop"));
    EXPECT_EQ(lineOf(Shop::kFirstFeedItem + 7, 1), "3億2355万円");
    EXPECT_EQ(lineOf(Shop::kFirstFeedItem + 10, 3), "1820兆円");
    for (int item = 0; item < Shop::kSectionCount; ++item) {
        engine::Node* section = shop()->getSection(item);
        // The loop runs over the slot count of a house in every section; a slot without a text
        // node, or with a hidden one, is skipped.
        for (int slot = 0; slot < Shop::kHouseSlots; ++slot) {
            auto* line = dynamic_cast<engine::ui::Text*>(engine::findNodeByName(section, sret("shopinfo%02d", slot)));
            if (!line || !line->isVisible()) continue;
            // The content size is taken before scaling, so it is multiplied by the scale to get
            // the drawn width of a shrunk text. The half unit allows for rounding.
            EXPECT_LE(line->getContentSize().width * line->getScaleX(), line->getFitWidth() + 0.5f)
                    << item << " " << slot << " " << line->getString();
        }
        auto* title = dynamic_cast<engine::ui::Text*>(engine::findNodeByName(section, "shop_text"));
        ASSERT_NE(title, nullptr);
        EXPECT_LE(title->getContentSize().width * title->getScaleX(), section->getContentSize().width - 40.0f) << item;
    }
}

TEST_F(ShopTest, APigHouseAtItsTopRankOwnsEverythingAndNothingPulses) {
    GameManager* gm = farm(kTutorialFinished, 0);
    ASSERT_NE(gm, nullptr);
    // With this much money a missing pulse can only mean that no rank is left to buy, not that the
    // coins fall short.
    gm->addCoin(Coin("100000000000000000"));
    gm->setPigHouseRank(5);
    tap(menuNode("shop"));
    for (int i = 0; i < kPighouseRankCount; ++i) {
        EXPECT_EQ(frameOf(Shop::kPigHouseItem, i), "ui_shopframe01.png") << i;
        EXPECT_FALSE(pulsing(Shop::kPigHouseItem, i)) << i;
    }
}

TEST_F(ShopTest, StoredRanksOutOfRangeShowASaneShopAndSaySo) {
    UserDefaultCache* store = UserDefaultCache::getInstance();
    // These go into the store before farm() is called, as the farm reads and checks the values
    // while it starts.
    store->setIntegerForKey(gmkey::kPigHouse, 9);
    store->setIntegerForKey(gmkey::kDogHouse, -2);
    store->setIntegerForKey(gmkey::storedKey(gmkey::kEsaRank, 3), 7);
    store->setIntegerForKey(gmkey::storedKey(gmkey::kEsaNum, 4), -5);
    ASSERT_NE(farm(), nullptr);
    tap(menuNode("shop"));
    for (int i = 0; i < kPighouseRankCount; ++i) EXPECT_EQ(frameOf(Shop::kPigHouseItem, i), "ui_shopframe01.png");
    EXPECT_EQ(titleOf(Shop::kPigHouseItem), "[幻の厩舎]");
    EXPECT_EQ(frameOf(Shop::kDogHouseItem, 0), "ui_shopframe01.png");
    EXPECT_EQ(frameOf(Shop::kDogHouseItem, 1), "ui_shopframe00.png");
    for (int l = 0; l < kEsaRankCount; ++l) EXPECT_EQ(frameOf(Shop::kFirstFeedItem + 3, l), "ui_shopframe01.png") << l;
    // The count of -5 is read as 0, so one unit is missing. Taken as stored, it would make six.
    EXPECT_EQ(lineOf(Shop::kFirstFeedItem + 4, 1), "あと1個で解放");
    // The farm's range check said so when it read them, once, not every frame.
    frames(5);
    // Counted after five more frames, so a message repeated on each refresh would raise the number
    // above 1.
    EXPECT_EQ(gameLogCount("stored pig_house = 9 lies outside 0 to 5; 5 is used"), 1);
    EXPECT_EQ(gameLogCount("stored dog_house = -2 lies outside 0 to 4; 0 is used"), 1);
    EXPECT_EQ(gameLogCount("stored rank_3 = 7 lies outside 0 to 3; 3 is used"), 1);
    EXPECT_EQ(gameLogCount("stored num_4 = -5 lies outside 0 to 1000; 0 is used"), 1);
}

// ---------------------------------------------------------------------------------------------
// Buying through the popups
// ---------------------------------------------------------------------------------------------

TEST_F(ShopTest, BuyingAFeedRankTakesThePriceSetsTheRankAndRefreshesTheShop) {
    GameManager* gm = farm(kTutorialFinished, 0);
    ASSERT_NE(gm, nullptr);
    gm->setEsaNum(0, 1);
    const Coin price = Shop::feedRankPrice(0, 1);
    // The five extra coins must be all that is left after the purchase, which shows that exactly
    // the price was taken.
    gm->addCoin(price + 5);
    pressRank(Shop::kFirstFeedItem, 1);
    auto* popup = topPopup<PopupShop>();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->getKind(), 0);
    EXPECT_EQ(popup->getRank(), 1);
    tap(popupNode("buybutton"));
    EXPECT_TRUE(popups().empty());
    EXPECT_EQ(gm->getEsaRank(0), 1);
    EXPECT_EQ(gm->getCoin(), Coin(5));
    EXPECT_EQ(frameOf(Shop::kFirstFeedItem, 1), "ui_shopframe01.png");
    EXPECT_TRUE(shown(Shop::kFirstFeedItem, "shoplock%02d", 2)) << "rank 2 needs 20 units";
}

TEST_F(ShopTest, BuyingHouseRanksSetsTheRankAndTakesThePrice) {
    GameManager* gm = farm(kTutorialFinished, 0);
    ASSERT_NE(gm, nullptr);
    gm->addCoin(Coin(100000));
    pressRank(Shop::kPigHouseItem, 1);
    ASSERT_NE(topPopup<PopupPighouse>(), nullptr);
    tap(popupNode("buybutton"));
    EXPECT_TRUE(popups().empty());
    EXPECT_EQ(gm->getPigHouseRank(), 1);
    // The purse runs from 100000 down by 5000 for pig house rank 1, 50000 for rank 2 and 5000 for
    // dog house rank 1, ending at 40000.
    EXPECT_EQ(gm->getCoin(), Coin(95000));
    pressRank(Shop::kPigHouseItem, 2);
    tap(popupNode("buybutton"));
    EXPECT_EQ(gm->getPigHouseRank(), 2);
    EXPECT_EQ(gm->getCoin(), Coin(45000));
    EXPECT_EQ(frameOf(Shop::kPigHouseItem, 2), "ui_shopframe01.png");
    EXPECT_EQ(frameOf(Shop::kPigHouseItem, 3), "ui_shopframe00.png");
    // The farm draws the pig house at its new rank.
    auto* house = dynamic_cast<engine::ui::Button*>(
            engine::findNodeByName(engine::Director::getInstance()->getRunningScene(), "pighouse"));
    ASSERT_NE(house, nullptr);
    EXPECT_NE(house->getNormalTextureName().find("pighouse02"), std::string::npos) << house->getNormalTextureName();

    pressRank(Shop::kDogHouseItem, 1);
    ASSERT_NE(topPopup<PopupDoghouse>(), nullptr);
    // The line break at the end is part of the popup's text and has to match too.
    EXPECT_EQ(dynamic_cast<engine::ui::Text*>(popupNode("popuptext00"))->getString(),
              "番犬を呼び出せる回数が4回になる\n");
    tap(popupNode("buybutton"));
    EXPECT_EQ(gm->getDogHouseRank(), 1);
    EXPECT_EQ(gm->getCoin(), Coin(40000));
    EXPECT_EQ(frameOf(Shop::kDogHouseItem, 1), "ui_shopframe01.png");
}

// Every way out of each popup closes it and changes nothing; only "cancelbutton" also
// refreshes the shop (seen here with the shop not refreshing itself: another screen shows).
TEST_F(ShopTest, EveryClosePathOfEachPopupChangesNothing) {
    enum Way { BACKGROUND, CANCEL, BACK_KEY };
    struct Case {
        int item, slot;
    };
    // Three popups times three ways out make nine runs, each on a farm of its own.
    for (const Case& c : {Case{Shop::kPigHouseItem, 1}, Case{Shop::kDogHouseItem, 1}, Case{Shop::kFirstFeedItem, 1}}) {
        for (Way way : {BACKGROUND, CANCEL, BACK_KEY}) {
            SCOPED_TRACE(sret("item %d way %d", c.item, static_cast<int>(way)));
            // The framework has already called SetUp and will call TearDown after the body, so
            // tearing down first and then setting up keeps the calls paired.
            TearDown();
            SetUp();
            GameManager* gm = farm(kTutorialFinished, 0);
            ASSERT_NE(gm, nullptr);
            gm->setEsaNum(0, 5);
            gm->addCoin(Coin(1000000));
            pressRank(c.item, c.slot);
            ASSERT_EQ(popups().size(), 1u);
            // The shop stops refreshing itself; the rank changes behind it.
            menu()->Setting(GUIMenu::ESA);
            // The rank is raised directly, without a purchase, and only for the item whose popup
            // is open. That leaves the shop showing an outdated frame, which makes a later refresh
            // visible.
            if (c.item == Shop::kPigHouseItem) gm->setPigHouseRank(1);
            if (c.item == Shop::kDogHouseItem) gm->setDogHouseRank(1);
            if (c.item == Shop::kFirstFeedItem) gm->setEsaRank(0, 1);
            frames(1);
            // Must hold before the popup is closed: if the shop had already refreshed itself, the
            // last check could not tell the ways out apart.
            ASSERT_EQ(frameOf(c.item, 1), "ui_shopframe00.png");
            switch (way) {
                case BACKGROUND:
                    tapBackground();
                    break;
                case CANCEL:
                    tap(popupNode("cancelbutton"));
                    break;
                case BACK_KEY:
                    // The key is only a request flag here; the frame that follows acts on it and
                    // closes the popup.
                    gm->setBackKeyReleasedRequest(true);
                    frames(1);
                    break;
            }
            EXPECT_TRUE(popups().empty());
            EXPECT_EQ(gm->getCoin(), Coin(1000000));
            // The 1 is the rank set above, not a bought one. The unchanged coins and the other two
            // ranks at 0 show that closing bought nothing.
            EXPECT_EQ(gm->getPigHouseRank(), c.item == Shop::kPigHouseItem ? 1 : 0);
            EXPECT_EQ(gm->getDogHouseRank(), c.item == Shop::kDogHouseItem ? 1 : 0);
            EXPECT_EQ(gm->getEsaRank(0), c.item == Shop::kFirstFeedItem ? 1 : 0);
            EXPECT_FALSE(gm->isPaused());
            EXPECT_EQ(frameOf(c.item, 1), way == CANCEL ? "ui_shopframe01.png" : "ui_shopframe00.png");
        }
    }
}

}  // namespace
}  // namespace menutest
