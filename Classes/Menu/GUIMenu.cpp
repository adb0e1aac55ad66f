/*
 * Runs the farm's menu: a tab window that slides between a closed and an open height, the screens
 * inside it, the buttons that pick a screen, and the counters. init() loads the layout first,
 * because everything after it finds its widgets there by name, then sets up the header, the
 * screens and the buttons. Dragging the header, the close button and the menu buttons all work on
 * the same three things: the current screen, its open flag and its remembered height. update()
 * then runs each frame and brings the buttons, header picture, counters and current screen in line
 * with GameManager.
 */
#include "Classes/Menu/GUIMenu.h"

#include <algorithm>

#include "Classes/Menu/Esa.h"
#include "Classes/Menu/Shop.h"
#include "Classes/Pigs/GameManager.h"
#include "Classes/Pigs/MasterTables.h"
#include "Classes/Pigs/PigActorSupport.h"
#include "Classes/System/Common/Common.h"
#include "Classes/System/Common/Random.h"
#include "Classes/System/Data/LocalizeManager.h"
#include "engine/base/Log.h"
#include "engine/loader/LayoutLoader.h"
#include "engine/scene/NodeSearch.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ListView.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widget.h"

namespace {

constexpr const char* kLayout = "Menu";
// An empty layout added after the last feed row, so the list ends with some space.
constexpr const char* kBlankBottom = "blank_bottom";
// A drag longer than this (design units) remembers the header's height for the screen.
constexpr float kDragDistance = 5.0f;
// A header let go this close to the bottom closes the window.
constexpr float kSnapClosedDistance = 40.0f;
// The counters roll a fifteenth of the gap each frame.
constexpr int kRollDivisor = 15;
// The static captions, outlined at start.
const char* const kCaptions[] = {"Text_1",       "Text_1_0",       "Text_1_0_0",
                                 "Text_1_0_0_0", "Text_1_0_0_0_0", "Text_1_0_0_0_0_0"};
const engine::Color4B kCaptionOutline(37, 18, 18, 255);
// The menu buttons of the five screens, in screen order.
const char* const kScreenButtons[GUIMenu::UI_COUNT] = {"food", "shop", "kouhai", "zukolo", "etc"};
// The mark on the button of the open screen, and the titles' colours.
constexpr const char* kTabMark = "tab_mark";
constexpr float kTabMarkHeight = 6.0f;
const engine::Color3B kTabMarkColour(230, 110, 40);
const engine::Color3B kTabMarkTitle(200, 80, 30);
const engine::Color3B kTabTitle(90, 50, 30);

}  // namespace

// Returns the menu autoreleased, so the caller must add it to a parent to keep it. If init() fails
// the menu is deleted and null comes back.
GUIMenu* GUIMenu::create() {
    auto* menu = new GUIMenu();
    if (menu->init()) {
        menu->autorelease();
        return menu;
    }
    delete menu;
    return nullptr;
}

// Defined here because deleting the Shop held by shop_ needs the full Shop type, which this file
// includes.
GUIMenu::~GUIMenu() = default;

// Searches only under "menu_ui". The "popupmenu" layer is a sibling of that node, so a popup's
// widgets cannot be mistaken for the menu's own.
engine::Node* GUIMenu::find(const std::string& name) const { return menuFinder_.find(getChildByName("menu_ui"), name); }

engine::Node* GUIMenu::tab() const { return find("tab"); }

// Starts at the tab header and has its own finder, apart from the one that searches the whole
// layout.
engine::Node* GUIMenu::tabChild(const std::string& name) const { return tabFinder_.find(tab(), name); }

