#pragma once
// A text node drawn with a TTF font: text (UTF-8), font file and size, text colour, an
// optional outline, alignment inside optional fixed dimensions. Its content size is the
// text's size: measured by the rendering layer's hook when one is installed, estimated
// otherwise (half the font size per ASCII character, the full font size per other
// character, one font size per line, wrapped at the dimensions' width).
#include <functional>
#include <string>

#include "engine/math/Color.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"

namespace engine {

class Label : public Node {
public:
    // Size of `text` set in the font, wrapped at `maxWidth` (0: no wrapping).
    using MeasureHook =
            std::function<Size(const std::string& text, const std::string& fontFile, float fontSize, float maxWidth)>;
    static void setMeasureHook(MeasureHook hook);

    static Label* create();
    static Label* createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                                const Size& dimensions = Size::ZERO, TextHAlignment hAlign = TextHAlignment::LEFT,
                                TextVAlignment vAlign = TextVAlignment::TOP);
    bool init() override;

    virtual void setString(const std::string& text);
    const std::string& getString() const { return _text; }
    // Number of characters (code points), not bytes.
    size_t getStringLength() const;
    void setFontFile(const std::string& fontFile);
    const std::string& getFontFile() const { return _fontFile; }
    void setFontSize(float size);
    float getFontSize() const { return _fontSize; }

    void setTextColor(const Color4B& color) { _textColor = color; }
    const Color4B& getTextColor() const { return _textColor; }
    // An outline of `size` pixels around every glyph; size 0 or less removes it.
    void enableOutline(const Color4B& color, int size);
    void disableOutline() { enableOutline(_outlineColor, 0); }
    const Color4B& getOutlineColor() const { return _outlineColor; }
    int getOutlineSize() const { return _outlineSize; }

    void setAlignment(TextHAlignment hAlign) { _hAlign = hAlign; }
    void setAlignment(TextHAlignment hAlign, TextVAlignment vAlign) {
        _hAlign = hAlign;
        _vAlign = vAlign;
    }
    void setHorizontalAlignment(TextHAlignment hAlign) { _hAlign = hAlign; }
    void setVerticalAlignment(TextVAlignment vAlign) { _vAlign = vAlign; }
    TextHAlignment getHorizontalAlignment() const { return _hAlign; }
    TextVAlignment getVerticalAlignment() const { return _vAlign; }
    // Fixed box for the text (0 on an axis: that axis follows the text).
    void setDimensions(float width, float height);
    const Size& getDimensions() const { return _dimensions; }
    // The size the text itself takes (outline included), whatever box it is given: with
    // fixed dimensions a text taller or wider than the box runs outside it.
    const Size& getTextSize() const { return _textSize; }

    void draw(Renderer& renderer, const VisitState& state) override;

    Label() = default;

private:
    void updateContentSize();
    Size estimateTextSize(float maxWidth) const;

    std::string _text;
    std::string _fontFile;
    float _fontSize = 12.0f;
    Color4B _textColor = Color4B::WHITE;
    Color4B _outlineColor = Color4B::BLACK;
    int _outlineSize = 0;
    TextHAlignment _hAlign = TextHAlignment::LEFT;
    TextVAlignment _vAlign = TextVAlignment::TOP;
    Size _dimensions;
    Size _textSize;
};

}  // namespace engine
