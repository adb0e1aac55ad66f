#pragma once
// The golden pig (kind 49) was tapped: a short video pays 800 seconds of production (the
// settings' gold factor), computed when the popup is made and kept as the manager's
// pending video bonus; the reward popup after the video pays it. Declining loses it.
#include <string>

#include "Classes/Pigs/Coin.h"
#include "Classes/Popup/PopupVideoOffer.h"

class PopupGold : public PopupVideoOffer {
public:
    // Null when the layout "popupbasic" cannot be loaded (said in the log).
    static PopupGold* create() { return createPopup<PopupGold>(); }
    bool init() override;

    std::string getClassName() const override { return "PopupGold"; }
    // (production per second × trunc(factor × 1000)) ÷ 1000, truncated.
    static Coin goldReward(const Coin& mps, double factor);

    static void registerFactory();

protected:
    void showPrice() override;

private:
    friend PopupBase;
    PopupGold();
};
