#pragma once
// The shop screen of the tab window: a vertical list with a section for the pig house, one
// for the dog house and one for each of the eleven feeds. Each section shows its ranks as
// picture buttons, each marked owned (green frame), next (gold frame; a lock and the units
// still needed while a feed rank is locked, else its price) or closed (covered). The next
// rank's button pulses while the coins pay for it. Pressing a rank opens its purchase popup
// (PopupPighouse, PopupDoghouse, PopupShop), which does the buying; the shop itself never
// changes game state. The menu refreshes it every frame while it is the current screen; a
// refresh only touches widgets whose look has changed. Main thread only.
#include <functional>
#include <string>
#include <vector>

#include "Classes/Pigs/Coin.h"

namespace engine {
class Node;
namespace ui {
class Button;
class ListView;
class Text;
}  // namespace ui
}  // namespace engine

class Shop {
public:
    // List items in order: the two houses, then feeds 0 to 10, then the spacer.
    static constexpr int kPigHouseItem = 0;
    static constexpr int kDogHouseItem = 1;
    static constexpr int kFirstFeedItem = 2;
    static constexpr int kSectionCount = 13;
    // Rank buttons of the house layout and of the feed layout.
    static constexpr int kHouseSlots = 6;
    static constexpr int kFeedSlots = 4;

    // How a rank is shown.
    enum class RankLook { OWNED, NEXT, LOCKED, CLOSED };

    Shop() = default;
    Shop(const Shop&) = delete;
    Shop& operator=(const Shop&) = delete;

    // Builds the list "scroll_1" under the tab header `tab` and runs one refresh. False
    // (logged) when the header has no such list; the shop then stays empty.
    bool Setting(engine::Node* tab);
    // The refresh: titles, frames, locks, covers, prices and pulses from the farm's state.
    void itemUpdate();

    engine::ui::ListView* getList() const { return list_; }
    // The layout of list item `item` (0 pig house, 1 dog house, 2 + feed), or null.
    engine::Node* getSection(int item) const;

    // Whether a next rank's button pulses with `coins` against its `price`: only while the
    // coins are more than the price.
    static bool pulses(const Coin& coins, const Coin& price) { return coins > price; }
    // The price of rank `rank` of feed `feed`: the settings' price factor times the table's
    // price, in double precision, truncated; 0 for a feed or rank that does not exist.
    static Coin feedRankPrice(int feed, int rank);
    static Coin pigHousePrice(int rank);
    // A price short enough for the line under a rank: its two highest groups of four digits
    // with their units, without leading zeros (1500000000 -> "15億", 123456789 -> "1億2345万").
    // The popup shows the price in full.
    static std::string shortPrice(const Coin& price);
    static Coin dogHousePrice(int rank);
    // A stored rank brought into [0, count - 1]; a value outside is logged once per value
    // and `what`, so a refresh every frame does not repeat it.
    static int saneRank(int rank, int count, const char* what);

private:
    // The widgets of one rank button, looked up once, and what they show now.
    struct Slot {
        engine::ui::Button* button = nullptr;
        engine::Node* frame = nullptr;     // "purchased%02d"
        engine::Node* lock = nullptr;      // "shoplock%02d"
        engine::Node* cover = nullptr;     // "closeditem%02d"
        engine::ui::Text* info = nullptr;  // "shopinfo%02d": price or units still needed
        bool looked = false;
        RankLook look = RankLook::CLOSED;
        int pulse = -1;  // -1 not set yet, 0 stopped, 1 pulsing
        std::string infoText;
    };
    struct Section {
        engine::Node* root = nullptr;
        engine::ui::Text* title = nullptr;
        std::string titleText;
        std::vector<Slot> slots;
        // What the slots show now: the rank, and for a locked feed rank the units owned.
        int shownRank = -1;
        int shownCount = -1;
        // The feed price factor the cached prices were made with.
        double priceFactor = -1.0;
        std::vector<Coin> prices;
    };

    Section* addSection(const char* layout, const char* name, int slots);
    void bindButton(Slot& slot, std::function<void()> open);
    void updateHouse(Section& section, int rank, bool dogHouse);
    void updateFeed(Section& section, int feed);
    void setTitle(Section& section, const std::string& text);
    void prepareHouse(Section& section, bool dogHouse);
    // Shows slot `slot` with look `look` and its line of text (empty: none).
    void showSlot(Slot& slot, RankLook look, const std::string& info);
    void setPulse(Slot& slot, bool pulse);

    engine::ui::ListView* list_ = nullptr;
    std::vector<Section> sections_;
};
