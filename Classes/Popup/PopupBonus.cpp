/*
 * Shows the coins earned while the player was away and pays them when the stamp is tapped. The
 * factory registered in GameParts creates the popup and hands it the amount, which the tap handler
 * and the per-frame text both read from the same field.
 */
#include "Classes/Popup/PopupBonus.h"

#include "Classes/Pigs/GameManager.h"
#include "Classes/Pigs/GameManagerKeys.h"
#include "Classes/Pigs/GameParts.h"
#include "Classes/System/AudioManager/AudioManager.h"
#include "Classes/System/Common/Common.h"
#include "Classes/System/Common/UserDefaultCache.h"
#include "Classes/System/Data/LocalizeManager.h"
#include "engine/platform/Clock.h"
#include "engine/ui/Widget.h"

namespace {

constexpr const char* kLayout = "popupbackground";
constexpr const char* kStamp = "tutorial_stamp";
constexpr const char* kText = "tutorial_text";

}  // namespace

bool PopupBonus::init() { return initWithLayout(kLayout, false); }

// The amount is stored first because update(0.0f) at the end already prints it, so the text is
// right before the first frame.
void PopupBonus::Setting(const Coin& amount) {
    amount_ = amount;
    if (auto* stamp = onTap(kStamp, [this] {
            // The closed popup can live on until the next frame step, so a second tap could still
            // arrive; the flag keeps it from paying again.
            if (paid_) return;
            paid_ = true;
            AudioManager::getInstance()->playSe(SoundEffect::Charin, 1.0f);
            if (GameManager* gm = manager()) gm->addCoin(amount_);
            // The stored time moves to the moment of the tap, in whole seconds.
            UserDefaultCache::getInstance()->setIntegerForKey(gmkey::kBackgroundTime,
                                                              static_cast<int>(engine::Clock::nowSeconds()));
            close();
        })) {
        stamp->setVisible(true);
        stamp->setScaleAnimeStart();
    }
    showPicture("tutorial_master", "tutorial_master00.png");
    wrapText(kText);
    update(0.0f);
}

void PopupBonus::update(float) {
    setText(kText, sret(localized("Youが居ない間に、%s%s販売して稼いでおいた。感謝するにゃん"), numSeparate(amount_),
                        localized("円")));
}

void PopupBonus::registerFactory() {
    // The lambda captures nothing, so it stays valid however many popups come and go; its caller
    // gets null when creation fails.
    GameParts::get().awayBonus = [](const Coin& amount) -> engine::Node* {
        PopupBonus* popup = PopupBonus::create();
        if (popup) popup->Setting(amount);
        return popup;
    };
}
