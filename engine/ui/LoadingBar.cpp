#include "engine/ui/LoadingBar.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Renderer.h"

namespace engine::ui {

LoadingBar* LoadingBar::create() { return createWidget<LoadingBar>(); }

LoadingBar* LoadingBar::create(const std::string& name, TextureResType type, float percent) {
    LoadingBar* bar = create();
    if (bar) {
        bar->loadTexture(name, type);
        bar->setPercent(percent);
    }
    return bar;
}

bool LoadingBar::init() {
    if (!Widget::init()) return false;
    Widget::ignoreContentAdaptWithSize(true);
    return true;
}

void LoadingBar::loadTexture(const std::string& name, TextureResType type) {
    _image.load(name, type, this, "LoadingBar");
    updateSizeFromRenderer();
}

void LoadingBar::setPercent(float percent) {
    _percent = std::isnan(percent) ? 0.0f : std::clamp(percent, 0.0f, 100.0f);
}

Rect LoadingBar::getFilledRect() const {
    const Size size = getContentSize();
    const float filled = size.width * _percent / 100.0f;
    const float left = _direction == Direction::LEFT ? 0.0f : size.width - filled;
    return Rect(left, 0.0f, filled, size.height);
}

void LoadingBar::draw(Renderer& renderer, const VisitState& state) {
    if (_image.empty() || _percent <= 0.0f) return;
    if (_percent >= 100.0f) {
        _image.draw(renderer, state, getContentSize());
        return;
    }
    const Rect filled = getFilledRect();
    DrawCommand clip;
    clip.kind = DrawCommand::Kind::ClipBegin;
    clip.transform = state.transform * AffineTransform::translation(filled.origin.x, filled.origin.y);
    clip.contentSize = filled.size;
    renderer.submit(clip);
    _image.draw(renderer, state, getContentSize());
    DrawCommand end;
    end.kind = DrawCommand::Kind::ClipEnd;
    renderer.submit(end);
}

}  // namespace engine::ui
