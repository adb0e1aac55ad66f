// The farm on the device's clock: leaving and returning (the stock is saved, the time
// remembered, reminders scheduled, an away bonus offered after an hour), the play-time
// bookkeeping, the day and night looks, and the clock texts.
//
// A play session runs while the farm is in front: it starts when a farm takes its first
// frame step and again whenever the game returns from the background (both run
// setBackgroundTime), and it ends at each departure, when stopTime adds it to the total.
// Time spent in the background is never play time.
#include <algorithm>

#include "Classes/Pigs/DecFloat.h"
#include "Classes/Pigs/GameManager.h"
#include "Classes/Pigs/GameManagerKeys.h"
#include "Classes/Pigs/GameParts.h"
#include "Classes/Pigs/TimeLook.h"
#include "Classes/System/Advertising/AdUtils.h"
#include "Classes/System/Advertising/LocalNotification.h"
#include "Classes/System/Common/Common.h"
#include "Classes/System/Common/UserDefaultCache.h"
#include "Classes/System/Data/LocalizeManager.h"
#include "engine/platform/Clock.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"

namespace {

UserDefaultCache* store() { return UserDefaultCache::getInstance(); }

// Absences shorter than this earn nothing.
constexpr int64_t kAwayBonusSeconds = 3600;

// The decimal float keeps this many significant digits for sure; a production with more
// is scaled in integers instead (the same value, exactly).
constexpr size_t kDecFloatDigits = 50;

// The reminders: one per id, each this many seconds after the departure. Even ids invite
// the player back, odd ids tell how much of the collection is complete.
constexpr int kReminderDelays[] = {
        600,    3600,   10800,   28800,   43200,   86400,   172800,  259200,
        432000, 604800, 1209600, 1728000, 2592000, 5184000, 8640000,
};
constexpr int kReminderCount = static_cast<int>(sizeof(kReminderDelays) / sizeof(kReminderDelays[0]));
constexpr const char* kReminderInvite =
        "🐱ねこが待ってるよ‼️今なら新猫ゲットのチャンス❓🆕";
constexpr const char* kReminderCompletion = "🐱今現在のねこコンプ率%s%%！！";
// The collection the completion counts: the kinds before the silver and golden pigs.
constexpr int kCollectionKinds = 48;

// Seconds since the epoch as the store keeps them.
int storedSeconds(int64_t seconds) { return static_cast<int>(seconds); }

// "all_session_time" plus the running session up to `now`; a session with no recorded
// start counts from `now`. A device clock set back during a session would make it negative
// and shrink the total: such a session counts as none.
int64_t sessionTotal(int64_t now) {
    const int64_t session = now - store()->getIntegerForKey(gmkey::kStartTime, storedSeconds(now));
    return static_cast<int64_t>(store()->getIntegerForKey(gmkey::kAllSessionTime, 0)) + std::max<int64_t>(session, 0);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Clock texts
// ---------------------------------------------------------------------------------------------

bool night() {
    int hour = engine::Clock::localTime().tm_hour;
    return hour < 7 || hour > 19;
}

std::string nowtime() {
    std::tm t = engine::Clock::localTime();
    return sret(localized("%2d/%2d/%2d"), t.tm_year + 1900, t.tm_mon + 1, t.tm_mday);
}

std::string nowtimeby(int64_t seconds) {
    std::tm t = engine::Clock::localTime(seconds);
    return sret(localized("%2d/%02d %02d:%02d"), t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min);
}

std::string now_day_time(int64_t seconds) {
    std::tm t = engine::Clock::localTime(seconds);
    return sret(localized("%04d_%02d_%02d"), t.tm_year + 1900, t.tm_mon + 1, t.tm_mday);
}

// ---------------------------------------------------------------------------------------------
// Leaving
// ---------------------------------------------------------------------------------------------

void GameManager::setBackgroundTimeInit() {
    store()->setStringForKey(gmkey::kStockCoin, coinToString(data_.stockCoin));
    if (data_.tutorial != kTutorialFinished) return;
    store()->setIntegerForKey(gmkey::kBackgroundTime, storedSeconds(engine::Clock::nowSeconds()));
    stopTime();
    if (!store()->getBoolForKey(gmkey::kPush, true)) return;

    for (int id = 0; id < kReminderCount; ++id) LocalNotification::cancel(id);
    int discovered = 0;
    for (int kind = 0; kind < kCollectionKinds; ++kind)
        if (data_.pigHistory[kind]) ++discovered;
    // Single precision, truncated: 12 of 48 give 25.
    const int percent = static_cast<int>(static_cast<float>(discovered) / 48.0f * 100.0f);
    const std::string percentText = sret(localized("%d"), percent);
    const std::string invite = localized(kReminderInvite);
    const std::string completion = sret(localized(kReminderCompletion), percentText);
    for (int id = 0; id < kReminderCount; ++id)
        LocalNotification::show(id % 2 == 0 ? invite : completion, kReminderDelays[id], id, "");
}

void GameManager::startTime() {
    store()->setIntegerForKey(gmkey::kStartTime, storedSeconds(engine::Clock::nowSeconds()));
}

void GameManager::stopTime() {
    const int64_t total = sessionTotal(engine::Clock::nowSeconds());
    GAME_LOG(sret(localized("all_session_time : %d秒"), total));
    store()->setIntegerForKey(gmkey::kAllSessionTime, static_cast<int>(total));
    dayLoginCheck();
}

void GameManager::dayLoginCheck() {
    const int64_t now = engine::Clock::nowSeconds();
    const std::string today = now_day_time(now);
    if (store()->getStringForKey(gmkey::kToday, "") == today) return;
    store()->setStringForKey(gmkey::kToday, today);
    const int count = store()->getIntegerForKey(gmkey::kDayCount, 0) + 1;
    store()->setIntegerForKey(gmkey::kDayCount, count);
    AdUtils::setUserProperty("day_count", std::to_string(count));
    // The total stopTime has just stored; adding the running session again would count it twice.
    const int64_t total = store()->getIntegerForKey(gmkey::kAllSessionTime, 0);
    const int64_t average = count == 0 ? 0 : total / count;
    GAME_LOG(sret(localized("day_session_time : %d秒"), average));
    AdUtils::setUserProperty("day_session_time", std::to_string(average));
}

// ---------------------------------------------------------------------------------------------
// Returning
// ---------------------------------------------------------------------------------------------

Coin GameManager::awayBonusFor(const Coin& mps) {
    const std::string digits = coinToString(mps < 0 ? Coin(-mps) : mps);
    if (digits.size() >= kDecFloatDigits) return scaleCoin(mps, 3600, 10, CoinRounding::Up);
    return ceilDec(coinToDecFloat(mps) * 3600 / DecFloat(10.0));
}

void GameManager::setBackgroundTime() {
    startTime();
    if (data_.tutorial != kTutorialFinished) return;
    AdUtils::attRequest([] {});
    const int64_t now = engine::Clock::nowSeconds();
    const int64_t last = store()->getIntegerForKey(gmkey::kBackgroundTime, storedSeconds(now));
    // A clock set backwards gives a negative absence, which earns nothing either.
    if (now - last < kAwayBonusSeconds) return;
    const Coin bonus = awayBonusFor(getMps());
    if (bonus != 0) openAwayBonusPopup(bonus);
}

void GameManager::openAwayBonusPopup(const Coin& amount) {
    awayBonusOffers_.push_back(amount);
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

void GameManager::timeChange() {
    const bool isNight = night();
    applyTimeLook(isNight);
    runForever("bg_dog", isNight ? kDogNight : kDogDay);
    playNowSound();
}

void GameManager::switchDayNight() {
    if (isEnemy() || data_.boostEndFrame >= 1) return;
    const bool isNight = night();
    if (data_.nightShown == isNight) return;
    timeChange();
    data_.nightShown = isNight;
}
