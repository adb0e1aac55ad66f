/*
 * Names the player store's entries in one place, so that code saving a value and code loading it
 * use the same string. The strings are part of the saved data: after a rename, the value under the
 * old name is no longer found and reads give their defaults.
 */
#pragma once
// The keys under which the farm's state is kept in the player store. Indexed keys are
// "<base>_<index>" (storedKey builds them).
#include <string>

namespace gmkey {

// Coin amounts are stored as text through coinToString, not as integers.
inline constexpr const char* kCoin = "coin_true";
inline constexpr const char* kStockCoin = "stock_coin_true";
inline constexpr const char* kTutorial = "tutorial";
inline constexpr const char* kPigHistory = "pig_history";  // _0 .. _49
inline constexpr const char* kEsaNum = "num";              // _0 .. _10
inline constexpr const char* kEsaRank = "rank";            // _0 .. _10
inline constexpr const char* kPigHouse = "pig_house";
inline constexpr const char* kDogHouse = "dog_house";
inline constexpr const char* kDogCount = "dog_count";
inline constexpr const char* kEnemyCount = "enemy_count";
inline constexpr const char* kEnemyHistory = "enemy_history";           // _0 .. _3
inline constexpr const char* kEnemyHistoryKind = "enemy_history_kind";  // _0 .. _3
inline constexpr const char* kEnemyHistoryTime = "enemy_history_time";  // _0 .. _3
inline constexpr const char* kEnemyHistoryStart = "enemy_history_start";
// getMps counts 15 tenths per round here, but at least 10: 0 gives x1, 2 gives 30 tenths, x3. The
// result is cached, so a new value counts only after invalidateMps.
inline constexpr const char* kAround = "around";
inline constexpr const char* kBackgroundTime = "background_time";
inline constexpr const char* kPush = "push";
// True makes a running boost silver: 30 tenths and four pigs per queue entry instead of 10 and
// two.
inline constexpr const char* kMovieBoost = "movie_boost";
inline constexpr const char* kMovieBone = "movie_bone";
inline constexpr const char* kOpen = "open";
inline constexpr const char* kKouhaiTime = "kouhai_time";
inline constexpr const char* kToday = "today";
inline constexpr const char* kDayCount = "day_count";
inline constexpr const char* kAllSessionTime = "all_session_time";
inline constexpr const char* kStartTime = "start_time";
inline constexpr const char* kTrackCount = "track_count";
inline constexpr const char* kLoginUserId = "login_user_id";
inline constexpr const char* kNowMps = "now_mps";
inline constexpr const char* kInsteCount = "inste_count";

// Number of enemy history slots.
inline constexpr int kEnemyHistorySlots = 4;

// "<base>_<index>".
inline std::string storedKey(const char* base, int index) { return std::string(base) + "_" + std::to_string(index); }

}  // namespace gmkey
