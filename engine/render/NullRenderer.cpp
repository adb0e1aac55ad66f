#include "engine/render/NullRenderer.h"

namespace engine {

void NullRenderer::beginFrame(const FrameInfo&) {
    _currentCount = 0;
    _current.clear();
}

void NullRenderer::submit(const DrawCommand& command) {
    ++_currentCount;
    ++_totalCount;
    if (_recording) {
        _current.push_back(command);
    }
}

void NullRenderer::endFrame() {
    _lastFrameCount = _currentCount;
    _lastFrame.swap(_current);
    _current.clear();
    ++_framesDrawn;
}

}  // namespace engine
