/*
 * Calls per-frame update callbacks in priority order and then interval timers, and keeps a locked
 * queue of functions for the main thread. Entries are not erased when unscheduled: they are marked
 * dead, and mergePending removes them once no walk is in progress. Entries scheduled during a
 * frame wait in pending lists and join the main lists at its end. A record per target holds its
 * pause flag and its number of entries, dead ones included until they are removed, which lets
 * searches stop early. Only the function queue is locked; the other state belongs to the thread
 * that runs update.
 */
#include "engine/director/Scheduler.h"

#include <algorithm>
#include <iterator>

#include "engine/base/Log.h"

namespace engine {

Scheduler::Scheduler() = default;
Scheduler::~Scheduler() = default;

// ---------------------------------------------------------------- update callbacks

void Scheduler::scheduleUpdate(void* target, int priority, bool paused, Callback callback) {
    // A dead entry does not count, so a callback may unschedule its target and schedule it anew in
    // the same frame.
    if (isUpdateScheduled(target)) {
        return;  // one update callback per target; asking again is harmless
    }
    // A target that is already paused passes its pause on to the new entry, whatever the caller
    // asked for.
    UpdateEntry entry{target, priority, nextOrder_++, std::move(callback), paused || isTargetPaused(target), false};
    added(target);
    // Inserting now could move or reallocate the entries the running loop refers to.
    if (updating_) {
        pendingUpdates_.push_back(std::move(entry));
    } else {
        insertUpdate(std::move(entry));
    }
}

// With priorities -1, 0, 0, 5 in the list, a new 0 goes in at index 3. The list must already be
// sorted.
void Scheduler::insertUpdate(UpdateEntry entry) {
    // After every entry of the same or a lower priority: equal priorities keep arrival order.
    auto it = std::upper_bound(updates_.begin(), updates_.end(), entry.priority,
                               [](int p, const UpdateEntry& e) { return p < e.priority; });
    updates_.insert(it, std::move(entry));
}

void Scheduler::unscheduleUpdate(void* target) {
    if (!hasEntries(target)) return;
    // Pending entries are covered too, so something scheduled and unscheduled within one frame
    // does not run.
    for (auto* list : {&updates_, &pendingUpdates_}) {
        for (UpdateEntry& e : *list) {
            if (e.target == target && !e.dead) {
                e.dead = true;
                hasDead_ = true;
            }
        }
    }
}

bool Scheduler::isUpdateScheduled(const void* target) const {
    if (!hasEntries(target)) return false;
    for (const auto* list : {&updates_, &pendingUpdates_}) {
        for (const UpdateEntry& e : *list) {
            if (e.target == target && !e.dead) {
                return true;
            }
        }
    }
    return false;
}

// ---------------------------------------------------------------- interval callbacks

Scheduler::TimerEntry* Scheduler::findTimer(const std::string& key, const void* target) {
    // Skips both list walks for a target that has no entries.
    if (!hasEntries(target)) return nullptr;
    for (auto* list : {&timers_, &pendingTimers_}) {
        for (TimerEntry& t : *list) {
            // Keys need to be unique only within a target. The returned pointer holds until its
            // list next changes.
            if (t.target == target && !t.dead && t.key == key) {
                return &t;
            }
        }
    }
    return nullptr;
}

const Scheduler::TimerEntry* Scheduler::findTimer(const std::string& key, const void* target) const {
    return const_cast<Scheduler*>(this)->findTimer(key, target);
}

void Scheduler::schedule(Callback callback, void* target, float interval, unsigned int repeat, float delay, bool paused,
                         const std::string& key) {
    if (key.empty()) {
        log("Scheduler::schedule: a callback needs a key; ignored");
        return;
    }
    // Scheduling a live key again only changes its interval. The new callback, repeat count, delay
    // and pause flag are dropped, and the time already gathered is kept.
    if (TimerEntry* existing = findTimer(key, target)) {
        existing->interval = std::max(0.0f, interval);
        return;
    }
    TimerEntry entry{target,
                     key,
                     std::move(callback),
                     std::max(0.0f, interval),
                     std::max(0.0f, delay),
                     repeat,
                     0,
                     0.0,
                     delay > 0.0f,
                     paused || isTargetPaused(target),
                     false};
    added(target);
    if (updating_) {
        pendingTimers_.push_back(std::move(entry));
    } else {
        timers_.push_back(std::move(entry));
    }
}

void Scheduler::schedule(Callback callback, void* target, float interval, bool paused, const std::string& key) {
    schedule(std::move(callback), target, interval, kRepeatForever, 0.0f, paused, key);
}

void Scheduler::unschedule(const std::string& key, const void* target) {
    if (TimerEntry* t = findTimer(key, target)) {
        t->dead = true;
        hasDead_ = true;
    }
}

// Lifts the pause and returns how many entries the caller still has to visit. A record without
// entries exists only to remember a pause, so it is erased here.
size_t Scheduler::unpauseRecord(const void* target) {
    auto it = targets_.find(target);
    if (it == targets_.end()) return 0;
    it->second.paused = false;
    if (it->second.entries > 0) return it->second.entries;
    targets_.erase(it);
    return 0;
}

// Also forgets a pause, so whatever the target schedules afterwards starts unpaused unless the
// caller asks otherwise.
void Scheduler::unscheduleAllForTarget(const void* target) {
    // The walk ends at the target's last entry: a pig that leaves a farm of hundreds has one,
    // often near the front of the list.
    size_t left = unpauseRecord(target);
    for (auto* list : {&updates_, &pendingUpdates_}) {
        for (auto e = list->begin(); left > 0 && e != list->end(); ++e) {
            if (e->target != target) continue;
            // Dead entries use up the count as well, because the record includes them until
            // mergePending removes them.
            --left;
            if (!e->dead) {
                e->dead = true;
                hasDead_ = true;
            }
        }
    }
    // The count carries over from the update lists; when it is already zero, the timers are not
    // searched at all.
    for (auto* list : {&timers_, &pendingTimers_}) {
        for (auto t = list->begin(); left > 0 && t != list->end(); ++t) {
            if (t->target != target) continue;
            --left;
            if (!t->dead) {
                t->dead = true;
                hasDead_ = true;
            }
        }
    }
}

void Scheduler::unscheduleAll() {
    for (UpdateEntry& e : updates_) e.dead = true;
    for (UpdateEntry& e : pendingUpdates_) e.dead = true;
    for (TimerEntry& t : timers_) t.dead = true;
    for (TimerEntry& t : pendingTimers_) t.dead = true;
    hasDead_ = true;
    for (auto it = targets_.begin(); it != targets_.end();) {
        it->second.paused = false;
        // Records that still have entries must stay, since mergePending counts them down through
        // erased().
        it = it->second.entries == 0 ? targets_.erase(it) : std::next(it);
    }
    // During update the entries must stay in place, and the end of update merges instead.
    if (!updating_) {
        mergePending();
    }
}

bool Scheduler::isScheduled(const std::string& key, const void* target) const {
    return findTimer(key, target) != nullptr;
}

// ---------------------------------------------------------------- pausing

void Scheduler::pauseTarget(void* target) {
    // Creates the record if needed, so pausing a target with no entries is remembered and applies
    // to what it schedules later.
    TargetState& state = targets_[target];
    state.paused = true;
    setPaused(target, state.entries, true);
}

void Scheduler::resumeTarget(void* target) { setPaused(target, unpauseRecord(target), false); }

void Scheduler::setPaused(const void* target, size_t entries, bool paused) {
    // The walk ends at the target's last entry (a pig coming or going among hundreds).
    size_t left = entries;
    for (auto* list : {&updates_, &pendingUpdates_}) {
        for (auto e = list->begin(); left > 0 && e != list->end(); ++e) {
            if (e->target != target) continue;
            e->paused = paused;
            --left;
        }
    }
    for (auto* list : {&timers_, &pendingTimers_}) {
        for (auto t = list->begin(); left > 0 && t != list->end(); ++t) {
            if (t->target != target) continue;
            t->paused = paused;
            --left;
        }
    }
}

bool Scheduler::isTargetPaused(const void* target) const {
    auto it = targets_.find(target);
    return it != targets_.end() && it->second.paused;
}

// ---------------------------------------------------------------- the frame

void Scheduler::update(float dt) {
    // From here until the loops end, scheduling goes to the pending lists, which keeps references
    // into the main lists valid.
    updating_ = true;
    // Index loops: callbacks may schedule (into the pending lists) or unschedule (marking
    // entries dead), but never move or erase the entries being walked, so a callback that
    // unschedules itself stays callable until it returns.
    for (size_t i = 0; i < updates_.size(); ++i) {
        UpdateEntry& e = updates_[i];
        // Both flags are read when the entry's turn comes, so a callback can pause or unschedule a
        // later one within the same frame.
        if (!e.dead && !e.paused) e.callback(dt);
    }
    for (size_t i = 0; i < timers_.size(); ++i) {
        if (!timers_[i].dead && !timers_[i].paused) {
            runTimer(timers_[i], dt);
        }
    }
    // Cleared before merging, when no entry is being called any more.
    updating_ = false;
    mergePending();
}

// Fires at most once per frame and carries the remainder over. With interval 0.5 and dt 0.3 the
// timer gathers 0.3, then 0.6 and fires with 0.1 left, then 0.4, then 0.7 and fires again.
void Scheduler::runTimer(TimerEntry& timer, float dt) {
    timer.elapsed += dt;
    if (timer.useDelay) {
        // The first call comes when the delay is over, not one interval later: delay 1.0 with
        // interval 0.5 gives calls at about 1.0, 1.5 and 2.0.
        if (timer.elapsed < timer.delay) {
            return;
        }
        timer.elapsed -= timer.delay;
        timer.useDelay = false;
    } else if (timer.interval > 0.0f) {
        if (timer.elapsed < timer.interval) {
            return;
        }
        timer.elapsed -= timer.interval;
    } else {
        timer.elapsed = 0.0;
    }
    // An interval timer is told its nominal interval rather than the time really passed; a timer
    // without one gets the frame's delta.
    float passed = timer.interval > 0.0f ? timer.interval : dt;
    // The repeat count excludes the first call: repeat 2 runs at counts 0, 1 and 2, three calls in
    // all, and repeat 0 runs once.
    bool last = timer.repeat != kRepeatForever && timer.timesExecuted >= timer.repeat;
    ++timer.timesExecuted;
    if (last) {
        // Marked before the callback runs, so the callback may schedule the same key again and get
        // a fresh timer.
        timer.dead = true;
        hasDead_ = true;
    }
    timer.callback(passed);
}

void Scheduler::mergePending() {
    if (hasDead_) {
        // Counted before remove_if, which moves entries about and leaves the tail unspecified.
        for (const UpdateEntry& e : updates_)
            if (e.dead) erased(e.target);
        for (const TimerEntry& t : timers_)
            if (t.dead) erased(t.target);
        updates_.erase(std::remove_if(updates_.begin(), updates_.end(), [](const UpdateEntry& e) { return e.dead; }),
                       updates_.end());
        timers_.erase(std::remove_if(timers_.begin(), timers_.end(), [](const TimerEntry& t) { return t.dead; }),
                      timers_.end());
        hasDead_ = false;
    }
    std::vector<UpdateEntry> updates;
    updates.swap(pendingUpdates_);
    // Entries that died while pending are only counted off; the live ones are sorted in by
    // priority.
    for (UpdateEntry& e : updates) {
        if (e.dead)
            erased(e.target);
        else
            insertUpdate(std::move(e));
    }
    std::vector<TimerEntry> timers;
    timers.swap(pendingTimers_);
    // Timers have no priority and simply join the end in the order they were scheduled.
    for (TimerEntry& t : timers) {
        if (t.dead)
            erased(t.target);
        else
            timers_.push_back(std::move(t));
    }
}

// Counts one removed entry off its target's record. A paused record outlives its last entry, so
// the pause still holds for later scheduling.
void Scheduler::erased(const void* target) {
    auto it = targets_.find(target);
    if (it != targets_.end() && --it->second.entries == 0 && !it->second.paused) targets_.erase(it);
}

// ---------------------------------------------------------------- main-thread queue

void Scheduler::performFunctionInMainThread(std::function<void()> function) {
    // An empty function is dropped here, since calling it later would throw.
    if (!function) {
        return;
    }
    std::lock_guard<std::mutex> lock(queueMutex_);
    mainThreadQueue_.push_back(std::move(function));
}

void Scheduler::runFunctionsFromMainThread() {
    std::deque<std::function<void()>> work;
    {
        std::lock_guard<std::mutex> lock(queueMutex_);
        // The functions run without the lock, so they may queue more; those wait for the next call
        // instead of prolonging this one.
        work.swap(mainThreadQueue_);
    }
    for (auto& function : work) {
        function();
    }
}

size_t Scheduler::getMainThreadQueueSize() const {
    std::lock_guard<std::mutex> lock(queueMutex_);
    return mainThreadQueue_.size();
}

void Scheduler::removeAllFunctionsToBePerformedInMainThread() {
    std::deque<std::function<void()>> dropped;
    {
        std::lock_guard<std::mutex> lock(queueMutex_);
        dropped.swap(mainThreadQueue_);
    }
    // Destroyed outside the lock: a closure's destructor may queue more work.
}

}  // namespace engine
