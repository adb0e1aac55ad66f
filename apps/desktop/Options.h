#pragma once
// The desktop program's command line: a table of options, each with its argument name and
// its help text. Unknown options and missing arguments are refused with the usage text.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/render/sdl/WindowDrawing.h"

namespace desktop {

struct Options {
    bool headless = false;
    std::optional<long long> frames;  // stop after this many frames
    std::string dataDir;              // the writable directory
    std::optional<uint32_t> seed;
    std::string settingsFile;
    std::string scriptFile;
    std::optional<double> clock;  // device clock start, seconds since the epoch
    std::string stateJson;
    std::string language;  // device language override ("ja", "en", ...)
    int windowWidth = 0;   // --window WxH; 0 x 0: 900 high in the frame's shape
    int windowHeight = 0;
    std::optional<engine::WindowDrawing> drawing;  // --renderer (else the settings' "renderer")
    std::string screenshot;                        // PNG of what the last frame shows
    std::string audioLog;                          // one line per sound started and per bus change
    bool autoplay = false;                         // a bot plays and prints one progress line per game minute
    std::optional<int> autoplayResetAfter;         // farm frames before the bot resets (default 20 minutes)
    bool autoplayTrace = false;                    // the bot also prints each change of money and each act
    std::string report;                            // CSV balance report, one row per game minute
    std::string reportPlot;                        // PNG plot of the balance report
    bool help = false;
};

// Parses argv[1..]; on failure returns false and sets `error` to one line.
bool parseOptions(const std::vector<std::string>& args, Options& options, std::string& error);

// Whether the files the options name can be used before anything starts: a settings file
// that is missing, a directory or unreadable is refused, with `error` set to one line.
bool checkFiles(const Options& options, std::string& error);

// The usage text: every option with its argument and meaning.
std::string usage();

// Local time in ISO 8601 ("2026-01-05T10:00:00", also with a space instead of the T, with
// seconds left out, or with a trailing "Z" for UTC) as seconds since the epoch.
std::optional<double> parseIsoTime(const std::string& text);

}  // namespace desktop
