/*
 * Pays a fixed amount once, through "next" or the back key, and keeps the farm paused from Setting
 * until the destructor restarts it.
 */
#include "Classes/Popup/PopupGoldPig.h"

#include "Classes/Pigs/GameManager.h"
#include "Classes/Pigs/GameParts.h"
#include "Classes/System/AudioManager/AudioManager.h"
#include "Classes/System/Data/LocalizeManager.h"

namespace {

constexpr const char* kLayout = "popupbonus";
constexpr float kDrop = 100.0f;

}  // namespace

bool PopupGoldPig::init() {
    if (!initWithLayout(kLayout, false)) return false;
    AudioManager::getInstance()->playSe(SoundEffect::Newface, 1.0f);
    return true;
}

PopupGoldPig::~PopupGoldPig() {
    // The farm resumes only once the closed popup is gone.
    if (GameManager* gm = manager()) gm->restart();
}

void PopupGoldPig::Setting(const Coin& amount) {
    amount_ = amount;
    // The shift is relative to the current position, so Setting should run once per popup; a
    // second call would move the layout by 200 in total.
    if (engine::Node* root = getLayout()) root->setPositionY(root->getPositionY() - kDrop);
    pauseFarm();
    // The destructor resumes the farm, whichever way the popup closes.
    releaseFarmPause();
    onTap("next", [this] {
        close();
        pay();
    });
    setText("newpigbonusprice", numSeparate(amount_) + localized("円"));
    playTimelineOnce(kLayout);
}

void PopupGoldPig::pay() {
    // Both "next" and the back key end up here; the flag lets the first one pay and turns the
    // other into a no-op.
    if (paid_) return;
    paid_ = true;
    if (GameManager* gm = manager()) gm->addCoin(amount_);
}

void PopupGoldPig::onBackKeyClose() { pay(); }

void PopupGoldPig::registerFactory() {
    GameParts::get().pigPopups["PopupGoldPig"] = [](int, bool) -> engine::Node* {
        GameManager* gm = GameManager::getInstance();
        PopupGoldPig* popup = PopupGoldPig::create();
        // The amount is copied into the popup here, so a later change of the manager's pending
        // reward does not alter what is shown or paid.
        if (popup) popup->Setting(gm ? gm->getRewardCoin() : Coin(0));
        return popup;
    };
}
