#pragma once
// The feed popup: sells one feed unit by unit, up to 300 units. It shows the feed at its
// rank (name, picture, description), the next unit's price, the units owned and what the
// next unit adds to production, and a buy button that is live while the coins cover the
// price. Buying the first unit closes it and opens the row's shutters; later units leave it
// open. Main thread only.
#include <string>

#include "Classes/Pigs/Coin.h"
#include "Classes/Popup/PopupBase.h"

class Esa;

class PopupEsa : public PopupBase {
public:
    // The most units of one feed a farm can own.
    static constexpr int kMaxUnits = 300;

    // Null when the layout "popupbasic" cannot be loaded (said in the log).
    static PopupEsa* create() { return createPopup<PopupEsa>(); }
    bool init() override;

    // Binds the popup to feed `kind` (0 to 10) and the row that opened it (may be null),
    // wires its buttons and refreshes once. A kind out of range is logged and sells feed 0.
    void Setting(int kind, Esa* row);
    // Every frame: texts, the buy button's state and the picture, from the manager's state.
    void update(float dt) override;

    std::string getClassName() const override { return "PopupEsa"; }
    int getKind() const { return kind_; }

    // The price of unit n + 1 of feed `kind` (n units owned).
    static Coin unitPrice(int kind, int owned);
    // What the next unit adds to production with n units owned at `rank`.
    static Coin unitGain(int kind, int owned, int rank);

private:
    friend class PopupBase;
    PopupEsa() = default;
    void buy();

    int kind_ = 0;
    Esa* row_ = nullptr;  // not owned; the row outlives the popup
};
