#pragma once
// A named picture: an area of a texture (a sheet or a single image). Sheets may store a
// frame turned 90 degrees and trimmed of transparent borders; `originalSize` is the untrimmed
// size a sprite showing the frame takes, `offset` where the trimmed area sits in it
// (from the centre).
#include <string>

#include "engine/base/Ref.h"
#include "engine/math/Rect.h"
#include "engine/math/Size.h"
#include "engine/math/Vec2.h"

namespace engine {

class SpriteFrame : public Ref {
public:
    // The whole of an image file (the rectangle's size is the image size).
    static SpriteFrame* create(const std::string& textureFile, const Rect& rect);
    static SpriteFrame* create(const std::string& textureFile, const Rect& rect, bool rotated, const Vec2& offset,
                               const Size& originalSize);

    const std::string& getTextureFile() const { return textureFile_; }
    const Rect& getRect() const { return rect_; }
    bool isRotated() const { return rotated_; }
    const Vec2& getOffset() const { return offset_; }
    const Size& getOriginalSize() const { return originalSize_; }
    // The name it is registered under in the cache (empty for unregistered frames).
    const std::string& getName() const { return name_; }

private:
    friend class SpriteFrameCache;
    SpriteFrame() = default;

    std::string textureFile_;
    Rect rect_;
    bool rotated_ = false;
    Vec2 offset_;
    Size originalSize_;
    std::string name_;
};

}  // namespace engine
