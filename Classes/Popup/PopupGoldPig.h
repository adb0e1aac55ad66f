#pragma once
// The golden pig's reward after its video: shows the amount and pays it when "next" is
// tapped. The farm is paused while it is up and resumes when the closed popup is destroyed.
// Main thread only.
#include <string>

#include "Classes/Pigs/Coin.h"
#include "Classes/Popup/PopupBase.h"

class PopupGoldPig : public PopupBase {
public:
    // Null when the layout "popupbonus" cannot be loaded (said in the log).
    static PopupGoldPig* create() { return createPopup<PopupGoldPig>(); }
    bool init() override;
    ~PopupGoldPig() override;

    // Shows `amount`, pays it on "next".
    void Setting(const Coin& amount);
    void update(float dt) override {}

    std::string getClassName() const override { return "PopupGoldPig"; }
    const Coin& getAmount() const { return amount_; }

    // Lets the game manager open it after the golden-pig video (with the pending bonus).
    static void registerFactory();

protected:
    // The video has been watched: the back key pays the reward as "next" would.
    void onBackKeyClose() override;

private:
    friend PopupBase;
    PopupGoldPig() = default;
    void pay();

    Coin amount_ = 0;
    bool paid_ = false;
};
