/*
 * Announces a new pig, pays its discovery bonus and lets the player choose a video, a share or
 * neither. Setting pauses the farm and fills the popup, "next" opens an alert through askChoice,
 * and the alert's button reaches answer, which pays and carries out the choice. The back key goes
 * to answer directly, as a cancel. answered_ makes the first of these routes the one that counts,
 * and handle_ lets the alert outlive the popup.
 */
#include "Classes/Popup/PopupNewPig.h"

#include "Classes/Pigs/GameManager.h"
#include "Classes/Pigs/GameParts.h"
#include "Classes/Pigs/MasterTables.h"
#include "Classes/System/Advertising/AdUtils.h"
#include "Classes/System/Advertising/ShareUtils.h"
#include "Classes/System/Alert/AlertViewManager.h"
#include "Classes/System/AudioManager/AudioManager.h"
#include "Classes/System/Common/Common.h"
#include "Classes/System/Data/GameData.h"
#include "Classes/System/Data/LocalizeManager.h"
#include "engine/base/Log.h"

namespace {

constexpr const char* kLayout = "popupnewpig";
constexpr float kDrop = 100.0f;
constexpr int kBonusFactor = 50;
// The golden pig's bonus is priced like kind 42.
constexpr int kGoldenBonusKind = 42;
constexpr int kShareTwitter = 0;
constexpr int kShareBonusPaid = 0;
constexpr int kMovieNewPig = 3;

}  // namespace

bool PopupNewPig::init() {
    if (!initWithLayout(kLayout, false)) return false;
    AudioManager::getInstance()->playSe(SoundEffect::Newface, 1.0f);
    return true;
}

// The alert's callback holds its own copy of handle_; clearing the pointer behind it is how the
// callback learns that the popup is gone.
PopupNewPig::~PopupNewPig() { *handle_ = nullptr; }

Coin PopupNewPig::discoveryBonus(int kind) {
    const int priced = kind == kGoldenPig ? kGoldenBonusKind : kind;
    if (priced < 0 || priced >= kPigKindCount) return 0;
    // A table value of 300 gives a bonus of 300 × 50 = 15000.
    return Coin(moneyKindTable[priced]) * kBonusFactor;
}

void PopupNewPig::Setting(int kind, bool fromMating) {
    if (kind < 0 || kind >= kPigKindCount) {
        engine::log("PopupNewPig: no pig kind %d; kind 0 is shown", kind);
        kind = 0;
    }
    kind_ = kind;
    fromMating_ = fromMating;
    // Relative to the current position, so a second Setting on the same popup would shift it
    // again.
    if (engine::Node* root = getLayout()) root->setPositionY(root->getPositionY() - kDrop);
    pauseFarm();
    bonus_ = discoveryBonus(kind_);

    onTap("next", [this] { askChoice(); });
    showPicture("newpig", sret(localized("pigicon_%03d.png"), kind_));
    setText("newpigbonusprice", numSeparate(bonus_) + localized("円"));
    showPicture("kouhai_word00", localized(kind_ == kGoldenPig ? "kouhai_word00_1.png" : "kouhai_word00_0.png"));
    update(0.0f);
    playTimelineOnce(kLayout);
}

void PopupNewPig::update(float) { setText("newpigname", pigsTable[kind_].name); }

void PopupNewPig::askChoice() {
    // One alert at a time; a second tap on "next" while it is up does nothing.
    if (asking_ || answered_) return;
    // Not reset afterwards: the alert's answer also closes the popup, so one popup asks once.
    asking_ = true;
    const std::string name = localized(pigsTable[kind_].name);
    const std::string title = sret(localized(localized("%s出現!")), name);
    const std::string message =
            localized(kind_ == kGoldenPig ? "動画視聴かTwitterシェアしよう! \nボーナス2倍ゲットのチャンス!"
                                          : "動画視聴かTwitterシェアしよう! \n初登場ボーナス2倍ゲットのチャンス!");
    // A popup the back key closed has answered already; one destroyed since is not touched.
    AlertViewManager::getInstance()->showAlertView(
            title, message,
            [handle = handle_](AlertViewManager::ButtonType button) {
                PopupNewPig* popup = *handle;
                if (!popup) return;
                popup->answer(static_cast<int>(button));
                // A popup that has already left its parent is not closed a second time.
                if (popup->getParent()) popup->close();
            },
            AlertViewManager::THREE, "Twitter", "動画視聴", localized("キャンセル"));
}

void PopupNewPig::answer(int choice) {
    if (answered_) return;
    // Set before anything is paid, so an alert button pressed after the back key cannot pay the
    // bonus again.
    answered_ = true;
    GameManager* gm = manager();
    if (!gm) return;
    const std::string name = localized(pigsTable[kind_].name);
    const std::string shareText = sret(localized(localized("%sが出現!\n超可愛い豚をもっと出荷しよう！")), name);
    // The bonus is recorded as the pending reward before a video is requested, and paid once right
    // here whatever the choice. With a bonus of 15000, cancelling leaves the player 15000 richer.
    gm->setRewardCoin(bonus_);
    gm->addCoin(bonus_);
    const std::string image = sret(localized("pigsnsicon_%03d.png"), kind_);

    if (choice == kMovie) {
        // The farm stays paused; the video's result pays the bonus again and resumes it.
        gm->movieRequest(kMovieNewPig);
        AdUtils::showMovie();
    } else if (choice == kTwitter) {
        ShareUtils::share(kShareTwitter, shareText, GameData::getInstance()->getSnsurl(), image, kShareBonusPaid);
    }
    // Applies to each choice, cancel included: a pig from mating is created only once the player
    // has answered.
    if (fromMating_) gm->createPigs(kind_, true);
    if (choice != kMovie) {
        // Asks for a review only when the frame counter happens to be even, so about every other
        // time.
        if (gm->getFrameAllCounter() % 2 == 0) AdUtils::reqReview();
        gm->restart();
    }
    releaseFarmPause();
}

void PopupNewPig::onBackKeyClose() {
    // Answering first means that leaving by the back key still pays the bonus and restarts the
    // farm before the base class handles the close.
    answer(kCancel);
    PopupBase::onBackKeyClose();
}

void PopupNewPig::registerFactory() {
    GameParts::get().pigPopups["PopupNewPig"] = [](int kind, bool fromMating) -> engine::Node* {
        PopupNewPig* popup = PopupNewPig::create();
        if (popup) popup->Setting(kind, fromMating);
        return popup;
    };
}
