#pragma once
// A text widget: a TTF label with font, size, colour and outline. By default its size is the
// size of the text as rendered; with content adaptation off it keeps the size it is given
// and the text wraps inside it. Every string set passes through the global translator first
// (the game installs its language table; identity until then).
//
// Text fitting keeps counters inside the width the layout gave them: fitInit() records the
// rendered width (the layout loader calls it right after loading), fit() shrinks the widget
// when the text has grown longer (in characters) than it was at the last fit.
#include <functional>
#include <string>

#include "engine/scene/Label.h"
#include "engine/ui/Widget.h"

namespace engine::ui {

class Text : public Widget {
public:
    using Translator = std::function<std::string(const std::string&)>;
    // Installs the translator of every text set on a text widget or button title; an empty
    // function restores the identity.
    static void setTranslator(Translator translator);
    static std::string translate(const std::string& text);

    static Text* create();
    static Text* create(const std::string& text, const std::string& fontName, float fontSize);
    bool init() override;

    // Sets the translated text; the layout is redone only when the text changes.
    void setString(const std::string& text);
    const std::string& getString() const { return label_->getString(); }
    // Length in characters (code points).
    size_t getStringLength() const { return label_->getStringLength(); }
    void setFontSize(float size);
    float getFontSize() const { return label_->getFontSize(); }
    void setFontName(const std::string& fontName);
    const std::string& getFontName() const { return label_->getFontFile(); }
    void setTextColor(const Color4B& color) { label_->setTextColor(color); }
    const Color4B& getTextColor() const { return label_->getTextColor(); }
    void enableOutline(const Color4B& color, int size = 1) { label_->enableOutline(color, size); }
    void disableEffect() { label_->disableOutline(); }
    void setTextHorizontalAlignment(TextHAlignment a) { label_->setHorizontalAlignment(a); }
    void setTextVerticalAlignment(TextVAlignment a) { label_->setVerticalAlignment(a); }
    TextHAlignment getTextHorizontalAlignment() const { return label_->getHorizontalAlignment(); }
    TextVAlignment getTextVerticalAlignment() const { return label_->getVerticalAlignment(); }
    // A fixed box for the text (turns content adaptation off).
    void setTextAreaSize(const Size& size);

    void ignoreContentAdaptWithSize(bool ignore) override;
    Size getVirtualRendererSize() const override;
    Label* getVirtualRenderer() const { return label_; }

    // ---- fitting
    void fitInit();
    void fit();
    float getFitWidth() const { return fitWidth_; }
    size_t getFitLength() const { return fitLength_; }

    void draw(Renderer& renderer, const VisitState& state) override;

    Text() = default;
    ~Text() override;

protected:
    void onSizeChanged() override;

private:
    void textChanged();

    Label* label_ = nullptr;  // retained, not a child
    float fitWidth_ = 0.0f;
    size_t fitLength_ = 0;
};

}  // namespace engine::ui
