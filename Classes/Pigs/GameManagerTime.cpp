// The farm on the device's clock: leaving and returning (the stock is saved, the time away
// is handed to AwayTime, an away bonus offered after an hour), the day and night looks, and
// the clock texts.
#include <cstdint>
#include <limits>

#include "Classes/Pigs/GameManager.h"
#include "Classes/Pigs/GameManagerKeys.h"
#include "Classes/Pigs/GameParts.h"
#include "Classes/Pigs/TimeLook.h"
#include "Classes/System/Advertising/AdUtils.h"
#include "Classes/System/Common/Common.h"
#include "Classes/System/Common/UserDefaultCache.h"
#include "Classes/System/Data/LocalizeManager.h"
#include "engine/platform/Clock.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"

namespace {

// The collection the reminders count: the kinds before the silver and golden pigs.
constexpr int kCollectionKinds = 48;

}  // namespace

// ---------------------------------------------------------------------------------------------
// Clock texts
// ---------------------------------------------------------------------------------------------

bool night() {
    // Hundreds of pigs ask at each change of mood; the hour can change only with the second.
    static int64_t askedAt = std::numeric_limits<int64_t>::min();
    static bool dark = false;
    const int64_t now = engine::Clock::nowSeconds();
    // The starting value of askedAt matches no real second, so the first call always works out the
    // hour.
    if (now != askedAt) {
        askedAt = now;
        const int hour = engine::Clock::localTime(now).tm_hour;
        // Dark from 20:00 to 06:59: hour 19 still counts as day, and hour 7 is day again.
        dark = hour < 7 || hour > 19;
    }
    return dark;
}

std::string nowtime() {
    std::tm t = engine::Clock::localTime();
    // tm_year counts from 1900 and tm_mon from 0, hence the additions. The pattern as written pads
    // with spaces, so 5 March 2024 reads "2024/ 3/ 5".
    return sret(localized("%2d/%2d/%2d"), t.tm_year + 1900, t.tm_mon + 1, t.tm_mday);
}

std::string nowtimeby(int64_t seconds) {
    std::tm t = engine::Clock::localTime(seconds);
    return sret(localized("%2d/%02d %02d:%02d"), t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min);
}

std::string now_day_time(int64_t seconds) {
    std::tm t = engine::Clock::localTime(seconds);
    // Zero padding gives every date the same width, as in "2024_03_05", so these texts sort in
    // date order.
    return sret(localized("%04d_%02d_%02d"), t.tm_year + 1900, t.tm_mon + 1, t.tm_mday);
}

// ---------------------------------------------------------------------------------------------
// Leaving
// ---------------------------------------------------------------------------------------------

void GameManager::setBackgroundTimeInit() {
    // The stock is saved even during the tutorial; only the hand-over to awayTime_ below waits
    // until the tutorial is finished.
    UserDefaultCache::getInstance()->setStringForKey(gmkey::kStockCoin, coinToString(getStockCoin()));
    if (getTutorial() != kTutorialFinished) return;
    int discovered = 0;
    for (int kind = 0; kind < kCollectionKinds; ++kind)
        if (data_.pigHistory[kind]) ++discovered;
    awayTime_.leave(discovered);
}

void GameManager::startTime() { awayTime_.startSession(); }

void GameManager::stopTime() { awayTime_.endSession(); }

void GameManager::dayLoginCheck() { awayTime_.dayLoginCheck(); }

// ---------------------------------------------------------------------------------------------
// Returning
// ---------------------------------------------------------------------------------------------

Coin GameManager::awayBonusFor(const Coin& mps) { return AwayTime::bonusFor(mps); }

// The session starts on every return, tutorial or not, which is why startTime comes before the
// first check. attRequest comes before the test of the time away, so a short absence still reaches
// it.
void GameManager::setBackgroundTime() {
    startTime();
    if (getTutorial() != kTutorialFinished) return;
    AdUtils::attRequest([] {});
    if (!awayTime_.awayLongEnough()) return;
    const Coin bonus = awayBonusFor(getMps());
    // A farm whose bonus comes out as zero gets no popup, and no offer is recorded for it either.
    if (bonus != 0) openAwayBonusPopup(bonus);
}

void GameManager::openAwayBonusPopup(const Coin& amount) {
    // Recorded before the popup is made, so the offer counts as made even when the factory is
    // empty or returns null and nothing is shown.
    awayTime_.recordOffer(amount);
    if (!GameParts::get().awayBonus) {
        GAME_LOG("away bonus " + coinToString(amount) + ": no earnings-while-away popup to offer it");
        return;
    }
    engine::Node* popup = GameParts::get().awayBonus(amount);
    if (!popup) {
        GAME_LOG("away bonus " + coinToString(amount) + ": the earnings-while-away popup could not be built");
        return;
    }
    setPopup(popup);
}

// ---------------------------------------------------------------------------------------------
// Day and night
// ---------------------------------------------------------------------------------------------

std::vector<TimeLookPicture> timeLookPictures(bool isNight, int rank) {
    const char* s = isNight ? "01" : "00";
    auto picture = [s](const char* pattern) -> std::string { return sret(localized(pattern), s); };
    // The rank goes in before the day or night suffix, as the patterns expect: rank 3 at night
    // gives "pighouse03_01.png", and "pighouse03_01s.png" while pressed.
    auto housePicture = [s, rank](const char* pattern) -> std::string { return sret(localized(pattern), rank, s); };
    return {
            {"bg", false, picture("bg_0%s.png"), ""},
            {"porkhouse", true, picture("porkhouse%s.png"), picture("porkhouse%s.png")},
            {"pighouse", true, housePicture("pighouse%02d_%s.png"), housePicture("pighouse%02d_%ss.png")},
            {"pighouseshade", false, housePicture("pighouseshade%02d_%s.png"), ""},
            {"track", true, picture("truck%s.png"), picture("truck%s.png")},
            {"fence", false, picture("fence%s.png"), ""},
            {"bg_alert", false, picture("bg_0%s_danger.png"), ""},
    };
}

void GameManager::applyTimeLook(bool isNight) {
    // The farm's pictures live in its sprite sheets.
    constexpr auto kSheet = engine::ui::Widget::TextureResType::PLIST;
    for (const TimeLookPicture& picture : timeLookPictures(isNight, getPigHouseRank())) {
        engine::Node* node = farmChild(picture.node);
        // A node the layout lacks is skipped, and one of another widget type fails the cast below
        // and keeps its picture, so one mismatch does not stop the rest of the list.
        if (!node) continue;
        if (picture.button) {
            if (auto* button = dynamic_cast<engine::ui::Button*>(node)) {
                button->loadTextureNormal(picture.normal, kSheet);
                button->loadTexturePressed(picture.pressed, kSheet);
            }
        } else if (auto* image = dynamic_cast<engine::ui::ImageView*>(node)) {
            image->loadTexture(picture.normal, kSheet);
        }
    }
}

// Applies the current look whether or not it is already shown, and leaves data_.nightShown alone;
// switchDayNight does the comparing and the recording.
void GameManager::timeChange() {
    const bool isNight = night();
    applyTimeLook(isNight);
    runForever("bg_dog", isNight ? kDogNight : kDogDay);
    playNowSound();
}

void GameManager::switchDayNight() {
    // During an enemy's visit or a boost the change is put off, not lost: nightShown keeps its old
    // value, so the first call after both have ended still sees the difference. Nightfall at 20:00
    // in a boost shows once the boost is over.
    if (isEnemy() || data_.boostEndFrame >= 1) return;
    const bool isNight = night();
    if (data_.nightShown == isNight) return;
    timeChange();
    data_.nightShown = isNight;
}
