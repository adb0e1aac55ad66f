/*
 * Creates reference-counted frames and keeps the named ones in a single cache built on first use.
 * The cache holds one reference for each name, so a frame removed from it lives on while a sprite
 * still retains it. Lookups return the pointer without adding a reference.
 */
#include "engine/scene/SpriteFrame.h"

#include "engine/base/Log.h"
#include "engine/scene/SpriteFrameCache.h"

namespace engine {

SpriteFrame* SpriteFrame::create(const std::string& textureFile, const Rect& rect) {
    // An untrimmed frame: zero offset, and an original size equal to the area's size.
    return create(textureFile, rect, false, Vec2::ZERO, rect.size);
}

SpriteFrame* SpriteFrame::create(const std::string& textureFile, const Rect& rect, bool rotated, const Vec2& offset,
                                 const Size& originalSize) {
    auto* frame = new SpriteFrame();
    frame->textureFile_ = textureFile;
    frame->rect_ = rect;
    frame->rotated_ = rotated;
    frame->offset_ = offset;
    frame->originalSize_ = originalSize;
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
    // Clearing the pointer lets the next getInstance() start a new, empty cache.
    s_frameCache = nullptr;
}

SpriteFrameCache::~SpriteFrameCache() { removeSpriteFrames(); }

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
    if (!frame) {
        log("SpriteFrameCache::addSpriteFrame: null frame for \"%s\" ignored", name.c_str());
        return;
    }
    // Retaining first matters when the same frame is added again under its name: the release below
    // would otherwise be able to destroy it.
    frame->retain();
    auto it = frames_.find(name);
    if (it != frames_.end()) {
        it->second->release();
        it->second = frame;
    } else {
        frames_.emplace(name, frame);
    }
    // The first name sticks. A frame added as "a" and then as "b" is found under both but reports
    // "a", and removal does not clear it.
    if (frame->name_.empty()) {
        frame->name_ = name;
    }
}

SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) const {
    auto it = frames_.find(name);
    if (it == frames_.end()) {
        log("SpriteFrameCache: no sprite frame named \"%s\"", name.c_str());
        return nullptr;
    }
    return it->second;
}

bool SpriteFrameCache::hasSpriteFrame(const std::string& name) const { return frames_.count(name) > 0; }

void SpriteFrameCache::removeSpriteFrameByName(const std::string& name) {
    auto it = frames_.find(name);
    if (it != frames_.end()) {
        SpriteFrame* frame = it->second;
        frames_.erase(it);
        frame->release();
    }
}

// The map is emptied by the swap before any release, so the cache never exposes a frame that is
// being let go.
void SpriteFrameCache::removeSpriteFrames() {
    std::unordered_map<std::string, SpriteFrame*> frames;
    frames.swap(frames_);
    for (auto& entry : frames) {
        entry.second->release();
    }
}

}  // namespace engine
