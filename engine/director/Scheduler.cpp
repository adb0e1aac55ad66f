#include "engine/director/Scheduler.h"

#include <algorithm>

#include "engine/base/Log.h"

namespace engine {

Scheduler::Scheduler() = default;
Scheduler::~Scheduler() = default;

// ---------------------------------------------------------------- update callbacks

void Scheduler::scheduleUpdate(void* target, int priority, bool paused, Callback callback) {
    if (isUpdateScheduled(target)) {
        return;  // one update callback per target; asking again is harmless
    }
    UpdateEntry entry{target, priority, _nextOrder++, std::move(callback), paused || _pausedTargets.count(target) > 0,
                      false};
    if (_updating) {
        _pendingUpdates.push_back(std::move(entry));
    } else {
        insertUpdate(std::move(entry));
    }
}

void Scheduler::insertUpdate(UpdateEntry entry) {
    // After every entry of the same or a lower priority: equal priorities keep arrival order.
    auto it = std::upper_bound(_updates.begin(), _updates.end(), entry.priority,
                               [](int p, const UpdateEntry& e) { return p < e.priority; });
    _updates.insert(it, std::move(entry));
}

void Scheduler::unscheduleUpdate(void* target) {
    for (auto* list : {&_updates, &_pendingUpdates}) {
        for (UpdateEntry& e : *list) {
            if (e.target == target && !e.dead) {
                e.dead = true;
                _hasDead = true;
            }
        }
    }
}

bool Scheduler::isUpdateScheduled(const void* target) const {
    for (const auto* list : {&_updates, &_pendingUpdates}) {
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
    for (auto* list : {&_timers, &_pendingTimers}) {
        for (TimerEntry& t : *list) {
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
                     paused || _pausedTargets.count(target) > 0,
                     false};
    if (_updating) {
        _pendingTimers.push_back(std::move(entry));
    } else {
        _timers.push_back(std::move(entry));
    }
}

void Scheduler::schedule(Callback callback, void* target, float interval, bool paused, const std::string& key) {
    schedule(std::move(callback), target, interval, kRepeatForever, 0.0f, paused, key);
}

void Scheduler::unschedule(const std::string& key, const void* target) {
    if (TimerEntry* t = findTimer(key, target)) {
        t->dead = true;
        _hasDead = true;
    }
}

void Scheduler::unscheduleAllForTarget(const void* target) {
    for (auto* list : {&_updates, &_pendingUpdates}) {
        for (UpdateEntry& e : *list) {
            if (e.target == target && !e.dead) {
                e.dead = true;
                _hasDead = true;
            }
        }
    }
    for (auto* list : {&_timers, &_pendingTimers}) {
        for (TimerEntry& t : *list) {
            if (t.target == target && !t.dead) {
                t.dead = true;
                _hasDead = true;
            }
        }
    }
    _pausedTargets.erase(target);
}

void Scheduler::unscheduleAll() {
    for (UpdateEntry& e : _updates) e.dead = true;
    for (UpdateEntry& e : _pendingUpdates) e.dead = true;
    for (TimerEntry& t : _timers) t.dead = true;
    for (TimerEntry& t : _pendingTimers) t.dead = true;
    _hasDead = true;
    _pausedTargets.clear();
    if (!_updating) {
        mergePending();
    }
}

bool Scheduler::isScheduled(const std::string& key, const void* target) const {
    return findTimer(key, target) != nullptr;
}

// ---------------------------------------------------------------- pausing

void Scheduler::pauseTarget(void* target) {
    _pausedTargets.insert(target);
    for (auto* list : {&_updates, &_pendingUpdates}) {
        for (UpdateEntry& e : *list) {
            if (e.target == target) e.paused = true;
        }
    }
    for (auto* list : {&_timers, &_pendingTimers}) {
        for (TimerEntry& t : *list) {
            if (t.target == target) t.paused = true;
        }
    }
}

void Scheduler::resumeTarget(void* target) {
    _pausedTargets.erase(target);
    for (auto* list : {&_updates, &_pendingUpdates}) {
        for (UpdateEntry& e : *list) {
            if (e.target == target) e.paused = false;
        }
    }
    for (auto* list : {&_timers, &_pendingTimers}) {
        for (TimerEntry& t : *list) {
            if (t.target == target) t.paused = false;
        }
    }
}

bool Scheduler::isTargetPaused(const void* target) const { return _pausedTargets.count(target) > 0; }

// ---------------------------------------------------------------- the frame

void Scheduler::update(float dt) {
    _updating = true;
    // Index loops: callbacks may schedule (into the pending lists) or unschedule (marking
    // entries dead), but never move the entries being walked.
    for (size_t i = 0; i < _updates.size(); ++i) {
        UpdateEntry& e = _updates[i];
        if (!e.dead && !e.paused) {
            // A copy: the callback may unschedule itself and must stay callable meanwhile.
            Callback callback = e.callback;
            callback(dt);
        }
    }
    for (size_t i = 0; i < _timers.size(); ++i) {
        if (!_timers[i].dead && !_timers[i].paused) {
            runTimer(_timers[i], dt);
        }
    }
    _updating = false;
    mergePending();
}

void Scheduler::runTimer(TimerEntry& timer, float dt) {
    timer.elapsed += dt;
    if (timer.useDelay) {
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
    float passed = timer.interval > 0.0f ? timer.interval : dt;
    bool last = timer.repeat != kRepeatForever && timer.timesExecuted >= timer.repeat;
    ++timer.timesExecuted;
    if (last) {
        timer.dead = true;
        _hasDead = true;
    }
    Callback callback = timer.callback;
    callback(passed);
}

void Scheduler::mergePending() {
    if (_hasDead) {
        _updates.erase(std::remove_if(_updates.begin(), _updates.end(), [](const UpdateEntry& e) { return e.dead; }),
                       _updates.end());
        _timers.erase(std::remove_if(_timers.begin(), _timers.end(), [](const TimerEntry& t) { return t.dead; }),
                      _timers.end());
        _hasDead = false;
    }
    std::vector<UpdateEntry> updates;
    updates.swap(_pendingUpdates);
    for (UpdateEntry& e : updates) {
        if (!e.dead) insertUpdate(std::move(e));
    }
    std::vector<TimerEntry> timers;
    timers.swap(_pendingTimers);
    for (TimerEntry& t : timers) {
        if (!t.dead) _timers.push_back(std::move(t));
    }
}

// ---------------------------------------------------------------- main-thread queue

void Scheduler::performFunctionInMainThread(std::function<void()> function) {
    if (!function) {
        return;
    }
    std::lock_guard<std::mutex> lock(_queueMutex);
    _mainThreadQueue.push_back(std::move(function));
}

void Scheduler::runFunctionsFromMainThread() {
    std::deque<std::function<void()>> work;
    {
        std::lock_guard<std::mutex> lock(_queueMutex);
        work.swap(_mainThreadQueue);
    }
    for (auto& function : work) {
        function();
    }
}

size_t Scheduler::getMainThreadQueueSize() const {
    std::lock_guard<std::mutex> lock(_queueMutex);
    return _mainThreadQueue.size();
}

void Scheduler::removeAllFunctionsToBePerformedInMainThread() {
    std::deque<std::function<void()>> dropped;
    {
        std::lock_guard<std::mutex> lock(_queueMutex);
        dropped.swap(_mainThreadQueue);
    }
    // Destroyed outside the lock: a closure's destructor may queue more work.
}

}  // namespace engine
