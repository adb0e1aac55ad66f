#pragma once
// Stands between the director and a window's renderer and lets through only frames that show
// something new. It keeps a copy of each frame's draw commands (with the particles of
// particle batches), copying only the commands that differ from the last frame's at their
// place, and, at the frame's end, hands the frame to the renderer behind it unless it
// equals the last frame handed on, field by field: the same visible area and
// frame size, and the same commands in the same order. A frame is handed on whatever it
// holds once the picture on screen is lost (invalidate(): the window was resized, uncovered
// or shown again); while the window cannot be seen (setVisible(false)) nothing is drawn.
//
// The director's frame step (the scheduler, actions, the game's rules) is untouched: only
// the drawing is skipped.
#include <cstdint>
#include <vector>

#include "engine/render/ParticleBatch.h"
#include "engine/render/Renderer.h"

namespace engine {

class RedrawFilter : public Renderer {
public:
    // Draws through `target` (not owned; it outlives the filter).
    explicit RedrawFilter(Renderer& target);

    void beginFrame(const FrameInfo& info) override;
    void submit(const DrawCommand& command) override;
    void endFrame() override;

    // The next frame is drawn even when it shows what the last one did.
    void invalidate() { invalid_ = true; }
    // Hidden or minimised: frames are neither drawn nor kept. Shown again: the next is drawn.
    void setVisible(bool visible);
    bool isVisible() const { return visible_; }
    // Off: every frame is drawn (on by default).
    void setEnabled(bool enabled) { enabled_ = enabled; }

    // Frames handed to the renderer, and frames left out (unchanged or not visible).
    uint64_t getDrawnFrames() const { return drawn_; }
    uint64_t getSkippedFrames() const { return skipped_; }

private:
    struct Recorded {
        DrawCommand command;
        ParticleBatch particles;  // a copy of the batch of a particle command
    };

    Renderer& target_;
    std::vector<Recorded> frame_;
    size_t count_ = 0;          // commands of the current frame
    size_t previousCount_ = 0;  // commands of the last frame handed on
    FrameInfo info_;
    FrameInfo previousInfo_;
    bool same_ = false;         // the current frame so far equals the last one handed on
    bool overwritten_ = false;  // the current frame changed a slot
    bool haveDrawn_ = false;
    bool invalid_ = false;
    bool visible_ = true;
    bool enabled_ = true;
    uint64_t drawn_ = 0;
    uint64_t skipped_ = 0;
};

}  // namespace engine
