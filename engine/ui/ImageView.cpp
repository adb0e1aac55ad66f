/*
 * Shows a single picture through an ImageRenderer, which loads it and stretches it over the
 * widget's content size.
 */
#include "engine/ui/ImageView.h"

namespace engine::ui {

ImageView* ImageView::create() { return createWidget<ImageView>(); }

ImageView* ImageView::create(const std::string& name, TextureResType type) {
    ImageView* v = create();
    if (v) v->loadTexture(name, type);
    return v;
}

bool ImageView::init() {
    if (!Widget::init()) return false;
    Widget::ignoreContentAdaptWithSize(true);
    return true;
}

void ImageView::loadTexture(const std::string& name, TextureResType type) {
    image_.load(name, type, this, "ImageView");
    // Runs after the load, since getVirtualRendererSize() reports the size of the picture now
    // held.
    updateSizeFromRenderer();
}

void ImageView::draw(Renderer& renderer, const VisitState& state) { image_.draw(renderer, state, getContentSize()); }

}  // namespace engine::ui
