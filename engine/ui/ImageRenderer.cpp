#include "engine/ui/ImageRenderer.h"

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"

namespace engine::ui {

ImageRenderer::~ImageRenderer() { clear(); }

void ImageRenderer::clear() {
    ENGINE_SAFE_RELEASE_NULL(_sprite);
    _name.clear();
}

bool ImageRenderer::load(const std::string& name, Widget::TextureResType type, const Widget* owner, const char* kind) {
    if (name.empty()) {
        clear();
        return true;
    }
    if (_sprite && name == _name && type == _type) {
        return true;  // set every frame by screens; nothing to do
    }
    const bool hasFrame = SpriteFrameCache::getInstance()->hasSpriteFrame(name);
    const bool hasFile = FileUtils::getInstance()->isFileExist(name);
    Sprite* sprite = nullptr;
    bool useFrame = type == Widget::TextureResType::PLIST ? (hasFrame || !hasFile) : (hasFrame && !hasFile);
    if (useFrame && hasFrame) {
        sprite = Sprite::createWithSpriteFrameName(name);
    } else if (hasFile) {
        sprite = Sprite::create(name);
    }
    if (!sprite) {
        if (name == _missing) return false;  // said once already
        _missing = name;
        log("%s \"%s\": no sprite frame or image named \"%s\"; the picture is unchanged", kind,
            owner ? owner->getName().c_str() : "", name.c_str());
        return false;
    }
    sprite->retain();
    ENGINE_SAFE_RELEASE_NULL(_sprite);
    _sprite = sprite;
    _name = name;
    _type = type;
    _missing.clear();
    return true;
}

Size ImageRenderer::getSize() const { return _sprite ? _sprite->getContentSize() : Size::ZERO; }

void ImageRenderer::draw(Renderer& renderer, const VisitState& state, const Size& area) const {
    if (!_sprite) return;
    const Size own = _sprite->getContentSize();
    VisitState mine = state;
    if (own.width > 0 && own.height > 0) {
        mine.transform = state.transform * AffineTransform::scaling(area.width / own.width, area.height / own.height);
    }
    _sprite->draw(renderer, mine);
}

}  // namespace engine::ui
