#include "Classes/System/Common/StoredCoin.h"

#include <cctype>

#include "Classes/System/Common/Common.h"
#include "Classes/System/Common/UserDefaultCache.h"

namespace {

bool isDecimalInteger(const std::string& text) {
    size_t start = !text.empty() && text[0] == '-' ? 1 : 0;
    if (start == text.size()) return false;
    for (size_t i = start; i < text.size(); ++i)
        if (!std::isdigit(static_cast<unsigned char>(text[i]))) return false;
    return true;
}

}  // namespace

std::string unreadableCoinKey(const std::string& key) { return key + "_unreadable"; }

boost::multiprecision::cpp_int loadStoredCoin(const std::string& key) {
    UserDefaultCache* store = UserDefaultCache::getInstance();
    std::string text = store->getStringForKey(key, "0");
    const char* fault = "is not a decimal number";
    if (isDecimalInteger(text)) {
        try {
            boost::multiprecision::cpp_int amount(text);
            // Money is never negative: a negative amount is as unusable as a damaged one.
            if (amount >= 0) return amount;
            fault = "is negative";
        } catch (const std::exception&) {
            // falls through to the unreadable case
        }
    }
    if (!text.empty()) {
        // Keep every distinct unreadable text: an earlier one under the backup key stays.
        std::string backup = unreadableCoinKey(key);
        for (int n = 2;; ++n) {
            std::string held = store->getStringForKey(backup, "");
            if (held.empty() || held == text) break;
            backup = unreadableCoinKey(key) + "_" + std::to_string(n);
        }
        store->setStringForKey(backup, text);
        GAME_LOG("stored " + key + " " + fault + "; kept the text under " + backup + ", starting at 0");
    } else {
        GAME_LOG("stored " + key + " is empty; starting at 0");
    }
    store->setStringForKey(key, "0");
    return 0;
}
