/*
 * Passes advertising, review, vibration and analytics requests to the host, and turns the host's
 * video reports back into game state. Showing a video suspends the sound, stops the game manager
 * and sets two flags, one for the "watched" report and one for the "closed" report. The reports
 * may come in either order, and the one that clears the last flag resumes the sound and completes
 * the video in the manager. Cancelling after an error clears both flags and completes nothing.
 * Most steps that use the manager allow for there being none.
 */
#include "Classes/System/Advertising/AdUtils.h"

#include "Classes/Pigs/GameManager.h"
#include "Classes/System/Alert/AlertViewManager.h"
#include "Classes/System/AudioManager/AudioManager.h"
#include "Classes/System/Common/Common.h"
#include "Classes/System/Common/UserDefaultCache.h"
#include "Classes/System/Data/LocalizeManager.h"
#include "engine/base/Log.h"
#include "host/HostBridge.h"

namespace {

// Set by showMovie; cleared by the host's "watched to the reward" and "closed" reports.
bool g_movieRequest = false;
// Read together with g_movieRequest: both set means no report yet, only this one set means watched
// but still open, only the other set means closed without a watched report, and both clear means
// nothing is outstanding.
bool g_movieClose = false;

int frameAll() {
    GameManager* manager = GameManager::getInstance();
    return manager ? manager->getFrameAllCounter() : 0;
}

void markInterstitial() {
    if (GameManager* manager = GameManager::getInstance()) manager->setInsteCount();
}

// A key that was never stored counts as 0, so the first call stores 1.
void addStoredCount(const char* key) {
    UserDefaultCache* store = UserDefaultCache::getInstance();
    store->setIntegerForKey(key, store->getIntegerForKey(key, 0) + 1);
}

}  // namespace

void AdUtils::initAd() {
    // The second argument is a JNI method descriptor and has to agree with the argument list:
    // "()V" takes nothing and returns nothing, "(I)V" takes one int, hence the explicit int32_t
    // values in the calls below.
    host::callVoid("initAd", "()V");
    sendEvent("start", false);
}

bool AdUtils::isInterstitial() { return host::callBool("isInterstitial", "()Z"); }

void AdUtils::showInterstitial(bool force) {
    GameManager* manager = GameManager::getInstance();
    // An unforced call is refused until more than the gap has passed since the manager's
    // interstitial count. With a count of 1000, frame 1000 + kInterstitialGapFrames is still
    // refused and the next one passes. Without a manager there is no gap to test.
    if (!force && manager && frameAll() <= manager->getInsteCount() + kInterstitialGapFrames) return;
    if (manager) manager->stop();
    // A forced interstitial leaves the count alone, so it does not delay the next unforced one.
    if (!force) markInterstitial();
    addStoredCount("inste_count");
    host::callVoid("showInterstitial", "(I)V", {int32_t{0}});
}

// Goes straight to the host: no gap test, no stopping of the game and no stored count.
void AdUtils::showInterstitialAd(int n) { host::callVoid("showInterstitial", "(I)V", {int32_t{n}}); }

bool AdUtils::isMovie() { return host::callBool("isMovie", "()Z"); }

void AdUtils::showMovie() {
    AudioManager::getInstance()->suspned();
    if (GameManager* manager = GameManager::getInstance()) {
        manager->startMovie();
        manager->stop();
    }
    addStoredCount("movie_count");
    // Both flags are set before the host is called, so its reports cannot find them clear and be
    // ignored.
    g_movieRequest = true;
    g_movieClose = true;
    host::callVoid("showMovie", "(I)V", {int32_t{0}});
}

void AdUtils::reqReview() {
    markInterstitial();
    host::callVoid("reqReview", "()V");
}

void AdUtils::feedBack() {
    // A player who never changed the setting has vibration on, as a missing value reads as true.
    if (!UserDefaultCache::getInstance()->getBoolForKey("vibe", true)) return;
    markInterstitial();
    host::callVoid("feedBack", "()V");
}

