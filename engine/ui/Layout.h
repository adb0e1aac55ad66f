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

    void setBackGroundColorType(BackGroundColorType type) { _colorType = type; }
    BackGroundColorType getBackGroundColorType() const { return _colorType; }
    // Also switches the background to SOLID.
    void setBackGroundColor(const Color3B& color);
    const Color3B& getBackGroundColor() const { return _backgroundColor; }
    void setBackGroundColorOpacity(uint8_t opacity) { _backgroundOpacity = opacity; }
    uint8_t getBackGroundColorOpacity() const { return _backgroundOpacity; }
    void setBackGroundImage(const std::string& name, TextureResType type = TextureResType::LOCAL);
    void removeBackGroundImage() { _backgroundImage.clear(); }
    const std::string& getBackGroundImageName() const { return _backgroundImage.getName(); }

    void setClippingEnabled(bool enabled) { _clipping = enabled; }
    bool isClippingEnabled() const { return _clipping; }
    bool isClippingChildren() const override { return _clipping; }

    void visit(Renderer& renderer, const VisitState& parent) override;
    void draw(Renderer& renderer, const VisitState& state) override;

    Layout() = default;

private:
    BackGroundColorType _colorType = BackGroundColorType::NONE;
    Color3B _backgroundColor;
    uint8_t _backgroundOpacity = 255;
    ImageRenderer _backgroundImage;
    bool _clipping = false;
};

}  // namespace engine::ui
