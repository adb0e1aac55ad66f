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

Button::~Button() { ENGINE_SAFE_RELEASE_NULL(_title); }

bool Button::init() {
    if (!Widget::init()) return false;
    _title = Label::create();
    if (!_title) return false;
    _title->retain();
    _title->setAlignment(TextHAlignment::CENTER, TextVAlignment::CENTER);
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
    _normal.load(name, type, this, "Button");
    updateSizeFromRenderer();
}

void Button::loadTexturePressed(const std::string& name, TextureResType type) {
    _pressed.load(name, type, this, "Button");
}

void Button::loadTextureDisabled(const std::string& name, TextureResType type) {
    _disabled.load(name, type, this, "Button");
}

void Button::setTitleText(const std::string& text) {
    _title->setString(Text::translate(text));
    updateSizeFromRenderer();
    fitTitle();
}

void Button::setTitleFontSize(float size) {
    if (size <= 0.0f) return;
    _titleFontSize = size;
    fitTitle();
}

void Button::setTitleFontName(const std::string& fontName) {
    _title->setFontFile(fontName);
    fitTitle();
}

void Button::onSizeChanged() { fitTitle(); }

void Button::fitTitle() {
    if (!_title) return;
    const float asked = getTitleFontSize();
    _title->setFontSize(asked);
    // A button without a picture of its own is as large as its title: nothing to fit.
    if (isIgnoreContentAdaptWithSize() && _normal.getSize() == Size::ZERO) return;
    const float room = getContentSize().width * kTitleRoom;
    const float width = _title->getContentSize().width;
    if (room > 0.0f && width > room) _title->setFontSize(asked * room / width);
}

void Button::setTitleColor(const Color3B& color) { _title->setTextColor(Color4B(color, _title->getTextColor().a)); }

int Button::getDisplayedState() const {
    if (!isBright() || !isEnabled()) return 2;
    return isHighlighted() ? 1 : 0;
}

Size Button::getVirtualRendererSize() const {
    Size size = _normal.getSize();
    if (size == Size::ZERO && _title) {
        size = _title->getContentSize();  // a title-only button is as large as its title
    }
    return size;
}

void Button::draw(Renderer& renderer, const VisitState& state) {
    const Size size = getContentSize();
    VisitState shown = state;
    const int displayed = getDisplayedState();
    if (displayed == 1 && _pressedAction) {
        const float z = 1.0f + _zoomScale;
        shown.transform = state.transform * AffineTransform::translation(size.width / 2, size.height / 2) *
                          AffineTransform::scaling(z, z) *
                          AffineTransform::translation(-size.width / 2, -size.height / 2);
    }
    const ImageRenderer* picture = &_normal;
    if (displayed == 1 && !_pressed.empty()) picture = &_pressed;
    if (displayed == 2 && !_disabled.empty()) picture = &_disabled;
    picture->draw(renderer, shown, size);

    if (!_title->getString().empty()) {
        const Size t = _title->getContentSize();
        VisitState title = shown;
        title.transform = shown.transform *
                          AffineTransform::translation((size.width - t.width) / 2, (size.height - t.height) / 2);
        _title->draw(renderer, title);
    }
}

}  // namespace engine::ui