// Keeps the widgets that each frame needs and searches again only after the tree stamp has moved.
// Missing widgets and widgets of another type are kept as null, so every use tests first.
const GUIMenu::FrameWidgets& GUIMenu::frameWidgets() const {
    if (widgets_.stamp == getTreeStamp()) return widgets_;
    widgets_.food = find("food");
    for (int ui = 0; ui < UI_COUNT; ++ui) {
        widgets_.screenButtons[ui] = dynamic_cast<engine::ui::Widget*>(find(kScreenButtons[ui]));
        // The same widget seen as a Button, for its title. If it is another kind of widget this is
        // null, but its touches and mark still work through screenButtons.
        widgets_.titledButtons[ui] = dynamic_cast<engine::ui::Button*>(widgets_.screenButtons[ui]);
    }
    widgets_.header = dynamic_cast<engine::ui::Button*>(tab());
    widgets_.coin = dynamic_cast<engine::ui::Text*>(find("cashcount"));
    widgets_.mps = dynamic_cast<engine::ui::Text*>(tabChild("cashpersecond"));
    widgets_.stock = dynamic_cast<engine::ui::Text*>(find("singlepigprice"));
    widgets_.wall = dynamic_cast<engine::Sprite*>(find("wall_img"));
    widgets_.stamp = getTreeStamp();
    return widgets_;
}

