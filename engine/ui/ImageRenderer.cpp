#include "engine/ui/ImageRenderer.h"

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"

namespace engine::ui {

ImageRenderer::~ImageRenderer() { clear(); }

void ImageRenderer::clear() {
    ENGINE_SAFE_RELEASE_NULL(sprite_);
    name_.clear();
}

bool ImageRenderer::load(const std::string& name, Widget::TextureResType type, const Widget* owner, const char* kind) {
    if (name.empty()) {
        clear();
        return true;
    }
    if (sprite_ && name == name_ && type == type_) {
        return true;  // set every frame by screens; nothing to do
    }
    const bool hasFrame = SpriteFrameCache::getInstance()->hasSpriteFrame(name);
    // A sheet's frame that exists wins whatever the files hold: the file system is asked only
    // when the answer matters (screens are built from layouts all the time).
    const bool plist = type == Widget::TextureResType::PLIST;
    const bool hasFile = !(plist && hasFrame) && FileUtils::getInstance()->isFileExist(name);
    Sprite* sprite = nullptr;
    bool useFrame = plist ? (hasFrame || !hasFile) : (hasFrame && !hasFile);
    if (useFrame && hasFrame) {
        sprite = Sprite::createWithSpriteFrameName(name);
    } else if (hasFile) {
        sprite = Sprite::create(name);
    }
    if (!sprite) {
        if (name == missing_) return false;  // said once already
        missing_ = name;
        log("%s \"%s\": no sprite frame or image named \"%s\"; the picture is unchanged", kind,
            owner ? owner->getName().c_str() : "", name.c_str());
        return false;
    }
    sprite->retain();
    ENGINE_SAFE_RELEASE_NULL(sprite_);
    sprite_ = sprite;
    name_ = name;
    type_ = type;
    missing_.clear();
    return true;
}

Size ImageRenderer::getSize() const { return sprite_ ? sprite_->getContentSize() : Size::ZERO; }

void ImageRenderer::draw(Renderer& renderer, const VisitState& state, const Size& area) const {
    if (!sprite_) return;
    const Size own = sprite_->getContentSize();
    VisitState mine = state;
    if (own.width > 0 && own.height > 0) {
        mine.transform = state.transform * AffineTransform::scaling(area.width / own.width, area.height / own.height);
    }
    sprite_->draw(renderer, mine);
}

}  // namespace engine::ui
