/*
 * Sells one rank of a house and leaves the facts about that house to virtual methods. Setting
 * fixes rank_, update redraws from it and the manager's coins, and buy checks ownership and
 * payment again before it changes the rank.
 */
#include "Classes/Popup/PopupHouse.h"

#include "Classes/Pigs/GameManager.h"
#include "Classes/System/Common/Common.h"
#include "Classes/System/Data/LocalizeManager.h"
#include "engine/base/Log.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widget.h"

void PopupHouse::Setting(int rank, Shop* shop) {
    if (rank < 0 || rank >= rankCount()) {
        engine::log("%s::Setting: no rank %d; the popup shows rank 0", getClassName().c_str(), rank);
        rank = 0;
    }
    // Set before bindPurchase, whose first refresh already reads it. The range check above is what
    // lets derived classes index their tables directly.
    rank_ = rank;
    bindPurchase(shop);
}

void PopupHouse::update(float) {
    GameManager* gm = manager();
    if (!gm) return;
    const Coin cost = price(rank_);
    fitTitle(setText("itemname", localized(rankName(rank_))));
    setText("itemprice", sret(localized("%s"), numSeparate(cost)));
    setText("popuptext00", effectLine(rank_));
    applySeparatorRule();
    show("popuptext02", true);
    setText("popuptext02", localized(rankDescription(rank_)));
    // Ranks include those below them: at current rank 2, ranks 0 to 2 count as owned, and rank 4
    // can be bought at once for its own price alone.
    const bool owned = currentRank() >= rank_;
    setBuyState(findAs<engine::ui::Widget>("buybutton"), !owned, !owned && gm->getCoin() >= cost);
    showPicture("itemsilhouette", sret(localized(picturePattern()), rank_));
}

void PopupHouse::buy() {
    GameManager* gm = manager();
    if (!gm || currentRank() >= rank_) return;
    // The button is live only while the coins cover the price, but a tap is handled before
    // the frame's refresh: a rank is only handed over once it is paid.
    const Coin cost = price(rank_);
    if (!gm->addCoin(-cost)) {
        engine::log("%s: %s coins do not cover rank %d at %s; nothing is bought", getClassName().c_str(),
                    coinToString(gm->getCoin()).c_str(), rank_, coinToString(cost).c_str());
        return;
    }
    // The rank changes before the shop list is refreshed, so the list is redrawn with the new one.
    setCurrentRank(rank_);
    closeAndRefreshShop();
    afterPurchase();
}
