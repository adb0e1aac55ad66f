/*
 * Keeps a text node's content size in step with its text, font and box, and fills a draw command
 * from its fields. Setters that affect the measure go through updateContentSize, which measures at
 * once unless the box is fixed on both sides; then it only marks the measure as due and
 * getTextSize takes it on demand. measureText asks the installed hook, or estimateTextSize without
 * one, and adds the outline to either result.
 */
#include "engine/scene/Label.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
Label::MeasureHook& measureHook() {
    static Label::MeasureHook hook;
    return hook;
}

bool isContinuationByte(unsigned char c) { return (c & 0xC0) == 0x80; }
}  // namespace

// Labels measured before the hook changes keep their size until a setter measures them again.
void Label::setMeasureHook(MeasureHook hook) { measureHook() = std::move(hook); }

Label* Label::create() {
    auto* label = new Label();
    if (label->init()) {
        label->autorelease();
        return label;
    }
    delete label;
    return nullptr;
}

Label* Label::createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                            const Size& dimensions, TextHAlignment hAlign, TextVAlignment vAlign) {
    Label* label = create();
    if (!label) {
        return nullptr;
    }
    // The fields are written directly rather than through the setters, so the text is measured
    // once, at the end.
    label->text_ = text;
    label->fontFile_ = fontFile;
    label->fontSize_ = fontSize > 0.0f ? fontSize : 12.0f;
    label->dimensions_ = dimensions;
    label->hAlign_ = hAlign;
    label->vAlign_ = vAlign;
    label->updateContentSize();
    return label;
}

bool Label::init() {
    if (!Node::init()) {
        return false;
    }
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    return true;
}

void Label::setString(const std::string& text) {
    if (text != text_) {
        text_ = text;
        updateContentSize();
    }
}

// Each code point has exactly one byte that is no continuation byte: "é" is C3 A9 in UTF-8, and
// only C3 counts.
size_t Label::getStringLength() const {
    return static_cast<size_t>(std::count_if(
            text_.begin(), text_.end(), [](char c) { return !isContinuationByte(static_cast<unsigned char>(c)); }));
}

void Label::setFontFile(const std::string& fontFile) {
    fontFile_ = fontFile;
    updateContentSize();
}

void Label::setFontSize(float size) {
    if (size > 0.0f) {
        fontSize_ = size;
        updateContentSize();
    }
}

void Label::enableOutline(const Color4B& color, int size) {
    // Stored before the early return below, so a new colour at an unchanged size still takes
    // effect.
    outlineColor_ = color;
    // Only the outline's size changes the measure: the same outline again (a pig's balloon
    // sets it at every mood) measures nothing.
    const int outline = std::max(0, size);
    if (outline == outlineSize_) return;
    outlineSize_ = outline;
    updateContentSize();
}

void Label::setDimensions(float width, float height) {
    dimensions_ = Size(std::max(0.0f, width), std::max(0.0f, height));
    updateContentSize();
}

Size Label::estimateTextSize(float maxWidth) const {
    float widest = 0.0f;
    int lines = 0;
    float line = 0.0f;
    auto endLine = [&] {
        if (maxWidth > 0.0f && line > maxWidth) {
            lines += static_cast<int>(std::ceil(line / maxWidth));
            widest = std::max(widest, maxWidth);
        } else {
            lines += 1;
            widest = std::max(widest, line);
        }
        line = 0.0f;
    };
    for (char ch : text_) {
        auto c = static_cast<unsigned char>(ch);
        if (c == '\n') {
            endLine();
        } else if (c < 0x80) {
            line += fontSize_ * 0.5f;
        } else if (!isContinuationByte(c)) {
            line += fontSize_;
        }
    }
    // The last line has no newline to close it; this also gives empty text the height of one line.
    endLine();
    return {widest, lines * fontSize_};
}

Size Label::measureText() const {
    const float maxWidth = dimensions_.width;
    const Size text = measureHook() ? measureHook()(text_, fontFile_, fontSize_, maxWidth) : estimateTextSize(maxWidth);
    const float outline = 2.0f * static_cast<float>(outlineSize_);
    return {text.width + outline, text.height + outline};
}

const Size& Label::getTextSize() const {
    if (textSizeDue_) {
        textSize_ = measureText();
        textSizeDue_ = false;
    }
    return textSize_;
}

void Label::updateContentSize() {
    // A box fixed on both sides is the content size whatever the text measures.
    if (dimensions_.width > 0.0f && dimensions_.height > 0.0f) {
        // Marked before setContentSize, whose size hook may already ask for the text size.
        textSizeDue_ = true;
        setContentSize(dimensions_);
        return;
    }
    textSize_ = measureText();
    textSizeDue_ = false;
    Size size = textSize_;
    if (dimensions_.width > 0.0f) size.width = dimensions_.width;
    if (dimensions_.height > 0.0f) size.height = dimensions_.height;
    setContentSize(size);
}

void Label::draw(Renderer& renderer, const VisitState& state) {
    if (text_.empty()) {
        return;
    }
    // placeCommand resets the text fields too, so it has to run before they are filled.
    DrawCommand& command = scratchCommand();
    placeCommand(command, DrawCommand::Kind::Label, state);
    command.text = text_;
    command.fontFile = fontFile_;
    command.fontSize = fontSize_;
    command.textColor = textColor_;
    command.outlineColor = outlineColor_;
    command.outlineSize = outlineSize_;
    command.hAlign = hAlign_;
    command.vAlign = vAlign_;
    command.dimensions = dimensions_;
    renderer.submit(command);
}

}  // namespace engine
