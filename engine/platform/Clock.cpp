/*
 * Every reading is a base plus an advanced amount, where the base is the fixed time if one is set
 * and the system time otherwise. Whole seconds, time points and the current local time derive from
 * now(), so a fixed or shifted clock reaches them alike. One shared state object holds it all, and
 * each call that touches it takes its lock.
 */
#include "engine/platform/Clock.h"

#include <cmath>
#include <mutex>

namespace engine {
namespace {

// The base and the advanced amount are kept apart: adding 1/60 s to a value near 1.7e9
// each frame would lose precision, summing the small steps on their own does not.
struct ClockState {
    std::mutex mutex;
    bool fixed = false;
    double fixedBase = 0.0;
    double advanced = 0.0;
};

ClockState& state() {
    static ClockState clock;
    return clock;
}

double systemNow() {
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

}  // namespace

double Clock::now() {
    ClockState& clock = state();
    std::lock_guard<std::mutex> lock(clock.mutex);
    double base = clock.fixed ? clock.fixedBase : systemNow();
    return base + clock.advanced;
}

// Flooring before the cast matters below zero: -0.5 gives -1, where a plain cast would give 0.
int64_t Clock::nowSeconds() { return static_cast<int64_t>(std::floor(now())); }

Clock::TimePoint Clock::nowTimePoint() {
    using namespace std::chrono;
    return TimePoint(duration_cast<system_clock::duration>(duration<double>(now())));
}

std::tm Clock::localTime() { return localTime(nowSeconds()); }

std::tm Clock::localTime(int64_t secondsSinceEpoch) {
    std::time_t t = static_cast<std::time_t>(secondsSinceEpoch);
    std::tm out{};
    localtime_r(&t, &out);
    return out;
}

void Clock::setFixed(double secondsSinceEpoch) {
    ClockState& clock = state();
    std::lock_guard<std::mutex> lock(clock.mutex);
    clock.fixed = true;
    clock.fixedBase = secondsSinceEpoch;
    // An earlier advance must not carry over: after advance(5), a clock fixed at 100 would
    // otherwise read 105.
    clock.advanced = 0.0;
}

void Clock::useSystemClock() {
    ClockState& clock = state();
    std::lock_guard<std::mutex> lock(clock.mutex);
    clock.fixed = false;
    clock.fixedBase = 0.0;
    clock.advanced = 0.0;
}

bool Clock::isFixed() {
    ClockState& clock = state();
    std::lock_guard<std::mutex> lock(clock.mutex);
    return clock.fixed;
}

void Clock::advance(double seconds) {
    ClockState& clock = state();
    std::lock_guard<std::mutex> lock(clock.mutex);
    clock.advanced += seconds;
}

}  // namespace engine
