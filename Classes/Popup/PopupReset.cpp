#include "Classes/Popup/PopupReset.h"

#include "Classes/Pigs/GameManager.h"
#include "Classes/System/Common/Common.h"
#include "Classes/System/Data/LocalizeManager.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widget.h"

namespace {

constexpr const char* kLayout = "popupbasic";
constexpr float kBonusPerReset = 1.5f;
constexpr float kBonusLineWidth = 530.0f;
constexpr const char* kTitle = "牧場のリセット";
constexpr const char* kWarning = "交配、ズコロ以外が最初からになります。本当にリセットしますか？";
constexpr const char* kBonusPattern = "やりなおすと、 牧場生産力に%.1f倍のボーナスが付いた状態になります。";

}  // namespace

bool PopupReset::init() { return initWithLayout(kLayout, false); }

float PopupReset::nextBonus(int around) { return static_cast<float>(around + 1) * kBonusPerReset; }

void PopupReset::Setting() {
    bindBackground("PageView_popupbasic");
    bindClose("nobutton");
    bindClose("cancelbutton");
    onTap("yesbutton", [this] {
        // The reset replaces the main scene; the popup is closed after it, through the new
        // farm, which keeps the popup alive until its next frame step.
        if (GameManager* gm = manager()) gm->resetAround();
        close();
    });
    for (const char* name : {"nobutton", "yesbutton"}) {
        show(name, true);
        if (auto* button = findAs<engine::ui::Widget>(name)) button->setTouchEnabled(true);
    }
    for (const char* name : {"itemcount", "popuptext01", "itempricetext", "itempricetext2", "buybutton"})
        show(name, false);
    // "閉じる" sits where "いいえ" is and says the same: two titles on top of each other
    // would read as neither.
    show("cancelbutton", false);
    wrapText("popuptext00");
    wrapText("popuptext02");
    // The bonus line takes the dialog's whole inner width: in the layout's narrower box the
    // Japanese line wraps its last character, the full stop, onto a line of its own.
    if (auto* bonus = findAs<engine::ui::Text>("popuptext02"))
        bonus->setContentSize(engine::Size(kBonusLineWidth, bonus->getContentSize().height));
    update(0.0f);
}

void PopupReset::update(float) {
    GameManager* gm = manager();
    const int around = gm ? gm->getAround() : 0;
    setText("itemname", localized(kTitle));
    show("itemprice", false);
    setText("popuptext00", sret(localized("%s"), localized(kWarning)));
    setText("popuptext02", sret(localized(kBonusPattern), static_cast<double>(nextBonus(around))));
}
