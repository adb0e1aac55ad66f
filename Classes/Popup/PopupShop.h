#pragma once
// One feed rank for sale, opened from the shop list: a higher rank multiplies what the feed
// adds to production and gives it a new name, description and picture. A rank is locked
// until enough units of the feed are owned; the second line then says how many. The buy
// button is live while the rank is unlocked, not owned and paid for by the coins (a rank
// may be bought over lower ones). Buying sets the rank, takes the price, closes and
// refreshes the shop list. "cancelbutton" closes and refreshes the shop list; the
// background closes only. Main thread only.
#include <string>

#include "Classes/Pigs/Coin.h"
#include "Classes/Popup/PopupPurchase.h"

class PopupShop : public PopupPurchase {
public:
    // Null when the layout "popupbasic" cannot be loaded (said in the log).
    static PopupShop* create() { return createPopup<PopupShop>(); }

    // Binds the popup to rank `rank` of feed `kind` and the shop list that opened it (may be
    // null), wires the buttons and refreshes once. A kind or rank out of range is logged
    // and feed 0 or rank 0 is shown.
    void Setting(int kind, int rank, Shop* shop);
    // Every frame: texts, price, picture and the buy button's state.
    void update(float dt) override;

    std::string getClassName() const override { return "PopupShop"; }
    int getKind() const { return kind_; }
    int getRank() const { return rank_; }

private:
    friend PopupBase;
    PopupShop() = default;
    void buy() override;

    int kind_ = 0;
    int rank_ = 0;
};
