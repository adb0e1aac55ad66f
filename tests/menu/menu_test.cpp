// The bottom menu on the real main scene: the tab window's buttons, header drag and close
// button, the counters, the buttons by tutorial phase and the header picture.
#include "MenuFixture.h"

#include "engine/director/Director.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widget.h"

namespace menutest {
namespace {

// The header's y in the menu's coordinates.
float headerY(GUIMenu* menu) { return menu->find("tab")->getPositionY(); }

// A world point at height y of the menu's coordinates, in the middle of the screen.
engine::Vec2 menuPoint(GUIMenu* menu, float y) { return menu->convertToWorldSpace(engine::Vec2(320, y)); }

// ---------------------------------------------------------------------------------------------
// Counters
// ---------------------------------------------------------------------------------------------

TEST(RollCounter, IncreasesApproachByAFifteenthPlusOneAndDecreasesShowAtOnce) {
    struct Case {
        int from, target, frames, shown;
    };
    const Case cases[] = {
            {0, 15, 1, 2},     {0, 15, 2, 3}, {0, 15, 13, 14}, {0, 15, 14, 15},  {0, 15, 20, 15},
            {0, 1500, 1, 101}, {10, 5, 1, 5}, {7, 7, 1, 7},    {-20, 0, 1, -18},
    };
    for (const Case& c : cases) {
        Coin shown = c.from;
        for (int i = 0; i < c.frames; ++i) GUIMenu::rollCounter(shown, Coin(c.target));
        EXPECT_EQ(shown, Coin(c.shown)) << c.from << " -> " << c.target << " after " << c.frames;
    }
}

TEST_F(MenuTest, CoinCounterShowsIncomeOverFramesAndAPurchaseAtOnce) {
    GameManager* gm = farm(kTutorialFinished, 0);
    ASSERT_NE(gm, nullptr);
    EXPECT_EQ(menuText("cashcount")->getString(), "0");
    gm->addCoin(Coin(15));
    frames(1);
    EXPECT_EQ(menuText("cashcount")->getString(), "2");
    frames(13);
    EXPECT_EQ(menuText("cashcount")->getString(), "15");
    gm->addCoin(Coin(-10));
    frames(1);
    EXPECT_EQ(menuText("cashcount")->getString(), "5");
    // Production in the header and the stock on the bar.
    EXPECT_EQ(dynamic_cast<engine::ui::Text*>(menuNode("cashpersecond"))->getString(), "1");
    EXPECT_EQ(menuText("singlepigprice")->getString(), "+0");
}

// ---------------------------------------------------------------------------------------------
// The tab window
// ---------------------------------------------------------------------------------------------

TEST_F(MenuTest, TheSameButtonOpensAndClosesADifferentOneSwitchesTheScreen) {
    ASSERT_NE(farm(), nullptr);
    GUIMenu* m = menu();
    EXPECT_FLOAT_EQ(headerY(m), GUIMenu::kClosedY);
    EXPECT_TRUE(menuNode("scroll_0")->isVisible());

    tap(menuNode("shop"));
    EXPECT_EQ(m->getCurrentUI(), GUIMenu::SHOP);
    EXPECT_FLOAT_EQ(headerY(m), GUIMenu::kOpenY);
    EXPECT_TRUE(m->isOpen(GUIMenu::SHOP));
    EXPECT_TRUE(menuNode("scroll_1")->isVisible());
    EXPECT_FALSE(menuNode("scroll_0")->isVisible());

    tap(menuNode("shop"));
    EXPECT_FLOAT_EQ(headerY(m), GUIMenu::kClosedY);
    EXPECT_FALSE(m->isOpen(GUIMenu::SHOP));

    // Feed open, then shop: the feed's flag is cleared and the shop opens at its height.
    tap(menuNode("food"));
    EXPECT_TRUE(m->isOpen(GUIMenu::ESA));
    tap(menuNode("shop"));
    EXPECT_FALSE(m->isOpen(GUIMenu::ESA));
    EXPECT_TRUE(m->isOpen(GUIMenu::SHOP));
    EXPECT_FLOAT_EQ(headerY(m), GUIMenu::kOpenY);
    for (int screen = 0; screen < GUIMenu::UI_COUNT; ++screen)
        EXPECT_EQ(menuNode("scroll_" + std::to_string(screen))->isVisible(), screen == GUIMenu::SHOP) << screen;

    // The close button closes whichever screen is shown.
    tap(menuNode("closebutton"));
    EXPECT_FLOAT_EQ(headerY(m), GUIMenu::kClosedY);
    EXPECT_FALSE(m->isOpen(GUIMenu::SHOP));
}

TEST_F(MenuTest, DraggingTheHeaderStopsAtItsBoundsAndRemembersTheHeight) {
    ASSERT_NE(farm(), nullptr);
    GUIMenu* m = menu();
    // The header is grabbed on its part above the bar, just under its top edge.
    auto grab = [m] { return menuPoint(m, headerY(m) - 20); };

    drag(grab(), menuPoint(m, 2000));
    EXPECT_FLOAT_EQ(headerY(m), GUIMenu::kOpenY);
    EXPECT_TRUE(m->isOpen(GUIMenu::ESA));

    drag(grab(), menuPoint(m, 500));
    EXPECT_FLOAT_EQ(headerY(m), 500.0f);
    EXPECT_FLOAT_EQ(m->getOpenHeight(GUIMenu::ESA), 500.0f);
    // The feed button closes the open window and opens it again at the remembered height.
    tap(menuNode("food"));
    EXPECT_FLOAT_EQ(headerY(m), GUIMenu::kClosedY);
    tap(menuNode("food"));
    EXPECT_FLOAT_EQ(headerY(m), 500.0f);

    // Below the bottom: closed, and the height forgotten.
    drag(grab(), menuPoint(m, -300));
    EXPECT_FLOAT_EQ(headerY(m), GUIMenu::kClosedY);
    EXPECT_FALSE(m->isOpen(GUIMenu::ESA));
    EXPECT_FLOAT_EQ(m->getOpenHeight(GUIMenu::ESA), GUIMenu::kOpenY);
}

// A drag whose moves stop short of where the touch is lifted, as a fast mouse or the script's
// drag gives: the window closes where the finger ends, and the menu buttons keep working.
TEST_F(MenuTest, AHeaderDraggedDownClosesWhereItIsLiftedAndTheButtonsStillOpenTheirScreens) {
    ASSERT_NE(farm(), nullptr);
    GUIMenu* m = menu();
    engine::Director* director = engine::Director::getInstance();
    struct Case {
        const char* opener;
        GUIMenu::UI screen;
    };
    for (const Case& c : {Case{"food", GUIMenu::ESA}, Case{"shop", GUIMenu::SHOP}}) {
        tap(menuNode(c.opener));
        ASSERT_FLOAT_EQ(headerY(m), GUIMenu::kOpenY) << c.opener;
        const engine::Vec2 from = menuPoint(m, headerY(m) - 20);
        director->dispatchTouchBegan(90, from);
        director->dispatchTouchMoved(90, menuPoint(m, 400));
        director->dispatchTouchMoved(90, menuPoint(m, 200));
        director->dispatchTouchEnded(90, menuPoint(m, 20));
        frames(1);
        EXPECT_FLOAT_EQ(headerY(m), GUIMenu::kClosedY) << c.opener;
        EXPECT_FALSE(m->isOpen(c.screen)) << c.opener;

        tap(menuNode("food"));
        EXPECT_EQ(m->getCurrentUI(), GUIMenu::ESA) << c.opener;
        EXPECT_FLOAT_EQ(headerY(m), GUIMenu::kOpenY) << "the feed screen opens after " << c.opener;
        EXPECT_TRUE(menuNode("scroll_0")->isVisible());
        tap(menuNode("food"));
        EXPECT_FLOAT_EQ(headerY(m), GUIMenu::kClosedY);
    }
    // Let go just above the bottom: the window snaps shut.
    tap(menuNode("food"));
    drag(menuPoint(m, headerY(m) - 20), menuPoint(m, GUIMenu::kClosedY + 10));
    EXPECT_FLOAT_EQ(headerY(m), GUIMenu::kClosedY);
    tap(menuNode("food"));
    EXPECT_FLOAT_EQ(headerY(m), GUIMenu::kOpenY);
}

// The header's × closes whatever the window shows, wherever the header rests, and the pig's
// face goes back to rest; on a closed window it changes nothing.
TEST_F(MenuTest, TheCloseButtonClosesTheWindowFromAnyHeightAndKeepsTheRememberedHeight) {
    ASSERT_NE(farm(), nullptr);
    GUIMenu* m = menu();
    auto* face = dynamic_cast<engine::Sprite*>(menuNode("ui_tabpig"));
    ASSERT_NE(face, nullptr);
    auto* close = dynamic_cast<engine::ui::Widget*>(menuNode("closebutton"));
    ASSERT_NE(close, nullptr);
    EXPECT_TRUE(close->isVisible());
    EXPECT_TRUE(close->isTouchEnabled());

    // Closed already: it stays closed and opening works as before.
    tap(close);
    EXPECT_FLOAT_EQ(headerY(m), GUIMenu::kClosedY);
    EXPECT_FALSE(m->isOpen(GUIMenu::ESA));
    tap(menuNode("food"));
    EXPECT_FLOAT_EQ(headerY(m), GUIMenu::kOpenY);

    struct Case {
        const char* opener;
        GUIMenu::UI screen;
        float dragTo;  // where the header is dragged before the ×; 0 leaves it where it opened
    };
    const Case cases[] = {
            {"shop", GUIMenu::SHOP, 0},
            {"etc", GUIMenu::STATUS, 420},
            {"food", GUIMenu::ESA, 600},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.opener);
        if (!m->isOpen(c.screen)) tap(menuNode(c.opener));
        ASSERT_TRUE(m->isOpen(c.screen));
        if (c.dragTo > 0) drag(menuPoint(m, headerY(m) - 20), menuPoint(m, c.dragTo));
        const float rest = headerY(m);
        ASSERT_GT(rest, GUIMenu::kClosedY);
        // The × is drawn on the header wherever it rests.
        const engine::Vec2 at = centre(close);
        EXPECT_GT(at.y, menuPoint(m, GUIMenu::kClosedY - 80).y);
        tap(close);
        EXPECT_FLOAT_EQ(headerY(m), GUIMenu::kClosedY);
        EXPECT_FALSE(m->isOpen(c.screen));
        EXPECT_EQ(m->getCurrentUI(), c.screen);
        EXPECT_EQ(face->getTextureFile(), "ui_tabpig00.png");
        // The same menu button opens the window again, at the height it had before the ×.
        tap(menuNode(c.opener));
        EXPECT_TRUE(m->isOpen(c.screen));
        EXPECT_FLOAT_EQ(headerY(m), rest);
    }
    EXPECT_TRUE(popups().empty());
}

// The last shipped pig's icon on the bar is a button that answers a touch with the button
// sound and nothing else: no screen opens, no popup, no feed falls on the pasture behind it.
TEST_F(MenuTest, ThePigIconTakesATouchWithTheButtonSoundAndDoesNothingElse) {
    GameManager* gm = farm();
    ASSERT_NE(gm, nullptr);
    int presses = 0;
    engine::ui::setButtonFunc([&presses] { ++presses; });
    auto* ranking = dynamic_cast<engine::ui::Widget*>(menuNode("ranking"));
    ASSERT_NE(ranking, nullptr);
    EXPECT_TRUE(ranking->isTouchEnabled());
    EXPECT_TRUE(menuNode("rank_wall")->isVisible());
    engine::Node* icon = menuNode("wall_img");
    ASSERT_NE(icon, nullptr);
    EXPECT_TRUE(ranking->hitTest(centre(icon))) << "the button does not cover the pig icon";

    const int pigs = gm->getPigsNum();
    tap(icon);
    EXPECT_EQ(presses, 1);
    EXPECT_FALSE(menu()->isOpen(menu()->getCurrentUI()));
    EXPECT_FLOAT_EQ(headerY(menu()), GUIMenu::kClosedY);
    EXPECT_TRUE(popups().empty());
    EXPECT_EQ(gm->getPigsNum(), pigs);
    // With the window open the icon still changes nothing.
    tap(menuNode("shop"));
    presses = 0;
    tap(icon);
    EXPECT_EQ(presses, 1);
    EXPECT_TRUE(menu()->isOpen(GUIMenu::SHOP));
    EXPECT_FLOAT_EQ(headerY(menu()), GUIMenu::kOpenY);
    engine::ui::setButtonFunc(nullptr);
}

// ---------------------------------------------------------------------------------------------
// Tutorial phases and the header picture
// ---------------------------------------------------------------------------------------------

TEST_F(MenuTest, MenuButtonsFollowTheTutorialPhase) {
    struct Case {
        int phase;
        bool enabled[GUIMenu::UI_COUNT];
        bool hand;
    };
    const Case cases[] = {
            {0, {false, false, false, false, false}, false},
            {1, {true, false, false, false, false}, true},
            {2, {true, true, true, true, true}, false},
    };
    const char* const names[] = {"food", "shop", "kouhai", "zukolo", "etc"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.phase);
        TearDown();
        SetUp();
        ASSERT_NE(farm(c.phase), nullptr);
        frames(1);
        for (int i = 0; i < GUIMenu::UI_COUNT; ++i) {
            auto* button = dynamic_cast<engine::ui::Widget*>(menuNode(names[i]));
            ASSERT_NE(button, nullptr);
            EXPECT_EQ(button->isTouchEnabled(), c.enabled[i]) << names[i];
            EXPECT_EQ(button->getColor() == engine::ui::Widget::kGrayColor, !c.enabled[i]) << names[i];
        }
        EXPECT_EQ(menuNode("food")->getParent()->getChildByName("hand") != nullptr, c.hand);
        // A disabled button does not open its screen.
        tap(menuNode("shop"));
        EXPECT_EQ(menu()->isOpen(GUIMenu::SHOP), c.enabled[GUIMenu::SHOP]);
    }
}

