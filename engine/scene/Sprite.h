#pragma once
// A node that shows a picture: a whole image file, an area of one, or a named sprite frame
// from the sprite-frame cache. It records what it shows (file, frame name, texture area);
// the renderer draws it. Without a backend the size of a plain image file is unknown, so the
// rendering layer installs an image-size resolver; until then such sprites have size zero.
#include <functional>
#include <string>

#include "engine/math/Rect.h"
#include "engine/scene/Node.h"
#include "engine/scene/SpriteFrame.h"

namespace engine {

class Sprite : public Node {
public:
    // Answers the pixel size of an image file; false when the file cannot be read.
    using ImageSizeResolver = std::function<bool(const std::string& file, Size& size)>;
    static void setImageSizeResolver(ImageSizeResolver resolver);

    static Sprite* create();
    // Null when the resolver says the file cannot be read.
    static Sprite* create(const std::string& file);
    static Sprite* create(const std::string& file, const Rect& rect);
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    // Null when the cache has no frame of that name.
    static Sprite* createWithSpriteFrameName(const std::string& name);

    bool init() override;
    virtual bool initWithFile(const std::string& file);
    virtual bool initWithFile(const std::string& file, const Rect& rect);
    virtual bool initWithSpriteFrame(SpriteFrame* frame);
    virtual bool initWithSpriteFrameName(const std::string& name);

    // Shows the whole image file (false, and nothing changes, when it cannot be read).
    bool setTexture(const std::string& file);
    const std::string& getTextureFile() const { return frame_ ? frame_->getTextureFile() : textureFile_; }
    // Shows this area of the texture; the content size becomes the area's size.
    void setTextureRect(const Rect& rect);
    const Rect& getTextureRect() const { return textureRect_; }
    // Tiles the texture over a texture rectangle larger than the image.
    void setTextureRepeat(bool repeat) { repeat_ = repeat; }
    bool isTextureRepeat() const { return repeat_; }

    virtual void setSpriteFrame(SpriteFrame* frame);
    // Logs and keeps the current frame when the name is unknown.
    void setSpriteFrame(const std::string& name);
    // The frame shown (for a file sprite, a frame made of the file and area).
    SpriteFrame* getSpriteFrame();
    // Name of the cached frame shown; empty for a file sprite.
    const std::string& getSpriteFrameName() const { return frame_ ? frame_->getName() : noName(); }
    bool isFrameDisplayed(const SpriteFrame* frame) const { return frame && frame == frame_; }

    void setFlippedX(bool flipped) { flippedX_ = flipped; }
    void setFlippedY(bool flipped) { flippedY_ = flipped; }
    bool isFlippedX() const { return flippedX_; }
    bool isFlippedY() const { return flippedY_; }

    void draw(Renderer& renderer, const VisitState& state) override;

    Sprite() = default;
    ~Sprite() override;

private:
    static bool resolveImageSize(const std::string& file, Size& size);

    static const std::string& noName();

    // The image of a sprite without a frame; one with a frame reads its image and name from it
    // (a walk cycle changes frames every few frames, hundreds of pigs at a time, and copying
    // both names each time cost more than the rest of the change).
    std::string textureFile_;
    Rect textureRect_;
    bool rotated_ = false;
    Vec2 frameOffset_;
    bool repeat_ = false;
    bool flippedX_ = false;
    bool flippedY_ = false;
    SpriteFrame* frame_ = nullptr;  // retained
};

}  // namespace engine
