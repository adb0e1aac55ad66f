// The feed rows and the feed popup on the real main scene: the pile, the texts, the shutters
// and the first price, the buttons by tutorial phase, and buying through the popup.
#include <memory>

#include "Classes/Pigs/MasterTables.h"
#include "Classes/Popup/PopupEsa.h"
#include "Classes/System/Data/GameData.h"
#include "MenuFixture.h"
#include "engine/director/Director.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widget.h"
#include "engine/ui/WidgetPath.h"
#include "host/RecordingHost.h"

namespace menutest {
namespace {

std::string textOf(engine::Node* node) {
    auto* text = dynamic_cast<engine::ui::Text*>(node);
    return text ? text->getString() : "<no text>";
}

bool touchable(engine::Node* node) {
    auto* widget = dynamic_cast<engine::ui::Widget*>(node);
    return widget && widget->isTouchEnabled() && widget->isVisible();
}

// ---------------------------------------------------------------------------------------------
// Numbers
// ---------------------------------------------------------------------------------------------

TEST(EsaNumbers, PileHasHundredsTensAndOnesInRowsOfThree) {
    EXPECT_TRUE(Esa::pileLayout(0).empty());

    auto one = Esa::pileLayout(1);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_FLOAT_EQ(one[0].x, 27.75f);
    EXPECT_FLOAT_EQ(one[0].y, 22.5f);
    EXPECT_FLOAT_EQ(one[0].scale, 0.5f);

    // 345: base = 5.75 - (3 + 2.25 + 1.5) = -1; the highest-numbered pieces come first.
    auto pile = Esa::pileLayout(345);
    ASSERT_EQ(pile.size(), 12u);
    struct Piece {
        size_t at;
        float x, y, scale;
    };
    const Piece expected[] = {
            {0, -1 + 45 + 2 * 90, 45, 1.0f},                   // hundreds, i = 2
            {2, -1 + 45, 45, 1.0f},                            // i = 0
            {3, -1 + 33.75f + 270, 33.75f + 8, 0.75f},         // tens, j = 3: second row
            {6, -1 + 33.75f + 270, 33.75f, 0.75f},             // j = 0
            {7, -1 + 270 + 202.5f + 22.5f + 45, 37.5f, 0.5f},  // ones, k = 4: second row
            {11, -1 + 270 + 202.5f + 22.5f, 22.5f, 0.5f},      // k = 0
    };
    for (const Piece& p : expected) {
        EXPECT_FLOAT_EQ(pile[p.at].x, p.x) << p.at;
        EXPECT_FLOAT_EQ(pile[p.at].y, p.y) << p.at;
        EXPECT_FLOAT_EQ(pile[p.at].scale, p.scale) << p.at;
    }
}

TEST(EsaNumbers, ProductionPricesAndGains) {
    // Production of n units: n x ceil(value x rank factor x 1.03^n), single-precision 1.03.
    EXPECT_EQ(Esa::production(0, 0, 0), Coin(0));
    EXPECT_EQ(Esa::production(0, 1, 0), Coin(2));
    EXPECT_EQ(Esa::production(1, 2, 1), Coin(2 * 11));  // 5 x 2 x 1.0609 = 10.6 -> 11
    EXPECT_EQ(Esa::production(0, 100, 3), Coin(100) * Coin(3844));
    // Unit prices with the default factor 18.2: feed 1 costs 100 at base.
    EXPECT_EQ(PopupEsa::unitPrice(1, 0), Coin(1820));
    EXPECT_EQ(PopupEsa::unitPrice(1, 1), Coin(2003));  // 2002.00004..., rounded up
    EXPECT_EQ(PopupEsa::unitPrice(1, 2), Coin(2203));
    EXPECT_EQ(Esa::firstPrice(0), Coin(273));
    EXPECT_EQ(PopupEsa::unitPrice(0, 0), Esa::firstPrice(0));
    // The next unit's gain: value x rank factor = 1 at n = 0 gives 2.
    EXPECT_EQ(PopupEsa::unitGain(0, 0, 0), Coin(2));
    EXPECT_EQ(PopupEsa::unitGain(0, 1, 1), Coin(3));  // 2 x 1.0609 -> 3
    // Nothing for a feed that does not exist.
    EXPECT_EQ(PopupEsa::unitPrice(11, 0), Coin(0));
    EXPECT_EQ(Esa::production(-1, 5, 0), Coin(0));
}

// ---------------------------------------------------------------------------------------------
// The rows
// ---------------------------------------------------------------------------------------------

TEST_F(MenuTest, ElevenRowsThenTheBlankSpacer) {
    ASSERT_NE(farm(), nullptr);
    for (int esa = 0; esa < kEsaCount; ++esa) {
        ASSERT_NE(row(esa), nullptr) << esa;
        EXPECT_EQ(row(esa)->getIndex(), esa);
    }
    EXPECT_EQ(row(kEsaCount), nullptr);
    EXPECT_NE(engine::findNodeByName(menuNode("scroll_0"), "blank_bottom"), nullptr);
}

TEST_F(MenuTest, AnUnboughtFeedHidesBehindShuttersWithItsFirstPrice) {
    ASSERT_NE(farm(), nullptr);
    EXPECT_TRUE(rowNode(0, "foodshutter_l")->isVisible());
    EXPECT_TRUE(rowNode(0, "foodshutter_r")->isVisible());
    EXPECT_EQ(textOf(rowNode(0, "secret_foodprice")), "273");
    EXPECT_EQ(textOf(rowNode(1, "secret_foodprice")), "1820");
    EXPECT_EQ(textOf(rowNode(0, "marketfoodcount")), "0");
    EXPECT_EQ(textOf(rowNode(0, "marketmoneycount")), "+0");
    EXPECT_EQ(textOf(rowNode(0, "markettext07")), esaTable[0].ranks[0].name);
    EXPECT_TRUE(rowNode(0, "item")->getChildren().empty());
}

TEST_F(MenuTest, AnOwnedFeedShowsItsCountProductionNameAndPile) {
    GameManager* gm = farm();
    ASSERT_NE(gm, nullptr);
    gm->setEsaNum(0, 345);
    gm->setEsaRank(0, 2);
    frames(1);
    EXPECT_EQ(textOf(rowNode(0, "marketfoodcount")), "345");
    EXPECT_EQ(textOf(rowNode(0, "markettext07")), esaTable[0].ranks[2].name);
    EXPECT_EQ(textOf(rowNode(0, "marketmoneycount")), "+" + numSeparate(Esa::production(0, 345, 2)));
    const auto& pieces = rowNode(0, "item")->getChildren();
    ASSERT_EQ(pieces.size(), 12u);
    EXPECT_FLOAT_EQ(pieces[0]->getPositionX(), 224.0f);
    EXPECT_FLOAT_EQ(pieces[0]->getScale(), 1.0f);
    // The pile follows the count down too.
    gm->setEsaNum(0, 1);
    frames(1);
    ASSERT_EQ(rowNode(0, "item")->getChildren().size(), 1u);
    EXPECT_FLOAT_EQ(rowNode(0, "item")->getChildren()[0]->getPositionX(), 27.75f);
}

class HugePrices : public GameData {
public:
    double getPrice() const override { return 123456789012.3; }
};

TEST_F(MenuTest, AFirstPriceLongerThanThirteenCharactersIsShrunkOnce) {
    GameData::setInstance(std::make_unique<HugePrices>());
    GameManager* gm = farm();
    GameData::setInstance(nullptr);
    ASSERT_NE(gm, nullptr);
    auto* price = dynamic_cast<engine::ui::Text*>(rowNode(0, "secret_foodprice"));
    ASSERT_NE(price, nullptr);
    const size_t length = price->getStringLength();
    ASSERT_GT(length, 13u) << price->getString();
    EXPECT_FLOAT_EQ(price->getFontSize(), 28.0f * 13.0f / static_cast<float>(length));
}

TEST_F(MenuTest, FirstBuyButtonsFollowTheTutorialPhase) {
    struct Case {
        int phase;
        bool first, others, hand;
    };
    for (const Case& c : {Case{0, false, false, false}, Case{1, true, false, true}, Case{2, true, true, false}}) {
        SCOPED_TRACE(c.phase);
        TearDown();
        SetUp();
        ASSERT_NE(farm(c.phase), nullptr);
        EXPECT_EQ(touchable(rowNode(0, "firstbuy")), c.first);
        for (int esa = 1; esa < kEsaCount; ++esa) EXPECT_EQ(touchable(rowNode(esa, "firstbuy")), c.others) << esa;
        EXPECT_EQ(rowNode(0, "foodshutter_r")->getChildByName("hand") != nullptr, c.hand);
    }
}

TEST_F(MenuTest, PressingARowsButtonChangesTheMenusFaceAndADragLetsItRest) {
    ASSERT_NE(farm(), nullptr);
    tap(menuNode("food"));
    auto* face = dynamic_cast<engine::Sprite*>(menuNode("ui_tabpig"));
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->getTextureFile(), "ui_tabpig00.png");
    engine::Director* director = engine::Director::getInstance();
    const engine::Vec2 at = centre(rowNode(0, "foodorderbutton"));
    director->dispatchTouchBegan(99, at);
    frames(1);  // touches are delivered at the start of a frame
    const std::string pressed = face->getTextureFile();
    EXPECT_NE(pressed, "ui_tabpig00.png");
    EXPECT_EQ(pressed.substr(0, 9), "ui_tabpig");
    // A small move keeps the face; one of more than 5 points lets it rest.
    director->dispatchTouchMoved(99, at + engine::Vec2(3, 0));
    frames(1);
    EXPECT_EQ(face->getTextureFile(), pressed);
    director->dispatchTouchMoved(99, at + engine::Vec2(0, 6));
    frames(1);
    EXPECT_EQ(face->getTextureFile(), "ui_tabpig00.png");
    director->dispatchTouchCancelled(99, at);
    frames(1);
}

// ---------------------------------------------------------------------------------------------
// Buying through the popup
// ---------------------------------------------------------------------------------------------

TEST_F(MenuTest, BuyingTheFirstUnitClosesThePopupAndOpensTheShutters) {
    GameManager* gm = farm(kTutorialFinished, 10000);
    ASSERT_NE(gm, nullptr);
    tap(menuNode("food"));
    tap(rowNode(0, "firstbuy"));
    ASSERT_EQ(popups().size(), 1u);
    auto* popup = dynamic_cast<PopupEsa*>(popups().back());
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->getKind(), 0);
    EXPECT_EQ(textOf(popupNode("itemprice")), "273");
    EXPECT_EQ(textOf(popupNode("itemcount")), "0");
    EXPECT_EQ(textOf(popupNode("popuptext00")), "牧場の生産力が2円分上がる");
    EXPECT_EQ(textOf(popupNode("itemname")), esaTable[0].ranks[0].name);
    EXPECT_FALSE(popupNode("chirashibutton")->isVisible());

