#pragma once
// What the farm earned while the player was away: the guide tells the amount, and tapping
// the stamp pays it and marks now as the last time away was credited. Main thread only.
#include <string>

#include "Classes/Pigs/Coin.h"
#include "Classes/Popup/PopupBase.h"

class PopupBonus : public PopupBase {
public:
    // Null when the layout "popupbackground" cannot be loaded (said in the log).
    static PopupBonus* create() { return createPopup<PopupBonus>(); }
    bool init() override;

    // Shows `amount` and binds the stamp that pays it.
    void Setting(const Coin& amount);
    // Every frame: the guide's line with the amount.
    void update(float dt) override;

    std::string getClassName() const override { return "PopupBonus"; }
    const Coin& getAmount() const { return amount_; }

    // Lets the game manager offer the earnings on a return from the background.
    static void registerFactory();

private:
    friend PopupBase;
    PopupBonus() = default;

    Coin amount_ = 0;
    bool paid_ = false;
};
