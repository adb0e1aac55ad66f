/*
 * Sells bones, each of which adds one dog. Setting() writes the fixed texts and wires the buttons;
 * update() derives the price and both button states from the dog count, the dog-house rank and the
 * coins. buy() pays with coins and leaves the popup open, while watchVideo() hands over to the ad
 * bridge and closes it.
 */
#include "Classes/Popup/PopupShopDog.h"

#include "Classes/Pigs/GameManager.h"
#include "Classes/Pigs/MasterTables.h"
#include "Classes/Popup/PopupDog.h"
#include "Classes/System/Advertising/AdUtils.h"
#include "Classes/System/Common/Common.h"
#include "Classes/System/Data/LocalizeManager.h"
#include "engine/ui/Widget.h"

namespace {

constexpr const char* kLayout = "popupbasic";
constexpr const char* kVideoButton = "moviebutton_2";
constexpr int kMovieBone = 5;
// The bone shop sells while fewer dogs than this are on guard.
constexpr int64_t kMaxDogsForSale = kBonePriceCount - 1;

}  // namespace

bool PopupShopDog::init() { return initWithLayout(kLayout, true); }

void PopupShopDog::Setting() {
    bindBackground("PageView_popupbasic");
    show("popuptext02", true);
    wrapText("popuptext00");
    wrapText("popuptext02");
    setText("popuptext02", "※１個のみ動画視聴で入手可能");
    show("itemcount", false);
    show("popuptext01", false);
    bindClose("cancelbutton");
    onTap("buybutton", [this] { buy(); });
    if (auto* video = onTap(kVideoButton, [this] { watchVideo(); })) {
        video->setTag(0);
        video->setVisible(true);
    }
    update(0.0f);
}

void PopupShopDog::update(float) {
    GameManager* gm = manager();
    // Without a manager there is no count or price to show, so the widgets stay as they are.
    if (!gm) return;
    setText("itemname", "骨");
    const int64_t dogs = gm->getDogCount();
    const int cap = maxDogsForRank(gm->getDogHouseRank());
    auto* buyButton = findAs<engine::ui::Widget>("buybutton");
    auto* video = findAs<engine::ui::Widget>(kVideoButton);
    // Two limits apply: this one ends the sale altogether and hides the price, while the dog
    // house's cap further down only disables the buttons. A count equal to kMaxDogsForSale is
    // still on sale.
    if (dogs > kMaxDogsForSale) {
        show("itemprice", false);
        setBuyState(buyButton, false, false);
        setBuyState(video, false, false);
    } else {
        const Coin price(PopupDog::bonePriceFor(dogs));
        show("itemprice", true);
        setText("itemprice", sret(localized("%s"), numSeparate(price)));
        // The cap holds whatever the coins: with a cap of 3, the third dog makes both buttons dead
        // until the dog house has a higher cap.
        setBuyState(buyButton, true, gm->getCoin() >= price && dogs < cap);
        setBuyState(video, true, !gm->getMovieBone() && dogs < cap);
        blinkVideoButton(kVideoButton);
    }
    showPicture("itemsilhouette", "bone_003.png");
    setText("popuptext00", "待機してる間、番犬が外敵を追い払ってくれる");
    applySeparatorRule();
}

void PopupShopDog::buy() {
    GameManager* gm = manager();
    if (!gm) return;
    const int64_t dogs = gm->getDogCount();
    // A tap can arrive before update() has disabled the button, so both limits are tested again on
    // the current count.
    if (dogs >= maxDogsForRank(gm->getDogHouseRank()) || dogs > kMaxDogsForSale) return;
    const Coin price(PopupDog::bonePriceFor(dogs));
    // A tap that lands in the frame the balance fell below the price buys nothing.
    if (gm->getCoin() < price) return;
    gm->addCoin(-price);
    // The price depends on the dog count, so it is worked out and taken before the count goes up;
    // the refresh below then shows the next bone's price.
    gm->addDogCount();
    update(0.0f);
}

void PopupShopDog::watchVideo() {
    GameManager* gm = manager();
    if (!gm) return;
    // The request is registered before the video starts, so that its result can be matched to the
    // bone.
    gm->movieRequest(kMovieBone);
    AdUtils::showMovie();
    gm->stop();
    close();
}