    const float shutterX = rowNode(0, "foodshutter_l")->getPositionX();
    tap(popupNode("buybutton"));
    EXPECT_EQ(gm->getCoin(), Coin(10000 - 273));
    EXPECT_EQ(gm->getEsaNum(0), 1);
    EXPECT_TRUE(popups().empty());
    frames(30);
    EXPECT_FLOAT_EQ(rowNode(0, "foodshutter_l")->getPositionX(), shutterX - 310.0f);
    EXPECT_EQ(textOf(rowNode(0, "marketfoodcount")), "1");
    EXPECT_EQ(rowNode(0, "item")->getChildren().size(), 1u);
    EXPECT_GT(gm->getMps(), Coin(1));
}

TEST_F(MenuTest, LaterUnitsLeaveThePopupOpenAtTheNextPrice) {
    // Enough for the second and third units (2003 + 2203) and 100 more.
    GameManager* gm = farm(kTutorialFinished, 4306);
    ASSERT_NE(gm, nullptr);
    gm->setEsaNum(1, 1);
    frames(1);
    tap(menuNode("food"));
    tap(rowNode(1, "foodorderbutton"));
    ASSERT_EQ(popups().size(), 1u);
    EXPECT_EQ(textOf(popupNode("itemprice")), "2003");
    tap(popupNode("buybutton"));
    EXPECT_EQ(gm->getEsaNum(1), 2);
    EXPECT_EQ(gm->getCoin(), Coin(4306 - 2003));
    ASSERT_EQ(popups().size(), 1u);
    EXPECT_EQ(textOf(popupNode("itemprice")), "2203");
    EXPECT_EQ(textOf(popupNode("itemcount")), "2");
    tap(popupNode("buybutton"));
    EXPECT_EQ(gm->getEsaNum(1), 3);
    EXPECT_EQ(gm->getCoin(), Coin(100));
    auto* buy = dynamic_cast<engine::ui::Widget*>(popupNode("buybutton"));
    EXPECT_TRUE(buy->isVisible());
    EXPECT_FALSE(buy->isTouchEnabled());
    EXPECT_EQ(buy->getColor(), engine::ui::Widget::kGrayColor);
    tap(buy);
    EXPECT_EQ(gm->getEsaNum(1), 3);
    // Income makes it live again on the next frame.
    gm->addCoin(Coin(100000));
    frames(1);
    EXPECT_TRUE(buy->isTouchEnabled());
}

