#pragma once
// How the desktop host's stand-in ad network behaves, from the member "ads" of the settings
// file: whether a rewarded video or an interstitial is ready, how long each runs, how often one
// fails, and whether the video shows a skip button. The defaults are an ad network that always
// has an ad and never fails.
#include <string>

namespace desktop {

struct AdSettings {
    bool movieReady = true;         // "movie_ready": isMovie's answer
    bool interstitialReady = true;  // "interstitial_ready": isInterstitial's answer
    int movieFrames = 180;          // "movie_seconds" x 60: how long a video runs
    int interstitialFrames = 120;   // "interstitial_seconds" x 60
    int movieFailEvery = 0;         // "movie_fail_every": every Nth video fails to load (0: none)
    int interstitialFailEvery = 0;  // "interstitial_fail_every": every Nth interstitial fails
    bool skipButton = true;         // "skip_button": the video overlay offers a skip
};

// Reads the member "ads" of the JSON settings file at `path` into `settings`; a file without it
// leaves the defaults. False with one line in `error` for a file that cannot be read or a member
// of the wrong type or out of range (the settings are then left as they were).
bool loadAdSettings(const std::string& path, AdSettings& settings, std::string& error);
// The same from the text of a settings file (`source` names it in the error).
bool parseAdSettings(const std::string& text, const std::string& source, AdSettings& settings, std::string& error);

}  // namespace desktop
