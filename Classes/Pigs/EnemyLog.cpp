/*
 * Keeps each visit as three values in the player's store, under keys built from the slot number,
 * and holds no data of its own. add takes the slot from its caller and stores the following one as
 * the start, so after a full round the start points at the oldest visit, the next to be
 * overwritten.
 */
#include "Classes/Pigs/EnemyLog.h"

#include "Classes/Pigs/GameManagerKeys.h"
#include "Classes/System/Common/Common.h"
#include "Classes/System/Common/UserDefaultCache.h"
#include "engine/platform/Clock.h"

namespace {

UserDefaultCache* store() { return UserDefaultCache::getInstance(); }

bool validSlot(int slot) { return slot >= 0 && slot < gmkey::kEnemyHistorySlots; }

}  // namespace

void EnemyLog::add(const std::string& outcome, int slot, int kind, int64_t time) {
    if (!validSlot(slot)) {
        // The slot comes from the store ("enemy_history_start"); a damaged value starts the
        // ring over rather than losing the visit.
        GAME_LOG(sret("GameManager::addEnemyHistory: history slot %d is not 0 to 3; slot 0 is written", slot));
        slot = 0;
    }
    if (time == 0) time = engine::Clock::nowSeconds();
    store()->setIntegerForKey(gmkey::storedKey(gmkey::kEnemyHistoryTime, slot), static_cast<int>(time));
    store()->setIntegerForKey(gmkey::storedKey(gmkey::kEnemyHistoryKind, slot), kind);
    // Wraps around: with four slots, writing slot 3 sets the start to 0.
    store()->setIntegerForKey(gmkey::kEnemyHistoryStart, (slot + 1) % gmkey::kEnemyHistorySlots);
    store()->setStringForKey(gmkey::storedKey(gmkey::kEnemyHistory, slot), outcome);
}

std::string EnemyLog::outcome(int slot) const {
    return validSlot(slot) ? store()->getStringForKey(gmkey::storedKey(gmkey::kEnemyHistory, slot), "") : "";
}

int EnemyLog::kind(int slot) const {
    // Kind 0 is a real enemy, so a 0 here does not show that the slot is unused.
    return validSlot(slot) ? store()->getIntegerForKey(gmkey::storedKey(gmkey::kEnemyHistoryKind, slot), 0) : 0;
}

int EnemyLog::time(int slot) const {
    return validSlot(slot) ? store()->getIntegerForKey(gmkey::storedKey(gmkey::kEnemyHistoryTime, slot), 0) : 0;
}