TEST_F(MenuTest, ABuyTapAfterTheCoinsFellBelowThePriceBuysNothing) {
    GameManager* gm = farm(kTutorialFinished, 273);
    ASSERT_NE(gm, nullptr);
    tap(menuNode("food"));
    tap(rowNode(0, "firstbuy"));
    ASSERT_EQ(popups().size(), 1u);
    auto* buy = dynamic_cast<engine::ui::Widget*>(popupNode("buybutton"));
    ASSERT_TRUE(buy && buy->isTouchEnabled());
    // The coins drop between the refresh and the touch, which is handled first in the frame.
    gm->addCoin(Coin(-1));
    tap(buy);
    EXPECT_EQ(gm->getEsaNum(0), 0);
    EXPECT_EQ(gm->getCoin(), Coin(272));
    EXPECT_TRUE(logged("nothing is bought"));
    ASSERT_EQ(popups().size(), 1u);
    EXPECT_FALSE(buy->isTouchEnabled());
}

TEST_F(MenuTest, AtThreeHundredUnitsTheBuyButtonAndTheGainAreHidden) {
    GameManager* gm = farm(kTutorialFinished, 0);
    ASSERT_NE(gm, nullptr);
    gm->setEsaNum(0, PopupEsa::kMaxUnits);
    gm->addCoin(PopupEsa::unitPrice(0, PopupEsa::kMaxUnits) * 2);
    frames(1);
    tap(menuNode("food"));
    tap(rowNode(0, "foodorderbutton"));
    ASSERT_EQ(popups().size(), 1u);
    EXPECT_FALSE(popupNode("buybutton")->isVisible());
    EXPECT_FALSE(popupNode("popuptext00")->isVisible());
    EXPECT_EQ(textOf(popupNode("itemcount")), "300");
}

