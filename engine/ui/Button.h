#pragma once
// A button: a picture per state (normal, pressed while highlighted, disabled while not
// bright; a missing pressed or disabled picture falls back to the normal one) and an
// optional title label centred on it. Touch is on from the start. With the pressed action
// on, the picture and title grow by the zoom scale while pressed (the node's own scale is
// left alone, so the attention pulse and a press do not fight).
#include <string>

#include "engine/scene/Label.h"
#include "engine/ui/ImageRenderer.h"
#include "engine/ui/Widget.h"

namespace engine::ui {

class Button : public Widget {
public:
    static Button* create();
    static Button* create(const std::string& normal, const std::string& pressed = "", const std::string& disabled = "",
                          TextureResType type = TextureResType::LOCAL);
    bool init() override;

    void loadTextures(const std::string& normal, const std::string& pressed, const std::string& disabled,
                      TextureResType type = TextureResType::LOCAL);
    void loadTextureNormal(const std::string& name, TextureResType type = TextureResType::LOCAL);
    void loadTexturePressed(const std::string& name, TextureResType type = TextureResType::LOCAL);
    void loadTextureDisabled(const std::string& name, TextureResType type = TextureResType::LOCAL);
    const std::string& getNormalTextureName() const { return _normal.getName(); }
    const std::string& getPressedTextureName() const { return _pressed.getName(); }
    const std::string& getDisabledTextureName() const { return _disabled.getName(); }

    // ---- title (its text passes through the translator; a title wider than the button's
    // room, kTitleRoom of its width, is shown at a smaller size until it fits)
    static constexpr float kTitleRoom = 0.9f;
    void setTitleText(const std::string& text);
    const std::string& getTitleText() const { return _title->getString(); }
    void setTitleColor(const Color3B& color);
    Color3B getTitleColor() const { return _title->getTextColor().rgb(); }
    // The size asked for; the title may be shown smaller to fit (getTitleRenderer's size).
    void setTitleFontSize(float size);
    float getTitleFontSize() const { return _titleFontSize > 0 ? _titleFontSize : _title->getFontSize(); }
    void setTitleFontName(const std::string& fontName);
    const std::string& getTitleFontName() const { return _title->getFontFile(); }
    Label* getTitleRenderer() const { return _title; }

    // ---- press feedback
    void setPressedActionEnabled(bool enabled) { _pressedAction = enabled; }
    bool isPressedActionEnabled() const { return _pressedAction; }
    void setZoomScale(float scale) { _zoomScale = scale; }
    float getZoomScale() const { return _zoomScale; }
    // Nine-slice settings are kept for layouts; the picture is stretched as a whole.
    void setScale9Enabled(bool enabled) { _scale9 = enabled; }
    bool isScale9Enabled() const { return _scale9; }

    // The state shown now: 0 normal, 1 pressed, 2 disabled.
    int getDisplayedState() const;
    Size getVirtualRendererSize() const override;
    void draw(Renderer& renderer, const VisitState& state) override;

    Button() = default;
    ~Button() override;

protected:
    void onSizeChanged() override;

private:
    // Shows the title at the size asked for, or smaller when it would not fit the button.
    void fitTitle();

    ImageRenderer _normal;
    ImageRenderer _pressed;
    ImageRenderer _disabled;
    Label* _title = nullptr;  // retained, not a child
    bool _pressedAction = false;
    float _zoomScale = 0.1f;
    float _titleFontSize = 0.0f;  // asked for; 0 until set
    bool _scale9 = false;
};

}  // namespace engine::ui
