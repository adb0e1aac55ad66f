#include "Classes/Popup/PopupEsa.h"

#include <cmath>

#include "Classes/Menu/Esa.h"
#include "Classes/Pigs/GameManager.h"
#include "Classes/Pigs/MasterTables.h"
#include "Classes/Popup/PopupTutorial.h"
#include "Classes/System/Common/Common.h"
#include "Classes/System/Data/GameData.h"
#include "Classes/System/Data/LocalizeManager.h"
#include "engine/base/Log.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widget.h"

namespace {

constexpr const char* kLayout = "popupbasic";
// Price growth per unit owned and production growth per unit, as single-precision constants.
constexpr float kPriceGrowth = 1.1f;
constexpr float kUnitGrowth = 1.03f;
// The tutorial's step that waits for the first purchase, and the hint that follows it.
constexpr int kTutorialWaitsForPurchase = 1;
constexpr int kBoughtHint = 10;

Coin coinFromCeil(double value) {
    if (!std::isfinite(value) || value < 0) return Coin(0);
    return Coin(std::ceil(value));
}

}  // namespace

bool PopupEsa::init() { return initWithLayout(kLayout, true); }

Coin PopupEsa::unitPrice(int kind, int owned) {
    if (kind < 0 || kind >= kEsaCount) return Coin(0);
    double growth = std::pow(static_cast<double>(kPriceGrowth), owned);
    if (!(growth > 1.0)) growth = 1.0;
    const double base = GameData::getInstance()->getPrice() * static_cast<double>(esaTable[kind].ranks[0].price);
    return coinFromCeil(base * growth);
}

Coin PopupEsa::unitGain(int kind, int owned, int rank) {
    if (kind < 0 || kind >= kEsaCount) return Coin(0);
    if (rank < 0 || rank >= kEsaRankCount) rank = 0;
    double growth = std::pow(static_cast<double>(kUnitGrowth), owned + 1);
    if (!(growth > 1.0)) growth = 1.0;
    const int64_t product = esaTable[kind].mps * mpsTable[rank];
    return coinFromCeil(growth * static_cast<double>(product));
}

void PopupEsa::Setting(int kind, Esa* row) {
    if (kind < 0 || kind >= kEsaCount) {
        engine::log("PopupEsa::Setting: no feed %d; the popup sells feed 0", kind);
        kind = 0;
    }
    kind_ = kind;
    row_ = row;
    bindBackground("PageView_popupbasic");
    bindClose("cancelbutton", [this] {
        if (row_) row_->itemUpdate();
    });
    onTap(
            "buybutton", [this] { buy(); }, false);
    show("chirashibutton", false);
    wrapText("popuptext00");
    wrapText("popuptext02");
    update(0.0f);
}

void PopupEsa::buy() {
    GameManager* gm = manager();
    if (!gm) return;
    const int owned = gm->getEsaNum(kind_);
    if (owned >= kMaxUnits) return;
    // The button is live only while the coins cover the price, but the coins may have fallen
    // since the last refresh (a touch is handled before the frame's refresh): a unit is only
    // handed over once it is paid.
    const Coin price = unitPrice(kind_, owned);
    if (!gm->addCoin(-price)) {
        engine::log("PopupEsa: %s coins do not cover feed %d at %s; nothing is bought",
                    coinToString(gm->getCoin()).c_str(), kind_, coinToString(price).c_str());
        return;
    }
    gm->setEsaNum(kind_, owned + 1);
    // Only the purchase the tutorial waits for moves it on: a second unit bought before the
    // frame's refresh would skip the step that shows the completion alert, and the tutorial
    // would never end.
    if (gm->getTutorial() == 1 && gm->getSubTutorial() == kTutorialWaitsForPurchase) {
        if (PopupTutorial* hint = PopupTutorial::create()) {
            hint->Setting(kBoughtHint);
            hint->setName("tutorial_popup10");
            gm->setPopup(hint, false);
        }
        gm->addSubTutorial();
    }
    if (gm->getEsaNum(kind_) == 1) {
        if (row_) {
            row_->itemUpdate();
            row_->startAnime();
        }
        close();
    }
}

void PopupEsa::update(float) {
    GameManager* gm = manager();
    if (!gm) return;
    const int owned = gm->getEsaNum(kind_);
    int rank = gm->getEsaRank(kind_);
    if (rank < 0 || rank >= kEsaRankCount) rank = 0;
    const Coin price = unitPrice(kind_, owned);
    const EsaRankRecord& record = esaTable[kind_].ranks[rank];

    fitTitle(setText("itemname", localized(record.name)));
    setText("itemprice", sret(localized("%s"), numSeparate(price)));
    setText("itemcount", sret(localized("%d"), owned));
    setText("popuptext00", sret(localized("牧場の生産力が%s円分上がる"), numSeparate(unitGain(kind_, owned, rank))));
    show("popuptext00", owned != kMaxUnits);
    applySeparatorRule();
    setText("popuptext02", localized(record.description));

    if (auto* button = findAs<engine::ui::Widget>("buybutton")) {
        const bool affordable = gm->getCoin() >= price;
        setBuyState(button, owned < kMaxUnits, affordable && owned < kMaxUnits);
        if (affordable && owned < kMaxUnits && gm->getTutorial() == 1) gm->drawHand(button);
    }
    setPicture(findNode("itemsilhouette"), sret(localized("ui_fooditem_%03d_%03d.png"), kind_, rank));
}
