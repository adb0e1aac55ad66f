#include "engine/scene/SpriteFrame.h"

#include "engine/base/Log.h"
#include "engine/scene/SpriteFrameCache.h"

namespace engine {

SpriteFrame* SpriteFrame::create(const std::string& textureFile, const Rect& rect) {
    return create(textureFile, rect, false, Vec2::ZERO, rect.size);
}

SpriteFrame* SpriteFrame::create(const std::string& textureFile, const Rect& rect, bool rotated, const Vec2& offset,
                                 const Size& originalSize) {
    auto* frame = new SpriteFrame();
    frame->_textureFile = textureFile;
    frame->_rect = rect;
    frame->_rotated = rotated;
    frame->_offset = offset;
    frame->_originalSize = originalSize;
    frame->autorelease();
    return frame;
}

namespace {
SpriteFrameCache* s_frameCache = nullptr;
}

SpriteFrameCache* SpriteFrameCache::getInstance() {
    if (!s_frameCache) {
        s_frameCache = new SpriteFrameCache();
    }
    return s_frameCache;
}

void SpriteFrameCache::destroyInstance() {
    delete s_frameCache;
    s_frameCache = nullptr;
}

SpriteFrameCache::~SpriteFrameCache() { removeSpriteFrames(); }

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
    if (!frame) {
        log("SpriteFrameCache::addSpriteFrame: null frame for \"%s\" ignored", name.c_str());
        return;
    }
    frame->retain();
    auto it = _frames.find(name);
    if (it != _frames.end()) {
        it->second->release();
        it->second = frame;
    } else {
        _frames.emplace(name, frame);
    }
    if (frame->_name.empty()) {
        frame->_name = name;
    }
}

SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) const {
    auto it = _frames.find(name);
    if (it == _frames.end()) {
        log("SpriteFrameCache: no sprite frame named \"%s\"", name.c_str());
        return nullptr;
    }
    return it->second;
}

bool SpriteFrameCache::hasSpriteFrame(const std::string& name) const { return _frames.count(name) > 0; }

void SpriteFrameCache::removeSpriteFrameByName(const std::string& name) {
    auto it = _frames.find(name);
    if (it != _frames.end()) {
        SpriteFrame* frame = it->second;
        _frames.erase(it);
        frame->release();
    }
}

void SpriteFrameCache::removeSpriteFrames() {
    std::unordered_map<std::string, SpriteFrame*> frames;
    frames.swap(_frames);
    for (auto& entry : frames) {
        entry.second->release();
    }
}

}  // namespace engine