TEST_F(MenuTest, CancelAndBackgroundCloseWithoutBuying) {
    GameManager* gm = farm(kTutorialFinished, 10000);
    ASSERT_NE(gm, nullptr);
    tap(menuNode("food"));
    for (const char* closer : {"cancelbutton", "PageView_popupbasic"}) {
        SCOPED_TRACE(closer);
        tap(rowNode(2, "firstbuy"));
        ASSERT_EQ(popups().size(), 1u);
        engine::Node* target = popupNode(closer);
        ASSERT_NE(target, nullptr);
        if (std::string(closer) == "PageView_popupbasic")
            tapAt(target->convertToWorldSpace(engine::Vec2(20, 20)));  // beside the dialog
        else
            tap(target);
        EXPECT_TRUE(popups().empty());
        EXPECT_EQ(gm->getCoin(), Coin(10000));
        EXPECT_EQ(gm->getEsaNum(2), 0);
    }
}

TEST_F(MenuTest, ATutorialPurchaseOpensTheNextHintAndAdvancesTheStep) {
    GameManager* gm = farm(1, 1005);
    ASSERT_NE(gm, nullptr);
    // Close the phase's first hint as the player would.
    frames(2);
    for (engine::Node* popup : popups())
        if (engine::Node* stamp = engine::findNodeByName(popup, "tutorial_stamp")) tap(stamp);
    const int step = gm->getSubTutorial();
    tap(menuNode("food"));
    tap(rowNode(0, "firstbuy"));
    ASSERT_NE(popupNode("buybutton"), nullptr);
    EXPECT_NE(popupNode("buybutton")->getParent()->getChildByName("hand"), nullptr);
    tap(popupNode("buybutton"));
    EXPECT_EQ(gm->getEsaNum(0), 1);
    EXPECT_EQ(gm->getSubTutorial(), step + 1);
    ASSERT_EQ(popups().size(), 1u);
    EXPECT_EQ(popups().back()->getName(), "tutorial_popup10");
}

