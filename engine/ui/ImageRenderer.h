#pragma once
// The picture of a widget (a button state, an image view, a panel background, a bar): a
// sprite the widget owns but does not add to the scene graph, drawn in the widget's draw
// step stretched over the area the widget asks for. Pictures are named like sprites: an
// image file or a frame of a loaded sheet. A name that is neither leaves the old picture
// and is logged once per load.
#include <string>

#include "engine/math/Size.h"
#include "engine/scene/Node.h"
#include "engine/ui/Widget.h"

namespace engine {
class Renderer;
class Sprite;
}  // namespace engine

namespace engine::ui {

class ImageRenderer {
public:
    ImageRenderer() = default;
    ~ImageRenderer();
    ImageRenderer(const ImageRenderer&) = delete;
    ImageRenderer& operator=(const ImageRenderer&) = delete;

    // Shows the named picture. `type` says where to look first (PLIST: the sprite-frame
    // cache, LOCAL: image files); the other place is tried when the first has no such
    // picture. False, logged with the owner's kind and name, when neither has it. An empty
    // name clears.
    bool load(const std::string& name, Widget::TextureResType type, const Widget* owner, const char* kind);
    void clear();
    bool empty() const { return sprite_ == nullptr; }
    // The name as loaded (empty when cleared).
    const std::string& getName() const { return name_; }
    Widget::TextureResType getType() const { return type_; }
    // The picture's own size (zero while unknown, for example without a rendering backend).
    Size getSize() const;
    Sprite* getSprite() const { return sprite_; }

    // Draws the picture stretched over (0, 0, area) of the node space `state` describes.
    void draw(Renderer& renderer, const VisitState& state, const Size& area) const;

private:
    Sprite* sprite_ = nullptr;  // retained
    std::string name_;
    std::string missing_;  // the last name that could not be found
    Widget::TextureResType type_ = Widget::TextureResType::LOCAL;
};

}  // namespace engine::ui
