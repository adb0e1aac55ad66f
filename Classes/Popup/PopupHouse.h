#pragma once
// What the pig-house and dog-house popups share: one rank of a house for sale, opened from
// the shop list. It shows the rank's name, picture, price, what the rank does and its
// description; the buy button is there while the rank is not owned and live while the
// coins pay for it (any rank above the current one may be bought, skipping ranks). Buying
// sets the rank, takes the price, closes and refreshes the shop list. "cancelbutton"
// closes and refreshes the shop list; the background closes only. Main thread only.
#include <string>

#include "Classes/Pigs/Coin.h"
#include "Classes/Popup/PopupPurchase.h"

class PopupHouse : public PopupPurchase {
public:
    // Binds the popup to rank `rank` of the house and to the shop list that opened it (may
    // be null), wires the buttons and refreshes once. A rank the house does not have is
    // logged and rank 0 is shown.
    void Setting(int rank, Shop* shop);
    // Every frame: texts, picture and the buy button's state.
    void update(float dt) override;

    int getRank() const { return rank_; }

protected:
    PopupHouse() = default;

    // The house's side of the rules.
    virtual int rankCount() const = 0;
    virtual int currentRank() const = 0;
    virtual void setCurrentRank(int rank) const = 0;
    virtual Coin price(int rank) const = 0;
    virtual const char* rankName(int rank) const = 0;
    virtual const char* rankDescription(int rank) const = 0;
    // The main line: what the rank does.
    virtual std::string effectLine(int rank) const = 0;
    virtual const char* picturePattern() const = 0;
    // Runs after a purchase, once the shop list is refreshed.
    virtual void afterPurchase() const {}

private:
    void buy() override;

    int rank_ = 0;
};