void AdUtils::sendEvent(const std::string& name, bool flag) {
    host::callVoid("sendEvent", "(Ljava/lang/String;Z)V", {name, flag});
}

void AdUtils::sendEventLevel(int level, int value) {
    // Level 3 with value 40 sends 3, 40 and the name "reset_3".
    std::string name = sret("reset_%d", level);
    host::callVoid("sendEventLevel", "(IILjava/lang/String;)V", {int32_t{level}, int32_t{value}, name});
}

void AdUtils::setUserProperty(const std::string& name, const std::string& value) {
    host::callVoid("setUserProperty", "(Ljava/lang/String;Ljava/lang/String;)V", {name, value});
}

void AdUtils::destroyBanner() { host::callVoid("destroyBanner", "()V"); }

void AdUtils::attRequest(const std::function<void()>& callback) {
    // The callback runs at once, before this function returns; an empty one is skipped.
    if (callback) callback();
}

// Each report clears its flag; the one that arrives second completes the video. A report
// whose flag is already clear (a repeat, one after a cancelled error, or one without any
// video asked for) is the host's mistake: granting on it would pay a reward twice.
void AdUtils::movieSuccess() {
    if (!g_movieRequest) {
        engine::log("AdUtils: the host reported a watched video that is not outstanding; ignored");
        return;
    }
    g_movieRequest = false;
    // Watched but still open: the game stays stopped and silent until movieClose() completes the
    // video.
    if (g_movieClose) return;
    completeMovie();
}

void AdUtils::movieClose() {
    if (!g_movieClose) {
        engine::log("AdUtils: the host reported a closed video that is not outstanding; ignored");
        return;
    }
    g_movieClose = false;
    // Closed with no watched report so far: a later movieSuccess() completes the video, while
    // restartCallback() covers the return to the game without one.
    if (g_movieRequest) return;
    completeMovie();
}

// Reached from the two reports above once both flags are clear, so it runs once for each
// showMovie() at most.
void AdUtils::completeMovie() {
    AudioManager::getInstance()->resume();
    if (GameManager* manager = GameManager::getInstance()) {
        manager->movie();
        manager->endMovie();
    }
}

void AdUtils::movieError() {
    AlertViewManager::getInstance()->showAlertView(
            localized("広告エラー"), localized("動画広告の取得に失敗しました。リトライしますか？"),
            [](AlertViewManager::ButtonType button) {
                if (button == AlertViewManager::BUTTON_2) {
                    // The retry calls the host directly and not through showMovie(): the flags,
                    // the suspended sound and the stopped game are still in place, and movie_count
                    // does not go up again. If no video is available, the alert opens anew.
                    if (isMovie())
                        host::callVoid("showMovie", "(I)V", {int32_t{0}});
                    else
                        movieError();
                    return;
                }
                // With both flags cleared, a late report for the cancelled video is ignored. The
                // game restarts and the video ends without manager->movie(), the step that
                // completeMovie() adds.
                g_movieRequest = false;
                g_movieClose = false;
                AudioManager::getInstance()->resume();
                if (GameManager* manager = GameManager::getInstance()) {
                    manager->restart();
                    manager->endMovie();
                }
            },
            AlertViewManager::TWO, localized("キャンセル"), localized("リトライ"));
}

void AdUtils::restartCallback() {
    GameManager* manager = GameManager::getInstance();
    if (!manager) return;
    manager->restart();
    // Matches a video that was closed but not reported as watched, while the manager's movie
    // status is 1. The sound comes back and the video ends without completeMovie().
    if (g_movieRequest && !g_movieClose && manager->getMovieStatus() == 1) {
        AudioManager::getInstance()->resume();
        manager->endMovie();
    }
}

bool AdUtils::isMovieRequestPending() { return g_movieRequest; }
bool AdUtils::isMovieClosePending() { return g_movieClose; }

void AdUtils::resetForTests() {
    g_movieRequest = false;
    g_movieClose = false;
}
