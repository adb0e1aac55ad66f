#pragma once
// What an enemy is: its name, the share of the funds its visit costs in pigs, its
// description and picture. Opened from the dog popup's enemy history. Main thread only.
#include <string>

#include "Classes/Popup/PopupBase.h"

class PopupEnemy : public PopupBase {
public:
    // Null when the layout "popupbasic" cannot be loaded (said in the log).
    static PopupEnemy* create() { return createPopup<PopupEnemy>(); }
    bool init() override;

    // Shows enemy `kind` (0 to 3; out of range is logged and shows kind 0).
    void Setting(int kind);
    void update(float dt) override;

    std::string getClassName() const override { return "PopupEnemy"; }
    int getKind() const { return kind_; }

private:
    friend PopupBase;
    PopupEnemy() = default;

    int kind_ = 0;
};
