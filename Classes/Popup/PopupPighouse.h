#pragma once
// One pig-house rank for sale: a higher rank makes every tap on the pig house release pigs
// worth more. After a purchase the farm redraws the pig house at its new rank. Main thread
// only.
#include <string>

#include "Classes/Popup/PopupHouse.h"

class PopupPighouse : public PopupHouse {
public:
    // Null when the layout "popupbasic" cannot be loaded (said in the log).
    static PopupPighouse* create() { return createPopup<PopupPighouse>(); }
    std::string getClassName() const override { return "PopupPighouse"; }

private:
    friend PopupBase;
    PopupPighouse() = default;

    int rankCount() const override;
    int currentRank() const override;
    void setCurrentRank(int rank) const override;
    Coin price(int rank) const override;
    const char* rankName(int rank) const override;
    const char* rankDescription(int rank) const override;
    std::string effectLine(int rank) const override;
    const char* picturePattern() const override { return "ui_pighouse_%03d.png"; }
    void afterPurchase() const override;
};
