/*
 * Turns the command line into an Options value by matching each argument against one static table,
 * whose rows carry the name, the argument label, the help text and the function that stores the
 * value. parseOptions and usage walk the same table, so a new row is accepted and documented at
 * once. Rows with a constrained value hand it to parseInteger, parseIsoTime or the parsers of
 * Display.h. Parsing opens no file; checkFiles does that as a separate step on the filled Options.
 */
#include "apps/desktop/Options.h"

#include "apps/desktop/Display.h"
#include "engine/platform/FileUtils.h"

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <sstream>

namespace desktop {

namespace {

// One command line option. `apply` stores the value and returns false to refuse it, which
// parseOptions reports as a bad value; a switch receives an empty string.
struct OptionRow {
    const char* name;
    const char* argument;  // null: a switch
    const char* help;
    std::function<bool(Options&, const std::string&)> apply;
};

// Accepts a decimal number only when it fills the text to its end and lies in low..high, both
// included. "12x" is refused because the conversion stops at the x. `out` is written only on
// success.
bool parseInteger(const std::string& text, long long low, long long high, long long& out) {
    // strtoll turns an empty text into 0 with `end` at the terminator, so without this line ""
    // would pass as a valid 0.
    if (text.empty()) return false;
    // strtoll sets errno on overflow but does not clear it on success; an older error left here
    // would refuse a good number.
    errno = 0;
    char* end = nullptr;
    long long value = std::strtoll(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || value < low || value > high) return false;
    out = value;
    return true;
}

// Built at the first call and kept until the program exits, so pointers to its rows stay valid.
// File and text rows assign first and then test for empty, so an empty argument is refused
// although the field has already been overwritten. An option given twice keeps its last value.
const std::vector<OptionRow>& table() {
    static const std::vector<OptionRow> rows = {
            {"--headless", nullptr, "run without a window (null renderer, null audio device)",
             [](Options& o, const std::string&) { return o.headless = true; }},
            {"--frames", "N", "stop after N frames",
             [](Options& o, const std::string& v) {
                 long long n;
                 // 0 is allowed and gives a run whose frame loop does not turn once.
                 if (!parseInteger(v, 0, 1000000000000LL, n)) return false;
                 o.frames = n;
                 return true;
             }},
            {"--data-dir", "DIR", "the writable directory (player database, downloads, host logs)",
             [](Options& o, const std::string& v) { return !(o.dataDir = v).empty(); }},
            {"--seed", "N", "seed of the game's random numbers (0 to 4294967295)",
             [](Options& o, const std::string& v) {
                 long long n;
                 // The upper limit is the largest 32-bit unsigned value, so the cast below loses
                 // nothing.
                 if (!parseInteger(v, 0, 4294967295LL, n)) return false;
                 o.seed = static_cast<uint32_t>(n);
                 return true;
             }},
            {"--settings", "FILE", "JSON settings file (database pass phrase, servers)",
             [](Options& o, const std::string& v) { return !(o.settingsFile = v).empty(); }},
            {"--script", "FILE", "scripted input, one event a line (FRAME tap X Y, ...)",
             [](Options& o, const std::string& v) { return !(o.scriptFile = v).empty(); }},
            {"--clock", "TIME", "the device clock starts at this local time (ISO 8601)",
             [](Options& o, const std::string& v) {
                 o.clock = parseIsoTime(v);
                 return o.clock.has_value();
             }},
            {"--state-json", "FILE", "write the farm's state as JSON at exit",
             [](Options& o, const std::string& v) { return !(o.stateJson = v).empty(); }},
            {"--lang", "CODE", "device language (ja, en, ...) instead of the environment's",
             [](Options& o, const std::string& v) { return !(o.language = v).empty(); }},
            {"--window", "WxH", "window size in pixels (default 900 high, the phone's shape)",
             [](Options& o, const std::string& v) {
                 // Parsed into a scratch value, so a refused size leaves the options as they were,
                 // and only the two sizes are copied out.
                 DisplaySettings window;
                 if (!parseWindowOption(v, window)) return false;
                 o.windowWidth = window.windowWidth;
                 o.windowHeight = window.windowHeight;
                 return true;
             }},
            {"--renderer", "MODE",
             "who draws the window: auto (SDL's accelerated renderer on a graphics card, else the game's "
             "rasterizer), software (the rasterizer) or accelerated (SDL's renderer)",
             [](Options& o, const std::string& v) {
                 DisplaySettings display;
                 if (!parseRendererOption(v, display)) return false;
                 o.drawing = display.drawing;
                 return true;
             }},
            {"--screenshot", "FILE", "write what the last frame shows to a PNG file (also with --headless)",
             [](Options& o, const std::string& v) { return !(o.screenshot = v).empty(); }},
            {"--audio-log", "FILE", "write one line per sound started and per bus change (frame, event, bus, volume)",
             [](Options& o, const std::string& v) { return !(o.audioLog = v).empty(); }},
            {"--autoplay", nullptr,
             "a bot plays (taps, shipping, purchases, videos, resets) and prints progress each game minute",
             [](Options& o, const std::string&) { return o.autoplay = true; }},
            {"--report", "FILE", "write a CSV balance report, one row per game minute (coins, production, kinds, ...)",
             [](Options& o, const std::string& v) { return !(o.report = v).empty(); }},
            {"--report-plot", "FILE", "draw the balance report as a PNG plot at the end of the run (gnuplot)",
             [](Options& o, const std::string& v) { return !(o.reportPlot = v).empty(); }},
            {"--autoplay-reset-after", "N", "the bot resets the farm once it has run N frames (default 72000)",
             [](Options& o, const std::string& v) {
                 long long n;
                 // The limit fits a 32-bit int, which keeps the cast below exact; 0 is refused.
                 if (!parseInteger(v, 1, 2147483647LL, n)) return false;
                 o.autoplayResetAfter = static_cast<int>(n);
                 return true;
             }},
            {"--autoplay-trace", nullptr,
             "the bot prints every change of coins or stock and each act (ship, buy, answer, video, reset) before it",
             [](Options& o, const std::string&) { return o.autoplayTrace = true; }},
            {"--help", nullptr, "print this text", [](Options& o, const std::string&) { return o.help = true; }},
    };
    return rows;
}

}  // namespace

// Stops at the first argument it cannot use; `options` then keeps what the earlier arguments
// stored. For "--frames 10 --headless" the first turn consumes two arguments and the second turn
// starts at "--headless".
bool parseOptions(const std::vector<std::string>& args, Options& options, std::string& error) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        const OptionRow* option = nullptr;
        for (const OptionRow& candidate : table())
            if (arg == candidate.name) option = &candidate;
        if (!option) {
            error = "unknown option \"" + arg + "\"";
            return false;
        }
        std::string value;
        if (option->argument) {
            if (i + 1 >= args.size()) {
                error = std::string(option->name) + " needs " + option->argument;
                return false;
            }
            // Advancing `i` here keeps the loop from reading the value as an option. The value is
            // taken whatever it looks like, so "--frames -5" fails as a bad value, not as an
            // unknown option.
            value = args[++i];
        }
        if (!option->apply(options, value)) {
            error = std::string("bad value \"") + value + "\" for " + option->name;
            return false;
        }
    }
    return true;
}

