/*
 * Shows a loaded image up to a percentage of the widget's width by drawing it full size inside a
 * clip rectangle. The image's own size feeds the widget's size, so loading a texture measures the
 * widget again, while the percentage and direction are read at each draw.
 */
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
    image_.load(name, type, this, "LoadingBar");
    updateSizeFromRenderer();
}

void LoadingBar::setPercent(float percent) {
    // NaN is caught first because std::clamp would hand it back unchanged.
    percent_ = std::isnan(percent) ? 0.0f : std::clamp(percent, 0.0f, 100.0f);
}

// At 25 percent of a 200 wide bar the strip is 50 wide, starting at 0 for LEFT and at 150 for
// RIGHT.
Rect LoadingBar::getFilledRect() const {
    const Size size = getContentSize();
    const float filled = size.width * percent_ / 100.0f;
    const float left = direction_ == Direction::LEFT ? 0.0f : size.width - filled;
    return Rect(left, 0.0f, filled, size.height);
}

void LoadingBar::draw(Renderer& renderer, const VisitState& state) {
    if (image_.empty() || percent_ <= 0.0f) return;
    if (percent_ >= 100.0f) {
        image_.draw(renderer, state, getContentSize());
        return;
    }
    const Rect filled = getFilledRect();
    DrawCommand clip;
    clip.kind = DrawCommand::Kind::ClipBegin;
    // Only the clip is shifted to the strip; the image below keeps the unshifted state, so its
    // pixels stay put as the bar grows.
    clip.transform = state.transform * AffineTransform::translation(filled.origin.x, filled.origin.y);
    clip.contentSize = filled.size;
    renderer.submit(clip);
    image_.draw(renderer, state, getContentSize());
    DrawCommand end;
    end.kind = DrawCommand::Kind::ClipEnd;
    renderer.submit(end);
}

}  // namespace engine::ui
