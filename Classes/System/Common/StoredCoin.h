#pragma once
// Money kept in the store as decimal text ("coin_true", "stock_coin_true").
#include <string>

#include <boost/multiprecision/cpp_int.hpp>

// The amount stored under `key` (default 0). Text that is not a decimal integer, or a
// negative amount, is never dropped: it is kept under "<key>_unreadable", logged, and the
// amount starts at 0.
boost::multiprecision::cpp_int loadStoredCoin(const std::string& key);

// The backup key unreadable text of `key` is kept under.
std::string unreadableCoinKey(const std::string& key);
