#pragma once
// Scripted input for the desktop program, one event a line:
//   FRAME tap X Y              a touch at (X, Y), design units
//   FRAME drag X1 Y1 X2 Y2     a touch moved from (X1, Y1) to (X2, Y2), lifted at the end
//   FRAME back                 the back key
//   FRAME background           the application goes to the background
//   FRAME foreground           the application returns
//   FRAME wait SECONDS         the device clock moves on without frames
//   FRAME press PATH           a finger down and up on the widget at PATH (engine::ui::findByPath:
//                              a name, or names joined by '/', such as resetmenu/buybutton); a
//                              widget that is missing, hidden or disabled is logged with the
//                              line's number and the line is skipped
// FRAME counts frames from 0. Blank lines and lines starting with '#' are skipped. A line
// that does not parse is logged with its number and skipped; the rest still run.
#include <string>
#include <vector>

namespace desktop {

struct ScriptEvent {
    enum class Kind { Tap, Drag, Back, Background, Foreground, Wait, Press };
    long long frame = 0;
    Kind kind = Kind::Tap;
    float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    double seconds = 0;
    std::string path;  // Press
    int line = 0;
};

// Events in frame order (lines of the same frame keep their order).
std::vector<ScriptEvent> parseScript(const std::string& text, const std::string& sourceName);

// Hands out the events due at each frame.
class Script {
public:
    Script() = default;
    explicit Script(std::vector<ScriptEvent> events) : events_(std::move(events)) {}

    // The events of `frame` (and of any earlier frame not yet taken), in order.
    std::vector<ScriptEvent> take(long long frame);
    bool done() const { return next_ >= events_.size(); }

private:
    std::vector<ScriptEvent> events_;
    size_t next_ = 0;
};

}  // namespace desktop
