/*
 * Holds the wiring that the shop's purchase popups have in common. A derived popup stores what it
 * sells, then calls bindPurchase(), whose closing update() already runs the derived class's
 * refresh.
 */
#include "Classes/Popup/PopupPurchase.h"

#include "Classes/Menu/Shop.h"

namespace {

constexpr const char* kLayout = "popupbasic";

}  // namespace

bool PopupPurchase::init() { return initWithLayout(kLayout, true); }

void PopupPurchase::bindPurchase(Shop* shop) {
    shop_ = shop;
    show("itemcount", false);
    show("popuptext01", false);
    bindBackground("PageView_popupbasic");
    bindClose("cancelbutton", [this] {
        if (shop_) shop_->itemUpdate();
    });
    onTap(
            "buybutton", [this] { buy(); }, false);
    wrapText("popuptext00");
    wrapText("popuptext02");
    update(0.0f);
}

void PopupPurchase::closeAndRefreshShop() {
    close();
    // shop_ is read after close(), so the popup object has to outlive that call.
    if (shop_) shop_->itemUpdate();
}
