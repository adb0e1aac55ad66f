#pragma once
// The collection screen of the tab window: the album of the 48 collectable pig kinds, ten
// rows of five, with the share discovered so far. A discovered kind shows its icon in
// colour, the others a black silhouette; pressing any kind opens PopupPig for it. The album
// only reads the discovery record. The menu holds this object and refreshes it every frame
// while the collection is current. Main thread only.
#include <cstdint>
#include <string>

namespace engine {
class Node;
}

class Zukolo {
public:
    static constexpr int kScreen = 3;  // the tab window's list "scroll_3"
    static constexpr int kRows = 10;
    static constexpr int kSlots = 5;

    // Builds the album in `tab`'s "scroll_3" and refreshes it once. A missing list or layout
    // is logged and leaves the screen (or the rows from there on) empty.
    void Setting(engine::Node* tab);
    // Every frame while the screen is current.
    void update();

    // The whole number shown as the percentage for `found` of the 48 kinds (single precision,
    // as the album always computed it).
    static int percent(int found);
    // The header and the row `row` (0 to 9) as built; null before set-up or when missing.
    engine::Node* header() const { return header_; }
    engine::Node* row(int row) const;
    // The slot button of `kind` (0 to 47); null when missing.
    engine::Node* slot(int kind) const;

private:
    void openPopup(int kind) const;

    engine::Node* tab_ = nullptr;  // the menu's tab header; it outlives this screen
    engine::Node* header_ = nullptr;
    engine::Node* rows_[kRows] = {};
    // The discovery record shown now (bit k: kind k), so the grid is redrawn on a change only.
    uint64_t shown_ = 0;
    bool drawn_ = false;
};
