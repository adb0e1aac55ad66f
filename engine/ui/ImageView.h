#pragma once
// A widget that shows one picture (an image file or a sheet frame). Its size follows the
// picture unless content adaptation is switched off, then the picture is stretched.
#include <string>

#include "engine/ui/ImageRenderer.h"
#include "engine/ui/Widget.h"

namespace engine::ui {

class ImageView : public Widget {
public:
    static ImageView* create();
    static ImageView* create(const std::string& name, TextureResType type = TextureResType::LOCAL);
    bool init() override;

    // Logs and keeps the old picture when the name is unknown.
    void loadTexture(const std::string& name, TextureResType type = TextureResType::LOCAL);
    const std::string& getTextureName() const { return image_.getName(); }
    // Nine-slice settings are kept for layouts; the picture is stretched as a whole.
    void setScale9Enabled(bool enabled) { scale9_ = enabled; }
    bool isScale9Enabled() const { return scale9_; }

    Size getVirtualRendererSize() const override { return image_.getSize(); }
    void draw(Renderer& renderer, const VisitState& state) override;

    ImageView() = default;

private:
    ImageRenderer image_;
    bool scale9_ = false;
};

}  // namespace engine::ui
