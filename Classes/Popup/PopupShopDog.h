#pragma once
// The bone shop, opened over the dog popup: a bone calls one more dog, bought with coins
// while the dog house has room, or once by watching a video. Main thread only.
#include <string>

#include "Classes/Popup/PopupBase.h"

class PopupShopDog : public PopupBase {
public:
    // Null when the layout "popupbasic" cannot be loaded (said in the log).
    static PopupShopDog* create() { return createPopup<PopupShopDog>(); }
    bool init() override;

    // Binds the buttons and refreshes once.
    void Setting();
    // Every frame: the price and the states of the buy and video buttons.
    void update(float dt) override;

    std::string getClassName() const override { return "PopupShopDog"; }

private:
    friend PopupBase;
    PopupShopDog() = default;
    void buy();
    void watchVideo();
};
