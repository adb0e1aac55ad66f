/*
 * Wraps a label in a widget that either takes the label's size or gives the label a box to wrap
 * in. Strings pass through a translator shared by all instances before they reach the label, and a
 * changed string, font or size measures the widget again. For shrinking long text, fitInit must
 * record the reference width before fit is called.
 */
#include "engine/ui/Text.h"

#include <algorithm>

namespace engine::ui {

namespace {
Text::Translator& translator() {
    // A function-local static is built on first use, so a translator can be set even during static
    // initialisation elsewhere.
    static Text::Translator instance;
    return instance;
}
}  // namespace

// Texts already showing keep their string; the new translator applies from their next setString.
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

Text::~Text() { ENGINE_SAFE_RELEASE_NULL(label_); }

bool Text::init() {
    if (!Widget::init()) return false;
    label_ = Label::create();
    if (!label_) return false;
    // This reference is the one the destructor releases; the label is drawn directly from draw and
    // not added as a child.
    label_->retain();
    Widget::ignoreContentAdaptWithSize(true);
    return true;
}

void Text::setString(const std::string& text) {
    // The translated string is compared, so setting the same source text again after a translator
    // change still updates the label.
    std::string shown = translate(text);
    if (shown == label_->getString()) return;
    label_->setString(shown);
    textChanged();
}

void Text::setFontSize(float size) {
    if (size == label_->getFontSize()) return;
    label_->setFontSize(size);
    textChanged();
}

void Text::setFontName(const std::string& fontName) {
    if (fontName == label_->getFontFile()) return;
    label_->setFontFile(fontName);
    textChanged();
}

void Text::setTextAreaSize(const Size& size) {
    // Switched off before the size is set, because onSizeChanged passes the box to the label only
    // in that state.
    ignoreContentAdaptWithSize(false);
    setContentSize(size);
}

void Text::ignoreContentAdaptWithSize(bool ignore) {
    // Clears the wrap box first, so the widget adapts to the label's unwrapped size.
    if (ignore) label_->setDimensions(0, 0);
    Widget::ignoreContentAdaptWithSize(ignore);
}

void Text::onSizeChanged() {
    if (!isIgnoreContentAdaptWithSize()) {
        // The text wraps inside the widget's own box.
        label_->setDimensions(getContentSize().width, getContentSize().height);
    }
}

Size Text::getVirtualRendererSize() const { return label_ ? label_->getContentSize() : Size::ZERO; }

void Text::textChanged() { updateSizeFromRenderer(); }

void Text::fitInit() {
    fitWidth_ = label_->getContentSize().width;
    fitLength_ = 0;
}

// With a recorded width of 100, a text 250 wide is scaled to 0.4, while one 80 wide stays at 1
// because text is never enlarged. The label's width does not include the widget's scale, so
// repeated calls do not compound. fitLength_ holds the longest length fitted since fitInit.
void Text::fit() {
    const size_t length = getStringLength();
    if (length <= fitLength_) return;  // a text that got shorter keeps its scale
    const float width = label_->getContentSize().width;
    // A text that was empty when loaded recorded no width: there is nothing to fit it to.
    if (fitWidth_ > 0.0f && width > 0.0f) {
        setScale(std::min(fitWidth_ / width, 1.0f));
    }
    fitLength_ = length;
}

void Text::draw(Renderer& renderer, const VisitState& state) { label_->draw(renderer, state); }

}  // namespace engine::ui
