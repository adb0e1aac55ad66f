#pragma once
// A renderer that draws nothing: it counts the commands of each frame and, when asked,
// keeps a copy of the last frame's commands so tests can look at what would be drawn.
#include <vector>

#include "engine/render/Renderer.h"

namespace engine {

class NullRenderer : public Renderer {
public:
    void beginFrame(const FrameInfo& info) override;
    void submit(const DrawCommand& command) override;
    void endFrame() override;

    // Commands of the last completed frame.
    size_t getLastFrameCommandCount() const { return _lastFrameCount; }
    size_t getTotalCommandCount() const { return _totalCount; }
    unsigned int getFramesDrawn() const { return _framesDrawn; }

    // When on, the last frame's commands are kept (off by default: copies cost time).
    void setRecording(bool recording) { _recording = recording; }
    const std::vector<DrawCommand>& getLastFrameCommands() const { return _lastFrame; }

private:
    size_t _currentCount = 0;
    size_t _lastFrameCount = 0;
    size_t _totalCount = 0;
    unsigned int _framesDrawn = 0;
    bool _recording = false;
    std::vector<DrawCommand> _current;
    std::vector<DrawCommand> _lastFrame;
};

}  // namespace engine