// Only the settings file is tested, and not naming one counts as success. The file is read in full
// and its content dropped; just the outcome and the reason for a failure are used.
bool checkFiles(const Options& options, std::string& error) {
    if (options.settingsFile.empty()) return true;
    std::string text, why;
    if (engine::FileUtils::readFile(options.settingsFile, text, why)) return true;
    error = "settings file \"" + options.settingsFile + "\" cannot be read: " + why;
    return false;
}

std::string usage() {
    std::ostringstream out;
    out << "usage: pigfarm [options]\n";
    for (const OptionRow& option : table()) {
        std::string left =
                std::string("  ") + option.name + (option.argument ? std::string(" ") + option.argument : "");
        // Help starts at column 22, counting the two-space indent: "  --frames N" has 12
        // characters and gets 10 spaces. A left part of 22 or more gets a single space, so its
        // help text starts further right.
        out << left << std::string(left.size() < 22 ? 22 - left.size() : 1, ' ') << option.help << "\n";
    }
    return out.str();
}

// Tries four layouts in turn and takes the first that consumes the whole text. "2026-01-05 10:00"
// fails the first three and matches the last; a date without a time matches none and gives
// nullopt.
std::optional<double> parseIsoTime(const std::string& input) {
    std::string text = input;
    bool utc = false;
    // The suffix is removed because none of the formats contains it; from here on only `utc`
    // remembers it.
    if (!text.empty() && (text.back() == 'Z' || text.back() == 'z')) {
        utc = true;
        text.pop_back();
    }
    for (const char* format : {"%Y-%m-%dT%H:%M:%S", "%Y-%m-%d %H:%M:%S", "%Y-%m-%dT%H:%M", "%Y-%m-%d %H:%M"}) {
        // Cleared for each attempt, since a failed strptime may leave some fields filled.
        std::tm tm{};
        const char* end = strptime(text.c_str(), format, &tm);
        if (!end || *end != '\0') continue;
        // Lets mktime work out whether daylight saving applies on that date. The zero from the
        // initialisation would mean standard time and shift summer times by an hour.
        tm.tm_isdst = -1;
        std::time_t t = utc ? timegm(&tm) : std::mktime(&tm);
        // -1 is how both conversions report failure, so the one real time with that value, a
        // second before the epoch, is refused too.
        if (t == static_cast<std::time_t>(-1)) return std::nullopt;
        return static_cast<double>(t);
    }
    return std::nullopt;
}

}  // namespace desktop
