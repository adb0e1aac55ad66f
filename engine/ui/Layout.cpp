/*
 * Draws a panel's background, colour first and picture over it, and brackets the whole visit with
 * clip commands when clipping is on. The background belongs to draw(), while clipping belongs to
 * visit(), because it must also enclose the children.
 */
#include "engine/ui/Layout.h"

#include "engine/render/Renderer.h"

namespace engine::ui {

Layout* Layout::create() { return createWidget<Layout>(); }

bool Layout::init() {
    if (!Widget::init()) return false;
    // Panels are placed by their bottom-left corner, like the editor lays them out.
    setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
    return true;
}

void Layout::setBackGroundColor(const Color3B& color) {
    backgroundColor_ = color;
    colorType_ = BackGroundColorType::SOLID;
}

void Layout::setBackGroundImage(const std::string& name, TextureResType type) {
    backgroundImage_.load(name, type, this, "Layout");
}

void Layout::visit(Renderer& renderer, const VisitState& parent) {
    // A hidden panel takes this path too, so it submits no clip commands.
    if (!clipping_ || !isVisible()) {
        Widget::visit(renderer, parent);
        return;
    }
    DrawCommand clip;
    clip.kind = DrawCommand::Kind::ClipBegin;
    // visit() receives the parent's state, so the panel's own transform is applied here; draw()
    // uses its state as given.
    clip.transform = parent.transform * getNodeToParentTransform();
    clip.contentSize = getContentSize();
    renderer.submit(clip);
    Widget::visit(renderer, parent);
    DrawCommand end;
    end.kind = DrawCommand::Kind::ClipEnd;
    renderer.submit(end);
}

void Layout::draw(Renderer& renderer, const VisitState& state) {
    if (colorType_ == BackGroundColorType::SOLID) {
        DrawCommand fill;
        fill.kind = DrawCommand::Kind::SolidRect;
        fill.transform = state.transform;
        fill.contentSize = getContentSize();
        fill.color = multiplyColors(backgroundColor_, state.color);
        // Multiplied before dividing, so two half opacities give 128 * 128 / 255 = 64.
        fill.opacity = static_cast<uint8_t>(backgroundOpacity_ * state.opacity / 255);
        renderer.submit(fill);
    }
    backgroundImage_.draw(renderer, state, getContentSize());
}

}  // namespace engine::ui
