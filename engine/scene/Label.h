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
    const std::string& getString() const { return text_; }
    // Number of characters (code points), not bytes.
    size_t getStringLength() const;
    void setFontFile(const std::string& fontFile);
    const std::string& getFontFile() const { return fontFile_; }
    void setFontSize(float size);
    float getFontSize() const { return fontSize_; }

    void setTextColor(const Color4B& color) { textColor_ = color; }
    const Color4B& getTextColor() const { return textColor_; }
    // An outline of `size` pixels around every glyph; size 0 or less removes it.
    void enableOutline(const Color4B& color, int size);
    void disableOutline() { enableOutline(outlineColor_, 0); }
    const Color4B& getOutlineColor() const { return outlineColor_; }
    int getOutlineSize() const { return outlineSize_; }

    void setAlignment(TextHAlignment hAlign) { hAlign_ = hAlign; }
    void setAlignment(TextHAlignment hAlign, TextVAlignment vAlign) {
        hAlign_ = hAlign;
        vAlign_ = vAlign;
    }
    void setHorizontalAlignment(TextHAlignment hAlign) { hAlign_ = hAlign; }
    void setVerticalAlignment(TextVAlignment vAlign) { vAlign_ = vAlign; }
    TextHAlignment getHorizontalAlignment() const { return hAlign_; }
    TextVAlignment getVerticalAlignment() const { return vAlign_; }
    // Fixed box for the text (0 on an axis: that axis follows the text).
    void setDimensions(float width, float height);
    const Size& getDimensions() const { return dimensions_; }
    // The size the text itself takes (outline included), whatever box it is given: with
    // fixed dimensions a text taller or wider than the box runs outside it. A label with a
    // box fixed on both sides takes the box's size whatever its text, so its text is measured
    // only here, when asked (a popup's wrapped lines are set again at every open and mostly
    // never asked).
    const Size& getTextSize() const;

    void draw(Renderer& renderer, const VisitState& state) override;

    Label() = default;

private:
    void updateContentSize();
    // The text's own size, outline included.
    Size measureText() const;
    Size estimateTextSize(float maxWidth) const;

    std::string text_;
    std::string fontFile_;
    float fontSize_ = 12.0f;
    Color4B textColor_ = Color4B::WHITE;
    Color4B outlineColor_ = Color4B::BLACK;
    int outlineSize_ = 0;
    TextHAlignment hAlign_ = TextHAlignment::LEFT;
    TextVAlignment vAlign_ = TextVAlignment::TOP;
    Size dimensions_;
    mutable Size textSize_;
    mutable bool textSizeDue_ = false;  // textSize_ is still to be measured
};

}  // namespace engine
