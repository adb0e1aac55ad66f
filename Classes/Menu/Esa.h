#pragma once
// One row of the feed tab: how many units of a feed the player owns, its name at its rank,
// what it adds to production and a pile of feed pictures that grows with the count. A feed
// never bought hides behind two shutters with its first price and a first-buy button. The
// order and first-buy buttons open the feed popup, which does the buying; the row itself
// never changes game state. Main thread only.
#include <string>

#include "Classes/Pigs/Coin.h"
#include "engine/scene/Node.h"
#include "engine/scene/NodeSearch.h"

namespace engine::ui {
class Text;
class Widget;
}  // namespace engine::ui

class Esa : public engine::Node {
public:
    // Null when the layout "foodmarket" cannot be loaded (said in the log).
    static Esa* create();
    bool init() override;

    // Binds the row to feed `index` (0 to 10); called once, right after creation. An index
    // out of range is logged and binds feed 0.
    void Setting(int index);
    // Rebuilds the pile of feed pictures from the count and the rank.
    void itemUpdate();
    // Slides the shutters open; acts only when exactly one unit is owned (the first purchase).
    void startAnime();
    // Every frame: the texts, the first-buy button's state and the pile.
    void update(float dt) override;

    int getIndex() const { return index_; }

    // What `count` units of feed `index` at `rank` add to production (before the reset bonus).
    static Coin production(int index, int count, int rank);
    // The price of the first unit of feed `index`.
    static Coin firstPrice(int index);
    // Where the pile's pictures go: one entry per picture in the order they are added.
    struct PilePiece {
        float x, y, scale;
    };
    static std::vector<PilePiece> pileLayout(int count);

private:
    Esa() = default;
    engine::Node* find(const std::string& name) const;
    // The menu's face picture in the tab header (the row's fourth ancestor's "ui_tabpig").
    void setFace(bool pressed);
    void onButton(engine::ui::Widget* button, int type, bool firstBuy);
    void openPopup();

    int index_ = 0;
    bool priceFitted_ = false;
    bool moneyFitted_ = false;
    // The pile shown now, so it is rebuilt only when the count or the rank changes.
    int pileCount_ = -1;
    int pileRank_ = -1;
    // The count and rank the row's texts show, so they are formatted again only on a change.
    int shownCount_ = -1;
    int shownRank_ = -1;
    // The row's widgets are searched by name every frame.
    mutable engine::NodeFinder finder_;
    // The row's layout node, looked up again when the row's tree stamp changes (stamps start
    // at 1, so 0 is no stamp).
    mutable engine::Node* market_ = nullptr;
    mutable unsigned long long marketStamp_ = 0;
    // The widgets every frame touches, found again when the row's tree stamp changes.
    struct FrameWidgets {
        unsigned long long stamp = 0;
        engine::ui::Text* money = nullptr;
        engine::ui::Widget* firstBuy = nullptr;
        engine::ui::Text* firstPrice = nullptr;
        engine::Node* item = nullptr;
    };
    const FrameWidgets& frameWidgets() const;
    mutable FrameWidgets widgets_;
    // The first price as last compared with the coins, and the unrounded amount it came from.
    double comparedPriceAmount_ = -1.0;
    Coin comparedPrice_;
};
