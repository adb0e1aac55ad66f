/*
 * Reads an integer through the store and writes it back only if clamping changed it: with bounds 0
 * to 5, a stored 9 is returned and saved as 5.
 */
#include "Classes/System/Common/StoredRange.h"

#include <algorithm>

#include "Classes/System/Common/Common.h"
#include "Classes/System/Common/UserDefaultCache.h"

int loadStoredInt(const std::string& key, int fallback, int low, int high) {
    UserDefaultCache* store = UserDefaultCache::getInstance();
    const int stored = store->getIntegerForKey(key, fallback);
    // Needs low <= high; the fallback is clamped too.
    const int clamped = std::clamp(stored, low, high);
    if (clamped != stored) {
        GAME_LOG(sret("stored %s = %d lies outside %d to %d; %d is used", key, stored, low, high, clamped));
        store->setIntegerForKey(key, clamped);
    }
    return clamped;
}