bool GUIMenu::init() {
    if (!Layer::init()) return false;
    // The layout.
    engine::Node* layout = engine::loader::LayoutLoader::addLayoutTo(this, kLayout, "menu_ui");
    // Stops before anything is bound, and create() then returns null.
    if (!layout) {
        engine::log("GUIMenu: the layout \"%s\" could not be loaded; the farm has no menu", kLayout);
        return false;
    }
    scheduleUpdate();

    // Every screen starts closed at the full height.
    current_ = ESA;
    // Each screen remembers its own height, which changes when the header is dragged while that
    // screen is current.
    std::fill(std::begin(openHeight_), std::end(openHeight_), kOpenY);
    std::fill(std::begin(open_), std::end(open_), false);

    // The window and its screens.
    ScrollWindow();
    EsaInit();
    ShopInit();
    KouhaiInit();
    ZukoloInit();
    StatusInit();

    // The counters start on the farm's values.
    if (GameManager* manager = GameManager::getInstance()) {
        // Starting on the targets keeps the counters from rolling up from zero when the farm
        // opens. This has to precede the first update() below.
        shownCoin_ = manager->getCoin();
        shownStock_ = manager->getStockCoin();
        shownMps_ = manager->getMps();
    }

    // The popup layer in front of the layout.
    engine::Layer* popups = engine::Layer::create();
    popups->setContentSize(getContentSize());
    popups->setName("popupmenu");
    addChild(popups, 1);

    // The menu buttons.
    for (int ui = 0; ui < UI_COUNT; ++ui) bindMenuButton(kScreenButtons[ui], static_cast<UI>(ui));
    if (auto* ranking = dynamic_cast<engine::ui::Widget*>(find("ranking"))) {
        ranking->setTouchEnabled(true);
        ranking->addTouchEventListener([](engine::Ref*, engine::ui::Widget::TouchEventType) {});
    }
    if (engine::Node* wall = find("rank_wall")) wall->setVisible(true);

    // One refresh, then the captions' outline.
    update(0.1f);
    for (const char* name : kCaptions) {
        if (auto* caption = dynamic_cast<engine::ui::Text*>(find(name))) caption->enableOutline(kCaptionOutline, 1);
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// The tab window
// ---------------------------------------------------------------------------------------------

void GUIMenu::Setting(UI ui) {
    // Hides all the screens before showing one, so two never overlap. The window itself does not
    // move here; scrollMain() does that afterwards.
    for (int i = 0; i < UI_COUNT; ++i) {
        if (engine::Node* screen = tabChild(sret("scroll_%d", i))) screen->setVisible(false);
    }
    current_ = ui;
    if (engine::Node* screen = tabChild(sret("scroll_%d", static_cast<int>(ui)))) screen->setVisible(true);
}

void GUIMenu::setFace(int number) {
    auto* face = dynamic_cast<engine::Sprite*>(tabChild("ui_tabpig"));
    if (face) face->setTexture(sret(localized("ui_tabpig%02d.png"), number));
}

void GUIMenu::setFaceRandom() { setFace(Random::getRandom(4, 1)); }

void GUIMenu::ScrollWindow() {
    using Type = engine::ui::Widget::TouchEventType;
    auto* header = dynamic_cast<engine::ui::Widget*>(tab());
    // Leaving here also skips the close button, which is searched for below the tab and could not
    // be found without it.
    if (!header) {
        engine::log("GUIMenu: the layout has no widget \"tab\"; the tab window cannot move");
        return;
    }
    header->setVisible(true);
    header->setTouchEnabled(true);
    header->setGray(false);
    // The header follows the touch; where it ends counts too, so a drag whose last move
    // stopped short of the bottom still closes the window.
    auto follow = [this, header](const engine::Vec2& at, bool lifted) {
        engine::Node* parent = header->getParent();
        // Touch points are in world coordinates while the header's position is in its parent's, so
        // the point is converted before its height is used.
        const engine::Vec2 local = parent ? parent->convertToNodeSpace(at) : at;
        float y = std::clamp(local.y, kClosedY, kOpenY);
        // The snap applies on release only, so the header can still be dragged through the last 40
        // units. Let go 30 above the bottom it closes; let go 60 above, it stays there.
        if (lifted && y < kClosedY + kSnapClosedDistance) y = kClosedY;
        // A tap or a slight tremble of up to 5 units leaves the remembered height alone.
        if (at.distance(header->getTouchBeganPosition()) > kDragDistance) openHeight_[current_] = y;
        auto* face = tabChild("ui_tabpig");
        if (y != kClosedY) {
            if (!lifted && face && face->getTag() == -1) setFaceRandom();
            open_[current_] = true;
        } else {
            setFace(0);
            if (face) face->setTag(-1);
            open_[current_] = false;
            // Replaces the height stored a few lines above. Otherwise a screen dragged shut would
            // remember the bottom and its button would next open it at no height at all.
            openHeight_[current_] = kOpenY;
        }
        header->setPositionY(y);
    };
    // The follow function is captured by value, since the local one is gone when ScrollWindow()
    // returns and the listener lives on.
    header->addTouchEventListener([this, header, follow](engine::Ref*, Type type) {
        switch (type) {
            case Type::BEGAN:
                setFaceRandom();
                break;
            case Type::MOVED:
                follow(header->getTouchMovePosition(), false);
                break;
            case Type::ENDED:
            case Type::CANCELED:
                // A cancelled touch is treated like a release, so the header still settles. A
                // touch that ends within 5 units of its start does not go through follow() again.
                if (header->getTouchEndPosition().distance(header->getTouchBeganPosition()) > kDragDistance)
                    follow(header->getTouchEndPosition(), true);
                setFace(0);
                break;
        }
    });
    if (auto* close = dynamic_cast<engine::ui::Widget*>(tabChild("closebutton"))) {
        close->setVisible(true);
        close->setTouchEnabled(true);
        close->setGray(false);
        close->addTouchEventListener([this](engine::Ref*, Type type) {
            if (type != Type::ENDED) return;
            setFace(0);
            // The flag is cleared along with the move. If it stayed set, the next tap on this
            // screen's button would close the closed window again instead of opening it.
            open_[current_] = false;
            scrollMin(current_);
        });
    }
}

// Toggles the window for one screen. Tapping the button of the open screen closes it; tapping
// another clears the old screen's flag, swaps the screens and opens the new one at its own height,
// so the window stays up.
void GUIMenu::scrollMain(UI ui) {
    if (ui != current_) open_[current_] = false;
    Setting(ui);
    if (open_[ui])
        scrollMin(ui);
    else
        scrollMax(ui);
    // Flipped last, because the branch above depends on the state before the tap.
    open_[ui] = !open_[ui];
}

void GUIMenu::scrollMin(UI) {
    // The remembered height is left as it is, so a window closed by a button opens again where it
    // was.
    if (engine::Node* header = tab()) header->setPositionY(kClosedY);
}

void GUIMenu::scrollMax(UI ui) {
    if (engine::Node* header = tab()) header->setPositionY(openHeight_[ui]);
}

// ---------------------------------------------------------------------------------------------
// The screens
// ---------------------------------------------------------------------------------------------

void GUIMenu::EsaInit() {
    auto* list = dynamic_cast<engine::ui::ListView*>(tabChild("scroll_0"));
    if (!list) {
        engine::log("GUIMenu: the layout has no list \"scroll_0\"; the feed screen is empty");
        return;
    }
    list->setGray(false);
    list->setDirection(engine::ui::ScrollView::Direction::VERTICAL);
    for (int esa = 0; esa < kEsaCount; ++esa) {
        Esa* row = Esa::create();
        if (!row) return;  // the row said why; the other rows would fail the same way
        // The list takes widgets and a row is a plain Node, so each row is wrapped in a widget of
        // the same size, which gives the list the row's height to lay out.
        engine::ui::Widget* wrapper = engine::ui::Widget::create();
        wrapper->setContentSize(row->getContentSize());
        wrapper->addChild(row);
        // Binds the row to the feed with the same number, so the list follows the order of the
        // feed table.
        row->Setting(esa);
        list->pushBackCustomItem(wrapper);
    }
    // Optional: if this layout cannot be created, the list just ends at the last feed.
    if (engine::Node* blank = engine::loader::LayoutLoader::createNode(kBlankBottom)) {
        engine::ui::Widget* wrapper = engine::ui::Widget::create();
        wrapper->setContentSize(blank->getContentSize());
        wrapper->addChild(blank);
        list->pushBackCustomItem(wrapper);
    }
}

void GUIMenu::ShopInit() {
    auto shop = std::make_unique<Shop>();
    // shop_ stays null when the shop cannot set itself up, which is why update() tests it before
    // the refresh.
    if (shop->Setting(tab())) shop_ = std::move(shop);
}

void GUIMenu::KouhaiInit() { kouhai_.Setting(tab()); }
void GUIMenu::ZukoloInit() { zukolo_.Setting(tab()); }
void GUIMenu::StatusInit() { status_.Setting(tab()); }

// ---------------------------------------------------------------------------------------------
// Buttons
// ---------------------------------------------------------------------------------------------

void GUIMenu::bindMenuButton(const char* name, UI ui) {
    auto* button = dynamic_cast<engine::ui::Widget*>(find(name));
    if (!button) {
        engine::log("GUIMenu: the layout has no button \"%s\"", name);
        return;
    }
    button->setTouchEnabled(true);
    button->addTouchEventListener([this, button, ui](engine::Ref*, engine::ui::Widget::TouchEventType type) {
        if (type != engine::ui::Widget::TouchEventType::ENDED) return;
        GameManager* manager = GameManager::getInstance();
        // A tap on the feed button in phase 1 takes away the tutorial's hand, which is found among
        // the button's siblings, before the window moves.
        if (ui == ESA && manager && manager->getTutorial() == 1) {
            if (engine::Node* parent = button->getParent())
                if (engine::Node* hand = parent->getChildByName("hand")) hand->removeFromParent();
        }
        scrollMain(ui);
        if (manager) manager->setAd(button);
    });
}

void GUIMenu::updateButtons(int phase) {
    for (int ui = 0; ui < UI_COUNT; ++ui) {
        engine::ui::Widget* button = frameWidgets().screenButtons[ui];
        if (!button) continue;
        // Once the tutorial is finished every button answers; in phase 1 only the feed button
        // does, and in other phases none.
        const bool enabled = phase == kTutorialFinished || (phase == 1 && ui == ESA);
        button->setTouchEnabled(enabled);
        // The button of the screen open in the window carries a mark under its title.
        const bool marked = ui == current_ && open_[ui];
        // The mark is found by its name on the button itself, so it is added once when the screen
        // opens and removed once when it closes, though this runs every frame.
        engine::Node* mark = button->getChildByName(kTabMark);
        if (marked && !mark) {
            auto* bar = engine::ui::Layout::create();
            bar->setName(kTabMark);
            bar->setBackGroundColor(kTabMarkColour);
            // The bar takes 70% of the button's width and starts 15% in: on a button 200 wide it
            // is 140 wide and placed at x 30.
            bar->setContentSize(engine::Size(button->getContentSize().width * 0.7f, kTabMarkHeight));
            bar->setPosition(engine::Vec2(button->getContentSize().width * 0.15f, kTabMarkHeight));
            button->addChild(bar);
        } else if (!marked && mark) {
            mark->removeFromParent();
        }
        if (engine::ui::Button* withTitle = frameWidgets().titledButtons[ui])
            withTitle->setTitleColor(marked ? kTabMarkTitle : kTabTitle);
    }
}

// ---------------------------------------------------------------------------------------------
// The frame
// ---------------------------------------------------------------------------------------------

void GUIMenu::rollCounter(Coin& shown, const Coin& target) {
    // A counter at its target stays there (the steps below end on it too); most counters
    // are, most frames, and big-number arithmetic is dear.
    if (shown == target) return;
    const Coin step = (target - shown) / kRollDivisor;  // cpp_int division rounds toward zero
    // The extra 1 keeps the counter moving when the gap is below 15 and the step rounds to 0. From
    // 0 towards 150 the step is 10, so the counter shows 11, then with a gap of 139 and a step of
    // 9 it shows 21.
    shown += 1;
    // Stops the counter from passing its target. It also makes a falling counter jump: from 150 to
    // 0 the step is -10, the sum is 141, the target is not above it, and the counter lands on 0 at
    // once.
    if (target > shown + step)
        shown += step;
    else
        shown = target;
}

void GUIMenu::updateHeaderPicture() {
    GameManager* manager = GameManager::getInstance();
    engine::ui::Button* header = frameWidgets().header;
    if (!manager || !header) return;
    // A boost takes precedence over an enemy when both are on.
    const char* picture = manager->isNowBoost() ? "tabwindow_head02.png"
                          : manager->isEnemy()  ? "tabwindow_head01.png"
                                                : "tabwindow_head00.png";
    const std::string name = localized(picture);
    // Loads the two textures only when the picture changes; pressed and normal get the same one,
    // so a touch does not change the header's look.
    if (name == headerPicture_) return;
    headerPicture_ = name;
    header->loadTextureNormal(name);
    header->loadTexturePressed(name);
}

void GUIMenu::updateCounters() {
    GameManager* manager = GameManager::getInstance();
    if (!manager) return;
    // Rolling comes before showing, so the texts carry this frame's values. Each counter closes
    // its own gap, and they may reach their targets on different frames.
    rollCounter(shownCoin_, manager->getCoin());
    rollCounter(shownMps_, manager->getMps());
    rollCounter(shownStock_, manager->getStockCoin());
    showCounter(frameWidgets().coin, "%s", shownCoin_, coinText_);
    showCounter(frameWidgets().mps, "%s", shownMps_, mpsText_);
    showCounter(frameWidgets().stock, "+%s", shownStock_, stockText_);
}

void GUIMenu::showCounter(engine::ui::Text* text, const char* format, const Coin& shown, ShownText& last) {
    // Returns before the record is touched, so the number is still written when the widget turns
    // up.
    if (!text) return;
    // Formatting and fitting cost far more than the comparisons: only a changed number, or a
    // widget that does not show what the menu last wrote (a rebuilt tab window), is
    // formatted again.
    if (last.amount && *last.amount == shown && text->getString() == last.text) return;
    last.amount = shown;
    last.text = sret(localized(format), numSeparate(shown));
    text->setString(last.text);
    // Fitted after every write, because a rolling number can gain digits.
    text->fit();
}

void GUIMenu::update(float) {
    GameManager* manager = GameManager::getInstance();
    if (!manager) return;
    // Read once, so the hand and the buttons act on the same phase within a frame.
    const int phase = manager->getTutorial();

    // The tutorial's hand beside "food" in phase 1 only.
    if (engine::Node* food = frameWidgets().food) {
        if (phase == 1) {
            manager->drawHand(food);
        } else if (engine::Node* parent = food->getParent()) {
            // Clears the hand when the phase has moved on without a tap on the feed button, whose
            // listener removes it otherwise.
            if (engine::Node* hand = parent->getChildByName("hand")) hand->removeFromParent();
        }
    }
    // The current screen's refresh, open or not: the feed rows refresh themselves.
    if (current_ == SHOP && shop_) shop_->itemUpdate();
    if (current_ == KOUHAI) kouhai_.update();
    if (current_ == ZUKOLO) zukolo_.update();
    if (current_ == STATUS) status_.update();
    // The menu buttons by tutorial phase.
    updateButtons(phase);
    // The header picture.
    updateHeaderPicture();
    // The counters.
    updateCounters();
    // The last shipped pig's icon.
    if (engine::Sprite* wall = frameWidgets().wall) {
        // Formatted once per kind: the wall is looked at every frame.
        const std::string name = actors::imageName("pigicon_%03d.png", manager->getPigkind());
        // The texture is set again only when the kind of pig, and with it the picture's name, has
        // changed.
        if (name != wallPicture_) {
            wallPicture_ = name;
            wall->setTexture(name);
        }
    }
}
