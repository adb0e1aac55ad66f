#pragma once
// What the house and feed purchase popups share: the "popupbasic" layout with one thing for
// sale, opened from the shop list. "cancelbutton" closes and refreshes the shop list, the
// background closes only, "buybutton" buys. Main thread only.
#include "Classes/Popup/PopupBase.h"

class Shop;

class PopupPurchase : public PopupBase {
public:
    bool init() override;

protected:
    PopupPurchase() = default;

    // Binds the shop list that opened the popup (may be null), hides the layout's count and
    // second line, wires the buttons and refreshes once.
    void bindPurchase(Shop* shop);
    // After a purchase: closes and refreshes the shop list.
    void closeAndRefreshShop();
    virtual void buy() = 0;

private:
    Shop* shop_ = nullptr;  // not owned; the shop list outlives the popup
};
