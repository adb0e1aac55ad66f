/*
 * Draws one of three pictures stretched over the button's content size, with a title centred on
 * top. The pictures and the title label stay outside the scene graph, so draw() chooses,
 * transforms and draws them itself. The normal picture, or the title when that picture has no
 * size, supplies the natural size; in turn fitTitle() adjusts the title after a change of text,
 * font or button size. The title setters need a successful init(), because they use the label
 * without a null check.
 */
#include "engine/ui/Button.h"

#include "engine/ui/Text.h"

namespace engine::ui {

Button* Button::create() { return createWidget<Button>(); }

Button* Button::create(const std::string& normal, const std::string& pressed, const std::string& disabled,
                       TextureResType type) {
    Button* b = create();
    if (b) b->loadTextures(normal, pressed, disabled, type);
    return b;
}

Button::~Button() { ENGINE_SAFE_RELEASE_NULL(title_); }

bool Button::init() {
    if (!Widget::init()) return false;
    title_ = Label::create();
    if (!title_) return false;
    // The label is not added as a child, so this reference keeps it alive until the destructor
    // releases it.
    title_->retain();
    title_->setAlignment(TextHAlignment::CENTER, TextVAlignment::CENTER);
    Widget::ignoreContentAdaptWithSize(true);
    applyTouchEnabled(true);
    return true;
}

void Button::loadTextures(const std::string& normal, const std::string& pressed, const std::string& disabled,
                          TextureResType type) {
    loadTextureNormal(normal, type);
    loadTexturePressed(pressed, type);
    loadTextureDisabled(disabled, type);
}

void Button::loadTextureNormal(const std::string& name, TextureResType type) {
    normal_.load(name, type, this, "Button");
    updateSizeFromRenderer();
}

void Button::loadTexturePressed(const std::string& name, TextureResType type) {
    pressed_.load(name, type, this, "Button");
}

void Button::loadTextureDisabled(const std::string& name, TextureResType type) {
    disabled_.load(name, type, this, "Button");
}

void Button::setTitleText(const std::string& text) {
    title_->setString(Text::translate(text));
    updateSizeFromRenderer();
    fitTitle();
}

void Button::setTitleFontSize(float size) {
    if (size <= 0.0f) return;
    titleFontSize_ = size;
    fitTitle();
}

void Button::setTitleFontName(const std::string& fontName) {
    title_->setFontFile(fontName);
    fitTitle();
}

void Button::onSizeChanged() { fitTitle(); }

void Button::fitTitle() {
    if (!title_) return;
    const float asked = getTitleFontSize();
    title_->setFontSize(asked);
    // A button without a picture of its own is as large as its title: nothing to fit.
    if (isIgnoreContentAdaptWithSize() && normal_.getSize() == Size::ZERO) return;
    // Text width is taken as proportional to font size: a button 200 wide leaves room for 180, so
    // a title 240 wide at size 24 is shown at 18.
    const float room = getContentSize().width * kTitleRoom;
    const float width = title_->getContentSize().width;
    if (room > 0.0f && width > room) title_->setFontSize(asked * room / width);
}

// Color3B carries no alpha, so the label's present alpha is kept.
void Button::setTitleColor(const Color3B& color) { title_->setTextColor(Color4B(color, title_->getTextColor().a)); }

int Button::getDisplayedState() const {
    // Tested first, so a disabled button that is still highlighted shows as disabled.
    if (!isBright() || !isEnabled()) return 2;
    return isHighlighted() ? 1 : 0;
}

Size Button::getVirtualRendererSize() const {
    Size size = normal_.getSize();
    if (size == Size::ZERO && title_) {
        size = title_->getContentSize();  // a title-only button is as large as its title
    }
    return size;
}

void Button::draw(Renderer& renderer, const VisitState& state) {
    const Size size = getContentSize();
    VisitState shown = state;
    const int displayed = getDisplayedState();
    if (displayed == 1 && pressedAction_) {
        const float z = 1.0f + zoomScale_;
        // Scales about the centre, not the corner: with a zoom scale of 0.1, a button 100 wide is
        // drawn from -5 to 105. The content size stays the same.
        shown.transform = state.transform * AffineTransform::translation(size.width / 2, size.height / 2) *
                          AffineTransform::scaling(z, z) *
                          AffineTransform::translation(-size.width / 2, -size.height / 2);
    }
    const ImageRenderer* picture = &normal_;
    if (displayed == 1 && !pressed_.empty()) picture = &pressed_;
    if (displayed == 2 && !disabled_.empty()) picture = &disabled_;
    picture->draw(renderer, shown, size);

    if (!title_->getString().empty()) {
        const Size t = title_->getContentSize();
        VisitState title = shown;
        // Built on the zoomed state, so the title grows with the picture. A title larger than the
        // button gets a negative offset and sticks out equally on both sides.
        title.transform = shown.transform *
                          AffineTransform::translation((size.width - t.width) / 2, (size.height - t.height) / 2);
        title_->draw(renderer, title);
    }
}

}  // namespace engine::ui
