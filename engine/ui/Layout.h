#pragma once
// A panel: a widget of a given size that groups other widgets, with an optional solid
// background colour (and its own opacity) or a background picture stretched over it, and
// optional clipping: children are drawn only inside the panel and a touch outside it reaches
// none of them. Panels take touches like any widget once touch is enabled (a full-screen
// panel behind a dialog swallows every touch meant for what lies beneath).
#include <string>

#include "engine/ui/ImageRenderer.h"
#include "engine/ui/Widget.h"

namespace engine::ui {

class Layout : public Widget {
public:
    enum class BackGroundColorType { NONE, SOLID };

    static Layout* create();
    bool init() override;

    void setBackGroundColorType(BackGroundColorType type) { colorType_ = type; }
    BackGroundColorType getBackGroundColorType() const { return colorType_; }
    // Also switches the background to SOLID.
    void setBackGroundColor(const Color3B& color);
    const Color3B& getBackGroundColor() const { return backgroundColor_; }
    void setBackGroundColorOpacity(uint8_t opacity) { backgroundOpacity_ = opacity; }
    uint8_t getBackGroundColorOpacity() const { return backgroundOpacity_; }
    void setBackGroundImage(const std::string& name, TextureResType type = TextureResType::LOCAL);
    void removeBackGroundImage() { backgroundImage_.clear(); }
    const std::string& getBackGroundImageName() const { return backgroundImage_.getName(); }

    void setClippingEnabled(bool enabled) { clipping_ = enabled; }
    bool isClippingEnabled() const { return clipping_; }
    bool isClippingChildren() const override { return clipping_; }

    void visit(Renderer& renderer, const VisitState& parent) override;
    void draw(Renderer& renderer, const VisitState& state) override;

    Layout() = default;

private:
    BackGroundColorType colorType_ = BackGroundColorType::NONE;
    Color3B backgroundColor_;
    uint8_t backgroundOpacity_ = 255;
    ImageRenderer backgroundImage_;
    bool clipping_ = false;
};

}  // namespace engine::ui
