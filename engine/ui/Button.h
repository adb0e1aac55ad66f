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
    const std::string& getNormalTextureName() const { return normal_.getName(); }
    const std::string& getPressedTextureName() const { return pressed_.getName(); }
    const std::string& getDisabledTextureName() const { return disabled_.getName(); }

    // ---- title (its text passes through the translator; a title wider than the button's
    // room, kTitleRoom of its width, is shown at a smaller size until it fits)
    static constexpr float kTitleRoom = 0.9f;
    void setTitleText(const std::string& text);
    const std::string& getTitleText() const { return title_->getString(); }
    void setTitleColor(const Color3B& color);
    Color3B getTitleColor() const { return title_->getTextColor().rgb(); }
    // The size asked for; the title may be shown smaller to fit (getTitleRenderer's size).
    void setTitleFontSize(float size);
    float getTitleFontSize() const { return titleFontSize_ > 0 ? titleFontSize_ : title_->getFontSize(); }
    void setTitleFontName(const std::string& fontName);
    const std::string& getTitleFontName() const { return title_->getFontFile(); }
    Label* getTitleRenderer() const { return title_; }

    // ---- press feedback
    void setPressedActionEnabled(bool enabled) { pressedAction_ = enabled; }
    bool isPressedActionEnabled() const { return pressedAction_; }
    void setZoomScale(float scale) { zoomScale_ = scale; }
    float getZoomScale() const { return zoomScale_; }
    // Nine-slice settings are kept for layouts; the picture is stretched as a whole.
    void setScale9Enabled(bool enabled) { scale9_ = enabled; }
    bool isScale9Enabled() const { return scale9_; }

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

    ImageRenderer normal_;
    ImageRenderer pressed_;
    ImageRenderer disabled_;
    Label* title_ = nullptr;  // retained, not a child
    bool pressedAction_ = false;
    float zoomScale_ = 0.1f;
    float titleFontSize_ = 0.0f;  // asked for; 0 until set
    bool scale9_ = false;
};

}  // namespace engine::ui
