#pragma once
// The host application on the desktop: every method of the host contract.
//  - Alerts are dialog boxes over the darkened scene: the title, the message wrapped inside
//    the box, up to three buttons in a row at a third of the screen's height (the first one
//    green); a click is reported through native::onClickCallback from the host's thread.
//    Alerts and the ad stand-ins stack: the newest shows, the others wait hidden under it and
//    show again in turn; the one shown swallows every touch.
//  - Videos and interstitials behave as the ad settings say (by default always ready, never
//    failing). Showing one covers the screen with a dark overlay and a countdown, then the
//    host reports it as an ad network does: a video watched to its end onMovieCallback then
//    onMovieEndCallback, a skipped one (the overlay's skip button) onMovieEndCallback then
//    onRestartCallback, one that fails to load onMovieErrorCallback; an interstitial
//    onRestartCallback when it closes or fails.
//  - Notifications, analytics, the game's log lines (its crash-report channel), shares and
//    review requests are appended to files in the writable directory
//    (host-notifications.log, host-events.log, host-log.log, host-share.log,
//    host-review.log). Crashes themselves go to crash.log (CrashLog.h).
//  - Vibration shakes the running scene; user ids are random UUIDs.
// Calls arrive on the main thread; the host's reports run on one host thread in order.
#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "apps/desktop/AdSettings.h"
#include "host/Host.h"

namespace desktop {

class DesktopHost : public host::TableHost {
public:
    // Where the game's log channel (clash_log) writes, one "USER_ID MESSAGE" line each.
    static constexpr const char* kGameLogFile = "host-log.log";

    explicit DesktopHost(AdSettings ads = {});
    ~DesktopHost() override;

    // Rewarded videos watched to their end so far.
    long long moviesWatched() const { return moviesWatched_.load(); }

    // Waits until every report handed to the host thread has been delivered, so a run is
    // the same whatever the threads' timing (the program calls it before each frame).
    void drain();

    // Runs `work` on the host's thread, after everything handed to it before.
    void post(std::function<void()> work);

    // Appends one line to a file in the writable directory.
    static void appendLine(const std::string& fileName, const std::string& line);

private:
    void defineMethods();
    void workerLoop();
    void showMovie();
    void showInterstitial();

    const AdSettings ads_;
    long long moviesAsked_ = 0;
    long long interstitialsAsked_ = 0;
    std::atomic<long long> moviesWatched_{0};

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<std::function<void()>> queue_;
    bool busy_ = false;
    bool stopping_ = false;
    std::thread worker_;
};

}  // namespace desktop
