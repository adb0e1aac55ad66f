#include "engine/ui/Text.h"

#include <algorithm>

namespace engine::ui {

namespace {
Text::Translator& translator() {
    static Text::Translator instance;
    return instance;
}
}  // namespace

void Text::setTranslator(Translator t) { translator() = std::move(t); }

std::string Text::translate(const std::string& text) {
    const Translator& t = translator();
    return t ? t(text) : text;
}

Text* Text::create() { return createWidget<Text>(); }

Text* Text::create(const std::string& text, const std::string& fontName, float fontSize) {
    Text* t = create();
    if (t) {
        t->setFontName(fontName);
        t->setFontSize(fontSize);
        t->setString(text);
    }
    return t;
}

Text::~Text() { ENGINE_SAFE_RELEASE_NULL(_label); }

bool Text::init() {
    if (!Widget::init()) return false;
    _label = Label::create();
    if (!_label) return false;
    _label->retain();
    Widget::ignoreContentAdaptWithSize(true);
    return true;
}

void Text::setString(const std::string& text) {
    std::string shown = translate(text);
    if (shown == _label->getString()) return;
    _label->setString(shown);
    textChanged();
}

void Text::setFontSize(float size) {
    if (size == _label->getFontSize()) return;
    _label->setFontSize(size);
    textChanged();
}

void Text::setFontName(const std::string& fontName) {
    if (fontName == _label->getFontFile()) return;
    _label->setFontFile(fontName);
    textChanged();
}

void Text::setTextAreaSize(const Size& size) {
    ignoreContentAdaptWithSize(false);
    setContentSize(size);
}

void Text::ignoreContentAdaptWithSize(bool ignore) {
    if (ignore) _label->setDimensions(0, 0);
    Widget::ignoreContentAdaptWithSize(ignore);
}

void Text::onSizeChanged() {
    if (!isIgnoreContentAdaptWithSize()) {
        // The text wraps inside the widget's own box.
        _label->setDimensions(getContentSize().width, getContentSize().height);
    }
}

Size Text::getVirtualRendererSize() const { return _label ? _label->getContentSize() : Size::ZERO; }

void Text::textChanged() { updateSizeFromRenderer(); }

void Text::fitInit() {
    _fitWidth = _label->getContentSize().width;
    _fitLength = 0;
}

void Text::fit() {
    const size_t length = getStringLength();
    if (length <= _fitLength) return;  // a text that got shorter keeps its scale
    const float width = _label->getContentSize().width;
    // A text that was empty when loaded recorded no width: there is nothing to fit it to.
    if (_fitWidth > 0.0f && width > 0.0f) {
        setScale(std::min(_fitWidth / width, 1.0f));
    }
    _fitLength = length;
}

void Text::draw(Renderer& renderer, const VisitState& state) { _label->draw(renderer, state); }

}  // namespace engine::ui
