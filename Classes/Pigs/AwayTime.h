#pragma once
// The farm's time away from the player: the play-time bookkeeping of each session, the day
// count of the days played, the reminders scheduled at a departure, and the earnings-while-away
// offered on a return after an hour. The game manager holds one and answers for it.
//
// A play session runs while the farm is in front: it starts when a farm takes its first
// frame step and again whenever the game returns from the background, and it ends at each
// departure, when endSession adds it to the total. Time spent in the background is never
// play time.
#include <vector>

#include "Classes/Pigs/Coin.h"

class AwayTime {
public:
    // Records now as the start of a play session.
    void startSession();
    // Adds the running session to "all_session_time", then counts the day (dayLoginCheck).
    void endSession();
    // Counts today as a day played, once per local date, and reports the days and the
    // average session per day.
    void dayLoginCheck();
    // A departure after the tutorial: remembers when, ends the session and, when reminders
    // are on, schedules them anew; `discovered` is how many kinds of the collection are known.
    void leave(int discovered);
    // Whether the last departure was at least an hour ago (a clock set backwards is not).
    bool awayLongEnough() const;
    // One tenth of an hour's production, rounded up: ceil(mps * 3600 / 10), exact for any size.
    static Coin bonusFor(const Coin& mps);
    // Records an amount offered; every offer, in order.
    void recordOffer(const Coin& amount) { offers_.push_back(amount); }
    const std::vector<Coin>& offers() const { return offers_; }

private:
    std::vector<Coin> offers_;
};
