#pragma once
// Asks the player to confirm a farm reset: everything but the mated kinds and the album
// starts over, for a lasting production bonus that grows with each reset. "はい" resets the
// farm (the main scene is replaced) and closes the popup; "いいえ", "閉じる" and a tap on the
// background only close it. It sells nothing. Main thread only.
#include <string>

#include "Classes/Popup/PopupBase.h"

class PopupReset : public PopupBase {
public:
    // Null when the layout "popupbasic" cannot be loaded (said in the log).
    static PopupReset* create() { return createPopup<PopupReset>(); }
    bool init() override;

    // Binds the buttons, hides what a reset does not use, then one refresh.
    void Setting();
    // Every frame: the title and the two lines, with the bonus the next reset brings.
    void update(float dt) override;

    std::string getClassName() const override { return "PopupReset"; }

    // The production bonus after the next reset, when `around` resets are done: 1.5 per
    // reset, in single precision ("1.5" before the first reset).
    static float nextBonus(int around);

private:
    friend PopupBase;
    PopupReset() = default;
};
