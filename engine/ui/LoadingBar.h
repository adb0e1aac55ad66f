#pragma once
// A progress bar: its picture is shown from one side up to the percentage (0 to 100) of its
// width, cut off (not squeezed) at that point. Direction LEFT grows from the left edge,
// RIGHT from the right edge.
#include <string>

#include "engine/ui/ImageRenderer.h"
#include "engine/ui/Widget.h"

namespace engine::ui {

class LoadingBar : public Widget {
public:
    enum class Direction { LEFT, RIGHT };

    static LoadingBar* create();
    static LoadingBar* create(const std::string& name, TextureResType type = TextureResType::LOCAL,
                              float percent = 0.0f);
    bool init() override;

    void loadTexture(const std::string& name, TextureResType type = TextureResType::LOCAL);
    const std::string& getTextureName() const { return image_.getName(); }
    // Clamped to 0..100.
    void setPercent(float percent);
    float getPercent() const { return percent_; }
    void setDirection(Direction direction) { direction_ = direction; }
    Direction getDirection() const { return direction_; }
    void setScale9Enabled(bool enabled) { scale9_ = enabled; }
    bool isScale9Enabled() const { return scale9_; }

    // The part of the content rectangle the bar fills, in its own coordinates.
    Rect getFilledRect() const;

    Size getVirtualRendererSize() const override { return image_.getSize(); }
    void draw(Renderer& renderer, const VisitState& state) override;

    LoadingBar() = default;

private:
    ImageRenderer image_;
    float percent_ = 0.0f;
    Direction direction_ = Direction::LEFT;
    bool scale9_ = false;
};

}  // namespace engine::ui
