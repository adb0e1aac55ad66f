#pragma once
// Stands between the director and a window's renderer and lets through only frames that show
// something new. It keeps a copy of each frame's draw commands (with the particles of
// particle batches) and, at the frame's end, hands the frame to the renderer behind it
// unless it equals the last frame handed on, field by field: the same visible area and
// frame size, and the same commands in the same order. A frame is handed on whatever it
// holds once the picture on screen is lost (invalidate(): the window was resized, uncovered
// or shown again); while the window cannot be seen (setVisible(false)) nothing is drawn.
// Commands of a custom type it does not know count as changed in every frame.
//
// The director's frame step (the scheduler, actions, the game's rules) is untouched: only
// the drawing is skipped.
#include <cstdint>
#include <vector>

#include "engine/render/Renderer.h"
#include "engine/sheets/ParticleSystem.h"

namespace engine {

class RedrawFilter : public Renderer {
public:
    // Draws through `target` (not owned; it outlives the filter).
    explicit RedrawFilter(Renderer& target);

    void beginFrame(const FrameInfo& info) override;
    void submit(const DrawCommand& command) override;
    void endFrame() override;

    // The next frame is drawn even when it shows what the last one did.
    void invalidate() { _invalid = true; }
    // Hidden or minimised: frames are neither drawn nor kept. Shown again: the next is drawn.
    void setVisible(bool visible);
    bool isVisible() const { return _visible; }
    // Off: every frame is drawn (on by default).
    void setEnabled(bool enabled) { _enabled = enabled; }

    // Frames handed to the renderer, and frames left out (unchanged or not visible).
    uint64_t getDrawnFrames() const { return _drawn; }
    uint64_t getSkippedFrames() const { return _skipped; }

private:
    struct Recorded {
        DrawCommand command;
        ParticleBatch particles;  // a copy of the batch of a particle command
    };

    std::vector<Recorded>& current() { return _frames[_currentIndex]; }
    std::vector<Recorded>& previous() { return _frames[1 - _currentIndex]; }

    Renderer& _target;
    std::vector<Recorded> _frames[2];
    int _currentIndex = 0;
    size_t _count = 0;          // commands of the current frame
    size_t _previousCount = 0;  // commands of the last frame handed on
    FrameInfo _info;
    FrameInfo _previousInfo;
    bool _same = false;  // the current frame so far equals the last one handed on
    bool _haveDrawn = false;
    bool _invalid = false;
    bool _visible = true;
    bool _enabled = true;
    uint64_t _drawn = 0;
    uint64_t _skipped = 0;
};

}  // namespace engine
