#pragma once
// The one source of dates and times of day for the whole program. It follows the system
// clock unless a test or the desktop's --clock fixes it; headless runs then advance it by
// hand (1/60 s per frame), so runs are reproducible. Safe to read from any thread.
#include <chrono>
#include <cstdint>
#include <ctime>

namespace engine {

class Clock {
public:
    using TimePoint = std::chrono::system_clock::time_point;

    // Seconds since the Unix epoch, with the fraction.
    static double now();
    // Whole seconds since the Unix epoch (rounded down).
    static int64_t nowSeconds();
    static TimePoint nowTimePoint();

    // Local calendar breakdown (localtime_r) of now, or of a given time.
    static std::tm localTime();
    static std::tm localTime(int64_t secondsSinceEpoch);

    // Stops the clock at this time; it moves only through advance() from now on.
    static void setFixed(double secondsSinceEpoch);
    // Follows the system clock again (drops any fixed time and any advance).
    static void useSystemClock();
    static bool isFixed();
    // Moves the clock forward (a negative value moves it back). On the system clock this
    // shifts every later reading by the same amount.
    static void advance(double seconds);
};

}  // namespace engine
