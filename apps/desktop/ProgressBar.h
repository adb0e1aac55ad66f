#pragma once
// One line on a terminal that a long headless run keeps up to date in place: game time done of
// game time asked, frames per second, the real-time factor and the time left. It draws only
// when its stream is a terminal, at most a few times a second, and moves out of the way of log
// lines (it clears itself before one and draws again after). On a pipe or a file it is silent.
#include <chrono>
#include <cstdio>
#include <string>

namespace desktop {

class ProgressBar {
public:
    // `totalFrames` frames are asked for at `framesPerSecond` of game time; `out` is the terminal
    // (null, or a stream that is no terminal: the bar stays silent).
    ProgressBar(std::FILE* out, long long totalFrames, double framesPerSecond);
    ~ProgressBar();

    bool active() const { return active_; }
    // Called once per frame with the frames done so far.
    void update(long long frame);
    // Clears the line so that other output starts at the left; the next update draws again.
    void clear();
    // Draws the final state and ends the line.
    void finish(long long frame);

    // The text of the bar for `frame` frames done after `wallSeconds` of real time.
    std::string text(long long frame, double wallSeconds) const;

private:
    void draw(long long frame);

    std::FILE* out_;
    long long totalFrames_;
    double framesPerSecond_;
    bool active_ = false;
    bool shown_ = false;
    std::chrono::steady_clock::time_point start_;
    std::chrono::steady_clock::time_point lastDraw_;
};

}  // namespace desktop
