/*
 * Shows one pig kind of the album. Setting() fixes the kind, wires the buttons and chooses the
 * picture and its tint once; update() then rewrites the texts from the master tables on every
 * frame. Both ask the game manager whether the kind is discovered, and without a manager it counts
 * as undiscovered. kind_ indexes the tables in update() and share(), so Setting() brings it into
 * range before storing it.
 */
#include "Classes/Popup/PopupPig.h"
#include "Classes/System/Data/LocalizeManager.h"

#include "Classes/Pigs/GameManager.h"
#include "Classes/Pigs/MasterTables.h"
#include "Classes/System/Advertising/ShareUtils.h"
#include "Classes/System/Common/Common.h"
#include "Classes/System/Data/GameData.h"
#include "engine/base/Log.h"
#include "engine/scene/Node.h"
#include "engine/ui/Text.h"

namespace {

constexpr const char* kLayout = "popupbasic";
constexpr const char* kUnknown = "?";

}  // namespace

bool PopupPig::init() { return initWithLayout(kLayout, true); }

void PopupPig::Setting(int kind) {
    // The tables are indexed without a further check, so a bad kind is replaced here: 50 or -1
    // both become 0.
    if (kind < 0 || kind >= kPigKindCount) {
        engine::log("PopupPig: no pig kind %d; kind 0 is shown", kind);
        kind = 0;
    }
    kind_ = kind;
    // 1. Closing, and the widgets this popup does not use.
    bindBackground("PageView_popupbasic");
    bindClose("cancelbutton");
    for (const char* hidden : {"itemcount", "popuptext01", "buybutton"}) show(hidden, false);
    wrapText("popuptext00");
    wrapText("popuptext02");
    // 2. The share buttons.
    onTap("twitterbutton", [this] { share(kTwitter); });
    onTap("facebookbutton", [this] { share(kFacebook); });
    // 3. The picture: the kind's own colours once discovered, a silhouette before.
    const bool discovered = manager() && manager()->isPigHistory(kind_);
    // The number is padded to three digits, so kind 7 asks for "pigicon_007.png". The same picture
    // serves both states; only the tint below differs.
    showPicture("itemsilhouette", sret(localized("pigicon_%03d.png"), kind_));
    if (engine::Node* picture = findNode("itemsilhouette"))
        picture->setColor(discovered ? engine::Color3B(255, 255, 255) : engine::Color3B(0, 0, 0));
    show("twitterbutton", discovered);
    show("facebookbutton", discovered);
    // Fills the texts at once instead of leaving the layout's own until the next frame; kind_ has
    // to be set by then.
    update(0.0f);
}

void PopupPig::update(float) {
    for (const char* hidden : {"itemprice", "itempricetext", "itempricetext2"}) show(hidden, false);
    if (manager() && manager()->isPigHistory(kind_)) {
        fitTitle(setText("itemname", localized(pigsTable[kind_].name)));
        setText("popuptext00", sret(localized("%s円分の出荷価格のブタ"), numSeparate(Coin(moneyKindTable[kind_]))));
        applySeparatorRule();
        setText("popuptext02", sret(localized("%s"), "") + localized(pigsTable[kind_].description));
    } else {
        setText("itemname", kUnknown);
        setText("popuptext00", kUnknown);
        setText("popuptext02", kUnknown);
        show("blueline01", false);
    }
}

// Reached only through the two buttons, which Setting() hides for an undiscovered kind, so the
// name is not given away early.
void PopupPig::share(int type) const {
    const std::string name = localized(pigsTable[kind_].name);
    const std::string text = sret(localized("%sを発見!\n超可愛い豚をもっと出荷しよう！"), name);
    const std::string image = sret(localized("pigsnsicon_%03d.png"), kind_);
    ShareUtils::share(type, text, GameData::getInstance()->getSnsurl(), image, kShareNoBonus);
}
