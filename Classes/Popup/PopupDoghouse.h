#pragma once
// One dog-house rank for sale: a higher rank lets more guard dogs be called (2 × rank + 2).
// Main thread only.
#include <string>

#include "Classes/Popup/PopupHouse.h"

class PopupDoghouse : public PopupHouse {
public:
    // Null when the layout "popupbasic" cannot be loaded (said in the log).
    static PopupDoghouse* create() { return createPopup<PopupDoghouse>(); }
    std::string getClassName() const override { return "PopupDoghouse"; }

private:
    friend PopupBase;
    PopupDoghouse() = default;

    int rankCount() const override;
    int currentRank() const override;
    void setCurrentRank(int rank) const override;
    Coin price(int rank) const override;
    const char* rankName(int rank) const override;
    const char* rankDescription(int rank) const override;
    std::string effectLine(int rank) const override;
    const char* picturePattern() const override { return "ui_doghouse_%03d.png"; }
};
