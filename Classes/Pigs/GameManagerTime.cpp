// The farm on the device's clock: leaving and returning (the stock is saved, the time
// remembered, an away bonus offered after an hour), the play-time bookkeeping, the day and
// night looks, and the clock texts.
#include "Classes/Pigs/GameManager.h"
#include "Classes/Pigs/GameManagerKeys.h"
#include "Classes/System/Advertising/AdUtils.h"
#include "Classes/System/Common/Common.h"
#include "Classes/System/Common/UserDefaultCache.h"
#include "Classes/System/Data/LocalizeManager.h"
#include "engine/platform/Clock.h"

namespace {

UserDefaultCache* store() { return UserDefaultCache::getInstance(); }

std::string localized(const std::string& key) { return LocalizeManager::getInstance()->getStringForKey(key); }

// Absences shorter than this earn nothing.
constexpr int64_t kAwayBonusSeconds = 3600;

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
// Leaving and returning
// ---------------------------------------------------------------------------------------------

void GameManager::setBackgroundTimeInit() {
    store()->setStringForKey(gmkey::kStockCoin, coinToString(data_.stockCoin));
    if (data_.tutorial != kTutorialFinished) return;
    store()->setIntegerForKey(gmkey::kBackgroundTime, static_cast<int>(engine::Clock::nowSeconds()));
    stopTime();
    // The fifteen reminder notifications are scheduled by the notification bridge.
}

void GameManager::setBackgroundTime() {
    if (data_.tutorial != kTutorialFinished) return;
    AdUtils::attRequest([] {});
    int64_t now = engine::Clock::nowSeconds();
    int64_t last = store()->getIntegerForKey(gmkey::kBackgroundTime, static_cast<int>(now));
    if (now - last < kAwayBonusSeconds) return;
    DecFloat scaled = coinToDecFloat(getMps()) * 3600 / DecFloat(10.0);
    Coin bonus = ceilDec(scaled);
    // The earnings-while-away popup (PopupBonus) that pays the bonus comes with the reward
    // popups; until then the bonus is only reported.
    if (bonus != 0) GAME_LOG(sret("away bonus %s", coinToString(bonus)));
}

void GameManager::startTime() {
    store()->setIntegerForKey(gmkey::kStartTime, static_cast<int>(engine::Clock::nowSeconds()));
}

void GameManager::stopTime() {
    int64_t now = engine::Clock::nowSeconds();
    int64_t total = store()->getIntegerForKey(gmkey::kAllSessionTime, 0) + now -
                    store()->getIntegerForKey(gmkey::kStartTime, static_cast<int>(now));
    GAME_LOG(sret("all_session_time : %d秒", total));
    store()->setIntegerForKey(gmkey::kAllSessionTime, static_cast<int>(total));
    dayLoginCheck();
}

void GameManager::dayLoginCheck() {
    int64_t now = engine::Clock::nowSeconds();
    std::string today = now_day_time(now);
    if (store()->getStringForKey(gmkey::kToday, "") == today) return;
    store()->setStringForKey(gmkey::kToday, today);
    int count = store()->getIntegerForKey(gmkey::kDayCount, 0) + 1;
    store()->setIntegerForKey(gmkey::kDayCount, count);
    AdUtils::setUserProperty("day_count", std::to_string(count));
    int64_t total = store()->getIntegerForKey(gmkey::kAllSessionTime, 0) + now -
                    store()->getIntegerForKey(gmkey::kStartTime, static_cast<int>(now));
    int64_t average = count == 0 ? 0 : total / count;
    GAME_LOG(sret("day_session_time : %d秒", average));
    AdUtils::setUserProperty("day_session_time", std::to_string(average));
}

// ---------------------------------------------------------------------------------------------
// Day and night
// ---------------------------------------------------------------------------------------------

void GameManager::switchDayNight() {
    if (isEnemy() || data_.boostEndFrame >= 1) return;
    bool isNight = night();
    if (data_.nightShown == isNight) return;
    timeChange();
    data_.nightShown = isNight;
}