// Units bought before the tutorial's refresh sees the first one (three feed popups answered
// at once) advance it by one step only, so the completion alert still comes and the tutorial can end.
TEST_F(MenuTest, SeveralTutorialPurchasesInOneFrameStillLeadToTheCompletionAlert) {
    GameManager* gm = farm(1, 100000);
    ASSERT_NE(gm, nullptr);
    frames(2);
    for (engine::Node* popup : popups()) gm->removeNode(popup);
    frames(1);
    const std::size_t alertsBefore = recorder()->callsTo("showAlert").size();
    for (int unit = 0; unit < 3; ++unit) {
        PopupEsa* popup = PopupEsa::create();
        ASSERT_NE(popup, nullptr);
        popup->Setting(0, nullptr);
        gm->setPopup(popup);
        auto* buy = dynamic_cast<engine::ui::Widget*>(popupNode("buybutton"));
        ASSERT_NE(buy, nullptr);
        // A press goes to the touch dispatcher at once: no frame runs between the purchases.
        ASSERT_EQ(engine::ui::press(buy), engine::ui::PressResult::PRESSED);
        for (engine::Node* open : popups()) gm->removeNode(open);
    }
    EXPECT_EQ(gm->getEsaNum(0), 3);
    for (int frame = 0; frame < 120; ++frame) {
        frames(1);
        for (engine::Node* open : popups()) gm->removeNode(open);  // each hint as it comes
    }
    EXPECT_EQ(recorder()->callsTo("showAlert").size(), alertsBefore + 1);
}

}  // namespace
}  // namespace menutest

namespace menutest {
namespace {

// A feed never bought shows what it is, greyed on its shutter, and its first price in a
// colour that says whether the coins pay for it; the open screen's button carries a mark.
TEST_F(MenuTest, UnboughtFeedsShowWhatTheyAreAndWhetherTheCoinsPayAndTheOpenTabIsMarked) {
    ASSERT_NE(farm(kTutorialFinished, 300), nullptr);
    EXPECT_EQ(dynamic_cast<engine::ui::Text*>(rowNode(0, "secret_foodname"))->getString(),
              engine::ui::Text::translate("小麦"));
    EXPECT_EQ(dynamic_cast<engine::ui::Text*>(rowNode(0, "secret_foodeffect"))->getString(), "+2");
    EXPECT_NE(rowNode(0, "secret_foodpicture"), nullptr);
    auto colour = [this](int row) {
        return dynamic_cast<engine::ui::Text*>(rowNode(row, "secret_foodprice"))->getTextColor();
    };
    // 300 coins pay for the first feed (273), not for the second (1820).
    EXPECT_GT(colour(0).g, colour(0).r) << "an affordable price is not green";
    EXPECT_GT(colour(1).r, colour(1).g) << "a price out of reach is not red";
    // The colour follows the coins, and the prices when the settings change them.
    GameManager::getInstance()->addCoin(Coin(1600));
    frames(1);
    EXPECT_GT(colour(1).g, colour(1).r) << "1900 coins pay for 1820";
    struct DearerFeed : GameData {
        double getPrice() const override { return 2 * GameData::kPrice; }
    };
    GameData::setInstance(std::make_unique<DearerFeed>());
    frames(1);
    EXPECT_GT(colour(1).r, colour(1).g) << "1900 coins do not pay for 3640";
    EXPECT_GT(colour(0).g, colour(0).r) << "1900 coins pay for 546";
    GameData::setInstance(nullptr);
    frames(1);
    EXPECT_GT(colour(1).g, colour(1).r);

    EXPECT_EQ(menuNode("food")->getChildByName("tab_mark"), nullptr);
    tap(menuNode("food"));
    EXPECT_NE(menuNode("food")->getChildByName("tab_mark"), nullptr);
    tap(menuNode("shop"));
    EXPECT_EQ(menuNode("food")->getChildByName("tab_mark"), nullptr);
    EXPECT_NE(menuNode("shop")->getChildByName("tab_mark"), nullptr);
    tap(menuNode("closebutton"));
    EXPECT_EQ(menuNode("shop")->getChildByName("tab_mark"), nullptr);
}

}  // namespace
}  // namespace menutest
