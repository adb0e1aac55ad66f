/*
 * Sells one rank of one feed. Setting() puts kind and rank in range and hands over to
 * bindPurchase(); update() then compares the farm's units, rank and coins with the tables on every
 * frame to choose the texts and the button state. buy() repeats those tests on current values
 * before it changes anything.
 */
#include "Classes/Popup/PopupShop.h"

#include "Classes/Menu/Shop.h"
#include "Classes/Pigs/GameManager.h"
#include "Classes/Pigs/MasterTables.h"
#include "Classes/System/Common/Common.h"
#include "Classes/System/Data/LocalizeManager.h"
#include "engine/base/Log.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widget.h"

void PopupShop::Setting(int kind, int rank, Shop* shop) {
    if (kind < 0 || kind >= kEsaCount) {
        engine::log("PopupShop::Setting: no feed %d; the popup shows feed 0", kind);
        kind = 0;
    }
    // Both values index esaTable in update() without another check, so each is replaced on its
    // own: a bad rank still keeps a good kind.
    if (rank < 0 || rank >= kEsaRankCount) {
        engine::log("PopupShop::Setting: no feed rank %d; the popup shows rank 0", rank);
        rank = 0;
    }
    kind_ = kind;
    rank_ = rank;
    // Has to come last, because it refreshes the popup at once from kind_ and rank_.
    bindPurchase(shop);
}

void PopupShop::update(float) {
    GameManager* gm = manager();
    if (!gm) return;
    const int owned = gm->getEsaNum(kind_);
    const int current = Shop::saneRank(gm->getEsaRank(kind_), kEsaRankCount, "feed rank");
    const int64_t need = unlockRequirement(kind_, rank_);
    // Reaching the requirement is enough: with a need of 25, 24 units are locked and 25 are not.
    const bool locked = owned < need;
    const Coin price = Shop::feedRankPrice(kind_, rank_);
    const EsaRankRecord& record = esaTable[kind_].ranks[rank_];
    const std::string kindName = localized(esaTable[kind_].category);

    fitTitle(setText("itemname", localized(record.name)));
    setText("itemprice", sret(localized("%s"), numSeparate(price)));
    // Ranks are cumulative: a farm at rank 3 counts as owning ranks 0 to 3, so their price lines
    // are hidden and they cannot be bought again.
    const bool ownedRank = current >= rank_;
    show("itemprice", !ownedRank);
    show("itempricetext", !ownedRank);
    show("itempricetext2", !ownedRank);
    setText("popuptext00",
            sret(localized("%sのえさの牧場生産力が%lld倍\n"), kindName, static_cast<long long>(mpsTable[rank_])));
    applySeparatorRule();
    show("popuptext02", true);
    if (locked)
        setText("popuptext02",
                sret(localized(localized("%sの餌を%d個購入でアンロック")), kindName, static_cast<int>(need)));
    else
        setText("popuptext02", localized(record.description));
    if (auto* button = findAs<engine::ui::Widget>("buybutton")) {
        const bool live = !locked && gm->getCoin() >= price;
        setBuyState(button, !ownedRank, live && !ownedRank);
    }
    showPicture("itemsilhouette", sret(localized("ui_fooditem_%03d_%03d.png"), kind_, rank_));
}

void PopupShop::buy() {
    GameManager* gm = manager();
    if (!gm) return;
    // The tap is handled before the frame's refresh, so the rules are checked once more: a
    // rank owned, locked or not paid for is not handed over.
    if (Shop::saneRank(gm->getEsaRank(kind_), kEsaRankCount, "feed rank") >= rank_) return;
    if (gm->getEsaNum(kind_) < unlockRequirement(kind_, rank_)) return;
    const Coin price = Shop::feedRankPrice(kind_, rank_);
    // addCoin() reports whether the price was taken. The rank is raised only after that, so a
    // refused payment leaves both the rank and the popup as they were.
    if (!gm->addCoin(-price)) {
        engine::log("PopupShop: %s coins do not cover feed %d rank %d at %s; nothing is bought",
                    coinToString(gm->getCoin()).c_str(), kind_, rank_, coinToString(price).c_str());
        return;
    }
    gm->setEsaRank(kind_, rank_);
    closeAndRefreshShop();
}
