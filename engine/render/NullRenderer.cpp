/*
 * Counts commands between beginFrame and endFrame, then publishes the count and any recorded
 * copies as the last frame's.
 */
#include "engine/render/NullRenderer.h"

namespace engine {

void NullRenderer::beginFrame(const FrameInfo&) {
    currentCount_ = 0;
    current_.clear();
}

void NullRenderer::submit(const DrawCommand& command) {
    ++currentCount_;
    ++totalCount_;
    if (recording_) {
        current_.push_back(command);
    }
}

void NullRenderer::endFrame() {
    lastFrameCount_ = currentCount_;
    // Swapping hands over the recorded commands without copying them and keeps both vectors'
    // storage for reuse.
    lastFrame_.swap(current_);
    current_.clear();
    ++framesDrawn_;
}

}  // namespace engine
