#include "Classes/Pigs/AwayTime.h"

#include <algorithm>

#include "Classes/Pigs/DecFloat.h"
#include "Classes/Pigs/GameManager.h"
#include "Classes/Pigs/GameManagerKeys.h"
#include "Classes/System/Advertising/AdUtils.h"
#include "Classes/System/Advertising/LocalNotification.h"
#include "Classes/System/Common/Common.h"
#include "Classes/System/Common/UserDefaultCache.h"
#include "Classes/System/Data/LocalizeManager.h"
#include "engine/platform/Clock.h"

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

void AwayTime::startSession() {
    store()->setIntegerForKey(gmkey::kStartTime, storedSeconds(engine::Clock::nowSeconds()));
}

void AwayTime::endSession() {
    const int64_t total = sessionTotal(engine::Clock::nowSeconds());
    GAME_LOG(sret(localized("all_session_time : %d秒"), total));
    store()->setIntegerForKey(gmkey::kAllSessionTime, static_cast<int>(total));
    dayLoginCheck();
}

void AwayTime::dayLoginCheck() {
    const int64_t now = engine::Clock::nowSeconds();
    const std::string today = now_day_time(now);
    if (store()->getStringForKey(gmkey::kToday, "") == today) return;
    store()->setStringForKey(gmkey::kToday, today);
    const int count = store()->getIntegerForKey(gmkey::kDayCount, 0) + 1;
    store()->setIntegerForKey(gmkey::kDayCount, count);
    AdUtils::setUserProperty("day_count", std::to_string(count));
    // The total endSession has just stored; adding the running session again would count it twice.
    const int64_t total = store()->getIntegerForKey(gmkey::kAllSessionTime, 0);
    const int64_t average = count == 0 ? 0 : total / count;
    GAME_LOG(sret(localized("day_session_time : %d秒"), average));
    AdUtils::setUserProperty("day_session_time", std::to_string(average));
}

void AwayTime::leave(int discovered) {
    store()->setIntegerForKey(gmkey::kBackgroundTime, storedSeconds(engine::Clock::nowSeconds()));
    endSession();
    if (!store()->getBoolForKey(gmkey::kPush, true)) return;

    for (int id = 0; id < kReminderCount; ++id) LocalNotification::cancel(id);
    // Single precision, truncated: 12 of 48 give 25.
    const int percent = static_cast<int>(static_cast<float>(discovered) / 48.0f * 100.0f);
    const std::string percentText = sret(localized("%d"), percent);
    const std::string invite = localized(kReminderInvite);
    const std::string completion = sret(localized(kReminderCompletion), percentText);
    for (int id = 0; id < kReminderCount; ++id)
        LocalNotification::show(id % 2 == 0 ? invite : completion, kReminderDelays[id], id, "");
}

bool AwayTime::awayLongEnough() const {
    const int64_t now = engine::Clock::nowSeconds();
    const int64_t last = store()->getIntegerForKey(gmkey::kBackgroundTime, storedSeconds(now));
    return now - last >= kAwayBonusSeconds;
}

Coin AwayTime::bonusFor(const Coin& mps) {
    const std::string digits = coinToString(mps < 0 ? Coin(-mps) : mps);
    if (digits.size() >= kDecFloatDigits) return scaleCoin(mps, 3600, 10, CoinRounding::Up);
    return ceilDec(coinToDecFloat(mps) * 3600 / DecFloat(10.0));
}
