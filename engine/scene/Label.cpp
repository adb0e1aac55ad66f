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
    label->_text = text;
    label->_fontFile = fontFile;
    label->_fontSize = fontSize > 0.0f ? fontSize : 12.0f;
    label->_dimensions = dimensions;
    label->_hAlign = hAlign;
    label->_vAlign = vAlign;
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
    if (text != _text) {
        _text = text;
        updateContentSize();
    }
}

size_t Label::getStringLength() const {
    return static_cast<size_t>(std::count_if(
            _text.begin(), _text.end(), [](char c) { return !isContinuationByte(static_cast<unsigned char>(c)); }));
}

void Label::setFontFile(const std::string& fontFile) {
    _fontFile = fontFile;
    updateContentSize();
}

void Label::setFontSize(float size) {
    if (size > 0.0f) {
        _fontSize = size;
        updateContentSize();
    }
}

void Label::enableOutline(const Color4B& color, int size) {
    _outlineColor = color;
    _outlineSize = std::max(0, size);
    updateContentSize();
}

void Label::setDimensions(float width, float height) {
    _dimensions = Size(std::max(0.0f, width), std::max(0.0f, height));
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
    for (char ch : _text) {
        auto c = static_cast<unsigned char>(ch);
        if (c == '\n') {
            endLine();
        } else if (c < 0x80) {
            line += _fontSize * 0.5f;
        } else if (!isContinuationByte(c)) {
            line += _fontSize;
        }
    }
    endLine();
    return {widest, lines * _fontSize};
}

void Label::updateContentSize() {
    float maxWidth = _dimensions.width;
    Size text = measureHook() ? measureHook()(_text, _fontFile, _fontSize, maxWidth) : estimateTextSize(maxWidth);
    float outline = 2.0f * static_cast<float>(_outlineSize);
    Size size(text.width + outline, text.height + outline);
    _textSize = size;
    if (_dimensions.width > 0.0f) size.width = _dimensions.width;
    if (_dimensions.height > 0.0f) size.height = _dimensions.height;
    setContentSize(size);
}

void Label::draw(Renderer& renderer, const VisitState& state) {
    if (_text.empty()) {
        return;
    }
    DrawCommand command;
    command.kind = DrawCommand::Kind::Label;
    command.transform = state.transform;
    command.contentSize = getContentSize();
    command.color = state.color;
    command.opacity = state.opacity;
    command.text = _text;
    command.fontFile = _fontFile;
    command.fontSize = _fontSize;
    command.textColor = _textColor;
    command.outlineColor = _outlineColor;
    command.outlineSize = _outlineSize;
    command.hAlign = _hAlign;
    command.vAlign = _vAlign;
    command.dimensions = _dimensions;
    renderer.submit(command);
}

}  // namespace engine
