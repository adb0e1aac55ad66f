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
    size_t getLastFrameCommandCount() const { return lastFrameCount_; }
    size_t getTotalCommandCount() const { return totalCount_; }
    unsigned int getFramesDrawn() const { return framesDrawn_; }

    // When on, the last frame's commands are kept (off by default: copies cost time).
    void setRecording(bool recording) { recording_ = recording; }
    const std::vector<DrawCommand>& getLastFrameCommands() const { return lastFrame_; }

private:
    size_t currentCount_ = 0;
    size_t lastFrameCount_ = 0;
    size_t totalCount_ = 0;
    unsigned int framesDrawn_ = 0;
    bool recording_ = false;
    std::vector<DrawCommand> current_;
    std::vector<DrawCommand> lastFrame_;
};

}  // namespace engine
