#pragma once
// The game's bridge to the host's ad, analytics, review and vibration services. Every call
// is a static method of the host looked up by name and signature; a host that lacks one
// makes the call do nothing and a query answer false. The host's video reports come back
// through the native callbacks, on the main thread. Main thread only.
#include <functional>
#include <string>

class AdUtils {
public:
    // Frames that must pass after an interstitial, a review request or a vibration before
    // the next interstitial.
    static constexpr int kInterstitialGapFrames = 1800;

    static void initAd();
    static bool isInterstitial();
    // Shows an interstitial unless one (or a review request or vibration) was shown less
    // than 1800 frames ago; `force` skips that check and leaves the mark alone.
    static void showInterstitial(bool force);
    static void showInterstitialAd(int n);
    static bool isMovie();
    // Pauses the farm and the sound and asks the host for a rewarded video.
    static void showMovie();
    static void reqReview();
    // A short vibration, when the player allows it ("vibe").
    static void feedBack();
    static void sendEvent(const std::string& name, bool flag);
    static void sendEventLevel(int level, int value);
    static void setUserProperty(const std::string& name, const std::string& value);
    static void destroyBanner();
    // No tracking-permission prompt on this platform: runs the callback at once.
    static void attRequest(const std::function<void()>& callback);
    static bool isOtherAudioPlaying() { return false; }

    // The host's video reports.
    static void movieSuccess();
    static void movieClose();
    static void movieError();
    // The host's report that a full-screen ad has closed: the farm resumes. A video closed
    // before its reward is over then too: the sound comes back and no video counts as
    // playing (a watched report that still comes pays as usual).
    static void restartCallback();

    // The two video flags, for tests.
    static bool isMovieRequestPending();
    static bool isMovieClosePending();
    static void resetForTests();

private:
    static void completeMovie();
};
