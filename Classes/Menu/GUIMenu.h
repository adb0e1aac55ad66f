#pragma once
// The bottom menu of the farm: the row of menu buttons, the money counters and one sliding
// tab window whose content switches between five screens (feed, shop, mating, collection,
// status). A button opens the window on its screen, the same button closes it again, and the
// header can be dragged to any height. Above its layout the menu holds the popup layer
// "popupmenu" every popup opens in. Counters, buttons and the current screen are refreshed
// once per frame. Main thread only.
#include <memory>
#include <optional>
#include <string>

#include "Classes/Menu/Kouhai.h"
#include "Classes/Menu/Status.h"
#include "Classes/Menu/Zukolo.h"
#include "Classes/Pigs/Coin.h"
#include "engine/scene/NodeSearch.h"
#include "engine/scene/Scene.h"

namespace engine {
class Sprite;
}  // namespace engine
namespace engine::ui {
class Button;
class Text;
class Widget;
}  // namespace engine::ui
class Shop;

class GUIMenu : public engine::Layer {
public:
    enum UI { ESA = 0, SHOP = 1, KOUHAI = 2, ZUKOLO = 3, STATUS = 4, UI_COUNT = 5 };
    // Header heights of the closed window and of a window opened all the way.
    static constexpr float kClosedY = 147.0f;
    static constexpr float kOpenY = 750.5f;

    // Null when the layout "Menu" cannot be loaded (said in the log).
    static GUIMenu* create();
    bool init() override;
    ~GUIMenu() override;

    // Shows screen `ui` in the tab window and hides the others.
    void Setting(UI ui);
    // Wires the header (dragged to open and close) and its close button.
    void ScrollWindow();
    // Build the five screens.
    void EsaInit();
    void ShopInit();
    void KouhaiInit();
    void ZukoloInit();
    void StatusInit();
    // Opens or closes the window for screen `ui` (see the menu buttons).
    void scrollMain(UI ui);
    void scrollMin(UI ui);
    void scrollMax(UI ui);
    void update(float dt) override;

    UI getCurrentUI() const { return current_; }
    bool isOpen(UI ui) const { return open_[ui]; }
    float getOpenHeight(UI ui) const { return openHeight_[ui]; }
    Kouhai& getKouhai() { return kouhai_; }
    Zukolo& getZukolo() { return zukolo_; }
    Status& getStatus() { return status_; }
    // The shop screen; null when its list could not be built.
    Shop* getShop() const { return shop_.get(); }

    // One frame of a counter rolling from `shown` towards `target`: increases approach by a
    // fifteenth of the gap plus one and end on the target, decreases show at once.
    static void rollCounter(Coin& shown, const Coin& target);

    // A node of the menu's layout by name, searched breadth first (null when absent).
    engine::Node* find(const std::string& name) const;

private:
    GUIMenu() = default;
    engine::Node* tab() const;
    engine::Node* tabChild(const std::string& name) const;
    // The face on the header: 0 at rest, 1..4 while touched.
    void setFace(int number);
    void setFaceRandom();
    void bindMenuButton(const char* name, UI ui);
    void updateButtons(int phase);
    void updateHeaderPicture();
    void updateCounters();

    UI current_ = ESA;
    float openHeight_[UI_COUNT] = {kOpenY, kOpenY, kOpenY, kOpenY, kOpenY};
    bool open_[UI_COUNT] = {};
    Coin shownCoin_ = 0;
    Coin shownStock_ = 0;
    Coin shownMps_ = 0;
    Kouhai kouhai_;
    Zukolo zukolo_;
    Status status_;
    // The amount a counter last showed and the text it was given for it.
    struct ShownText {
        std::optional<Coin> amount;
        std::string text;
    };
    void showCounter(engine::ui::Text* text, const char* format, const Coin& shown, ShownText& last);
    ShownText coinText_;
    ShownText mpsText_;
    ShownText stockText_;
    std::string headerPicture_;
    std::string wallPicture_;
    std::unique_ptr<Shop> shop_;
    // The layout is searched by name many times a frame.
    mutable engine::NodeFinder menuFinder_;
    mutable engine::NodeFinder tabFinder_;
    // The widgets every frame refreshes, found again once a node joins, leaves, is renamed or
    // reordered anywhere under the menu (its tree stamp), so each is what a search finds.
    struct FrameWidgets {
        unsigned long long stamp = 0;
        engine::Node* food = nullptr;
        engine::ui::Widget* screenButtons[UI_COUNT] = {};
        engine::ui::Button* titledButtons[UI_COUNT] = {};
        engine::ui::Button* header = nullptr;
        engine::ui::Text* coin = nullptr;
        engine::ui::Text* mps = nullptr;
        engine::ui::Text* stock = nullptr;
        engine::Sprite* wall = nullptr;
    };
    const FrameWidgets& frameWidgets() const;
    mutable FrameWidgets widgets_;
};
