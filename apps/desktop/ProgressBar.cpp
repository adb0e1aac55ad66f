/*
 * Keeps a status line on a terminal, with the decision to draw at all made once in the
 * constructor. update limits how often draw runs, draw prints what text composes, and `shown_`
 * records whether the line is on screen so that clear erases only when needed. While active, the
 * bar also holds the engine's log sink, which the destructor gives up.
 */
#include "apps/desktop/ProgressBar.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"

namespace desktop {

namespace {

constexpr std::chrono::milliseconds kDrawEvery{200};
constexpr int kBarWidth = 24;

// "1h02m03s", "4m05s", "6s".
std::string duration(double seconds) {
    // Rounds to whole seconds and lifts negative values to 0. 3723 gives "1h02m03s".
    const long long s = std::max(0LL, std::llround(seconds));
    char text[32];
    if (s >= 3600)
        std::snprintf(text, sizeof text, "%lldh%02lldm%02llds", s / 3600, s / 60 % 60, s % 60);
    else if (s >= 60)
        std::snprintf(text, sizeof text, "%lldm%02llds", s / 60, s % 60);
    else
        std::snprintf(text, sizeof text, "%llds", s);
    return text;
}

}  // namespace

ProgressBar::ProgressBar(std::FILE* out, long long totalFrames, double framesPerSecond)
    : out_(out), totalFrames_(totalFrames), framesPerSecond_(framesPerSecond) {
    // The order matters: fileno must not see a null stream. A total of 0 is ruled out because text
    // divides by it.
    active_ = out_ && totalFrames_ > 0 && isatty(fileno(out_));
    start_ = lastDraw_ = std::chrono::steady_clock::now();
    if (!active_) return;
    // Log lines go above the bar: clear it, write the line, and let the next frame draw again.
    engine::setLogSink([this](const std::string& line) {
        // The sink holds `this`, so an active bar must stay at its address until it is destroyed.
        clear();
        std::fprintf(stderr, "%s\n", line.c_str());
    });
}

ProgressBar::~ProgressBar() {
    // An inactive bar installed no sink, so it leaves the current one alone.
    if (active_) engine::setLogSink({});
}

// With 3600 frames at 60 a second, frame 900 after 5 wall seconds fills 6 of 24 cells and shows
// 15s of 1m00s, 180 fps, 3x and 15s left. Without elapsed time the time left is "?".
std::string ProgressBar::text(long long frame, double wallSeconds) const {
    const double done = std::clamp(static_cast<double>(frame) / static_cast<double>(totalFrames_), 0.0, 1.0);
    const int filled = static_cast<int>(done * kBarWidth);
    const double gameSeconds = static_cast<double>(frame) / framesPerSecond_;
    const double fps = wallSeconds > 0 ? static_cast<double>(frame) / wallSeconds : 0.0;
    const double factor = wallSeconds > 0 ? gameSeconds / wallSeconds : 0.0;
    const double left = fps > 0 ? static_cast<double>(totalFrames_ - frame) / fps : 0.0;
    char line[256];
    std::snprintf(line, sizeof line, "[%s%s] %3.0f%%  game %s of %s  %.0f fps  %.0fx real time  %s left",
                  std::string(static_cast<size_t>(filled), '#').c_str(),
                  std::string(static_cast<size_t>(kBarWidth - filled), '-').c_str(), done * 100.0,
                  duration(gameSeconds).c_str(), duration(static_cast<double>(totalFrames_) / framesPerSecond_).c_str(),
                  fps, factor, fps > 0 ? duration(left).c_str() : "?");
    return line;
}

void ProgressBar::update(long long frame) {
    if (!active_ || (frame & 63) != 0) return;  // the clock is read every 64 frames only
    const auto now = std::chrono::steady_clock::now();
    // A bar that was cleared skips the wait and returns at the next multiple of 64 frames.
    if (shown_ && now - lastDraw_ < kDrawEvery) return;
    lastDraw_ = now;
    draw(frame);
}

void ProgressBar::draw(long long frame) {
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    // Returns to the left edge and erases the line first, so a shorter text leaves no remains of a
    // longer one.
    std::fprintf(out_, "\r\033[K%s", text(frame, wall).c_str());
    std::fflush(out_);
    shown_ = true;
}

void ProgressBar::clear() {
    if (!active_ || !shown_) return;
    std::fprintf(out_, "\r\033[K");
    std::fflush(out_);
    shown_ = false;
}

void ProgressBar::finish(long long frame) {
    if (!active_) return;
    // Bypasses the limits in update, so the last count is shown even when it is no multiple of 64.
    draw(frame);
    std::fprintf(out_, "\n");
    std::fflush(out_);
    shown_ = false;
}

}  // namespace desktop
