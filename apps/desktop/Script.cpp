/*
 * Turns script text into events sorted by frame and hands them out as the frames come. Each line
 * is parsed on its own into a fresh event, so a refused line leaves nothing behind. Delivery walks
 * the sorted list once with an index that only moves forward.
 */
#include "apps/desktop/Script.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "engine/base/Log.h"

namespace desktop {

namespace {

// Succeeds only when exactly `count` finite numbers fill the rest of the line: "tap 10 20 5" fails
// on the leftover "5". A count of 0 skips the loop and leaves just the check for leftovers.
bool readNumbers(std::istringstream& in, int count, double* out) {
    for (int i = 0; i < count; ++i) {
        if (!(in >> out[i]) || !std::isfinite(out[i])) return false;
    }
    std::string rest;
    return !(in >> rest);
}

// One line into an event; false with the reason when it does not parse.
bool parseLine(const std::string& line, ScriptEvent& event, std::string& reason) {
    std::istringstream in(line);
    std::string frameText, verb;
    if (!(in >> frameText >> verb)) {
        reason = "expected FRAME and an event";
        return false;
    }
    char* end = nullptr;
    long long frame = std::strtoll(frameText.c_str(), &end, 10);
    // strtoll stops at the first character it cannot use, so "12x" or "1.5" leaves `end` short of
    // the terminator and is refused.
    if (*end != '\0' || frameText.empty() || frame < 0) {
        reason = "the frame \"" + frameText + "\" is not a whole number of 0 or more";
        return false;
    }
    event.frame = frame;
    double v[4];
    if (verb == "tap") {
        // The comma operator stores the reason and then returns false.
        if (!readNumbers(in, 2, v)) return reason = "tap needs X Y", false;
        event.kind = ScriptEvent::Kind::Tap;
        event.x1 = static_cast<float>(v[0]);
        event.y1 = static_cast<float>(v[1]);
    } else if (verb == "drag") {
        if (!readNumbers(in, 4, v)) return reason = "drag needs X1 Y1 X2 Y2", false;
        event.kind = ScriptEvent::Kind::Drag;
        event.x1 = static_cast<float>(v[0]);
        event.y1 = static_cast<float>(v[1]);
        event.x2 = static_cast<float>(v[2]);
        event.y2 = static_cast<float>(v[3]);
    } else if (verb == "back" || verb == "background" || verb == "foreground") {
        if (!readNumbers(in, 0, v)) return reason = verb + " takes no arguments", false;
        event.kind = verb == "back"         ? ScriptEvent::Kind::Back
                     : verb == "background" ? ScriptEvent::Kind::Background
                                            : ScriptEvent::Kind::Foreground;
    } else if (verb == "wait") {
        if (!readNumbers(in, 1, v) || v[0] < 0) return reason = "wait needs SECONDS (0 or more)", false;
        event.kind = ScriptEvent::Kind::Wait;
        event.seconds = v[0];
    } else if (verb == "press") {
        std::string rest;
        if (!(in >> event.path) || (in >> rest)) return reason = "press needs one PATH", false;
        event.kind = ScriptEvent::Kind::Press;
    } else {
        reason = "unknown event \"" + verb + "\"";
        return false;
    }
    return true;
}

}  // namespace

std::vector<ScriptEvent> parseScript(const std::string& text, const std::string& sourceName) {
    std::vector<ScriptEvent> events;
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        ++number;
        // Files with Windows line ends leave a '\r' here; without this a blank line would count as
        // text and be logged as an error.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line[start] == '#') continue;
        ScriptEvent event;
        std::string reason;
        if (!parseLine(line, event, reason)) {
            engine::log("script %s:%d: %s; line skipped: %s", sourceName.c_str(), number, reason.c_str(), line.c_str());
            continue;
        }
        event.line = number;
        events.push_back(event);
    }
    // take() stops at the first event that is not yet due, so it needs ascending frames.
    std::stable_sort(events.begin(), events.end(),
                     [](const ScriptEvent& a, const ScriptEvent& b) { return a.frame < b.frame; });
    return events;
}

// With events at frames 0, 5, 5 and 9, take(0) returns one event, and take(5) then returns both
// fives and leaves next_ at 3.
std::vector<ScriptEvent> Script::take(long long frame) {
    std::vector<ScriptEvent> due;
    while (next_ < events_.size() && events_[next_].frame <= frame) due.push_back(events_[next_++]);
    return due;
}

}  // namespace desktop