TEST_F(MenuTest, TheFeedButtonTakesTheTutorialHandAwayAndTheHandLeavesAfterThePhase) {
    GameManager* gm = farm(1);
    ASSERT_NE(gm, nullptr);
    engine::Node* bar = menuNode("food")->getParent();
    ASSERT_NE(bar->getChildByName("hand"), nullptr);
    tap(menuNode("food"));
    EXPECT_TRUE(menu()->isOpen(GUIMenu::ESA));
    // The menu draws it again while phase 1 lasts, and not after it.
    EXPECT_NE(bar->getChildByName("hand"), nullptr);
    gm->addTutorial();
    frames(1);
    EXPECT_EQ(bar->getChildByName("hand"), nullptr);
}

TEST_F(MenuTest, HeaderPictureShowsABoost) {
    GameManager* gm = farm();
    ASSERT_NE(gm, nullptr);
    auto* header = dynamic_cast<engine::ui::Button*>(menuNode("tab"));
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->getNormalTextureName(), "tabwindow_head00.png");
    gm->shareBoost();
    frames(1);
    EXPECT_EQ(header->getNormalTextureName(), "tabwindow_head02.png");
    EXPECT_EQ(header->getPressedTextureName(), "tabwindow_head02.png");
}

TEST_F(MenuTest, ThePopupLayerLiesInFrontOfTheMenusLayout) {
    GameManager* gm = farm();
    ASSERT_NE(gm, nullptr);
    engine::Node* layer = gm->getPopupLayer();
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->getName(), "popupmenu");
    EXPECT_EQ(layer->getParent(), menu());
    EXPECT_EQ(layer->getLocalZOrder(), 1);
    EXPECT_EQ(menu()->getContentSize().width, 640.0f);
    EXPECT_EQ(menu()->getLocalZOrder(), 4);
}

}  // namespace
}  // namespace menutest
