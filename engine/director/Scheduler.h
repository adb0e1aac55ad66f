#pragma once
// Runs the per-frame work of the game: update callbacks (one per target, ordered by
// priority, then by when they were scheduled), interval callbacks under string keys, and the
// run-on-main-thread queue, the only place where another thread hands work to the game.
//
// Targets are opaque pointers (usually nodes); the scheduler does not own them. Callbacks
// added during a frame first run on the next frame; callbacks removed during a frame never
// run again, even later in the same frame.
#include <climits>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

// Repeat count of a callback that runs until it is unscheduled.
constexpr unsigned int kRepeatForever = UINT_MAX - 1;

class Scheduler {
public:
    using Callback = std::function<void(float)>;
    // Priority of the engine's own per-frame work (actions), which runs before any node.
    static constexpr int PRIORITY_SYSTEM = INT_MIN;

    Scheduler();
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // One update callback per target; scheduling it again changes nothing.
    void scheduleUpdate(void* target, int priority, bool paused, Callback callback);
    void unscheduleUpdate(void* target);
    // Calls `callback` every `interval` seconds (0: every frame), `repeat` extra times after
    // the first (kRepeatForever: no end), the first call after `delay` seconds (or after one
    // interval when delay is 0). Scheduling an existing key of the target replaces its
    // interval and keeps its callback.
    void schedule(Callback callback, void* target, float interval, unsigned int repeat, float delay, bool paused,
                  const std::string& key);
    void schedule(Callback callback, void* target, float interval, bool paused, const std::string& key);
    void unschedule(const std::string& key, const void* target);
    void unscheduleAllForTarget(const void* target);
    void unscheduleAll();
    bool isScheduled(const std::string& key, const void* target) const;
    bool isUpdateScheduled(const void* target) const;

    void pauseTarget(void* target);
    void resumeTarget(void* target);
    bool isTargetPaused(const void* target) const;

    // One frame: update callbacks by priority, then interval callbacks in scheduling order.
    void update(float dt);

    // ---- run-on-main-thread queue (thread-safe)
    // Queues `function` for the start of the next frame; safe from any thread.
    void performFunctionInMainThread(std::function<void()> function);
    // Runs everything queued so far in arrival order; work queued meanwhile waits a frame.
    void runFunctionsFromMainThread();
    size_t getMainThreadQueueSize() const;
    // Drops queued work without running it (teardown).
    void removeAllFunctionsToBePerformedInMainThread();

private:
    struct UpdateEntry {
        void* target;
        int priority;
        unsigned long long order;
        Callback callback;
        bool paused;
        bool dead;
    };
    struct TimerEntry {
        void* target;
        std::string key;
        Callback callback;
        float interval;
        float delay;
        unsigned int repeat;
        unsigned int timesExecuted;
        double elapsed;
        bool useDelay;
        bool paused;
        bool dead;
    };

    void insertUpdate(UpdateEntry entry);
    void mergePending();
    TimerEntry* findTimer(const std::string& key, const void* target);
    const TimerEntry* findTimer(const std::string& key, const void* target) const;
    void runTimer(TimerEntry& timer, float dt);
    // What the scheduler knows of a target: its entries in the lists (live or not yet
    // erased) and whether it is paused. Nodes pause, resume and clean up as they come and go,
    // and most have nothing scheduled: one look-up answers both.
    struct TargetState {
        size_t entries = 0;
        bool paused = false;
    };
    bool hasEntries(const void* target) const {
        auto it = targets_.find(target);
        return it != targets_.end() && it->second.entries > 0;
    }
    void added(const void* target) { ++targets_[target].entries; }
    // Lifts the target's pause; returns the number of its entries in the lists, live or not
    // yet erased (none: its record is then dropped).
    size_t unpauseRecord(const void* target);
    // Pauses or resumes the target's `entries` entries in the lists.
    void setPaused(const void* target, size_t entries, bool paused);
    void erased(const void* target);

    std::vector<UpdateEntry> updates_;  // sorted by priority, then order
    std::vector<TimerEntry> timers_;    // in scheduling order
    std::vector<UpdateEntry> pendingUpdates_;
    std::vector<TimerEntry> pendingTimers_;
    // Targets with entries or paused; a target with neither has no record.
    std::unordered_map<const void*, TargetState> targets_;
    unsigned long long nextOrder_ = 0;
    bool updating_ = false;
    bool hasDead_ = false;

    mutable std::mutex queueMutex_;
    std::deque<std::function<void()>> mainThreadQueue_;
};

}  // namespace engine
