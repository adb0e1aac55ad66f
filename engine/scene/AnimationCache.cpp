/*
 * Holds one reference to each named animation in an instance made on first use. Pointers from
 * getAnimation() are borrowed: a caller that needs one beyond its removal or replacement must
 * retain it.
 */
#include "engine/scene/AnimationCache.h"

#include "engine/base/Log.h"
#include "engine/scene/Animation.h"

namespace engine {

namespace {
AnimationCache* s_animationCache = nullptr;
}

AnimationCache* AnimationCache::getInstance() {
    if (!s_animationCache) {
        s_animationCache = new AnimationCache();
    }
    return s_animationCache;
}

void AnimationCache::destroyInstance() {
    delete s_animationCache;
    s_animationCache = nullptr;
}

AnimationCache::~AnimationCache() {
    for (auto& entry : animations_) {
        entry.second->release();
    }
}

void AnimationCache::addAnimation(Animation* animation, const std::string& name) {
    if (!animation) {
        log("AnimationCache::addAnimation: null animation for \"%s\" ignored", name.c_str());
        return;
    }
    // Retained before the old entry goes: adding the same animation again under its name could
    // otherwise free it. The removal is needed because emplace() does not overwrite.
    animation->retain();
    removeAnimation(name);
    animations_.emplace(name, animation);
}

Animation* AnimationCache::getAnimation(const std::string& name) const {
    auto it = animations_.find(name);
    return it == animations_.end() ? nullptr : it->second;
}

void AnimationCache::removeAnimation(const std::string& name) {
    auto it = animations_.find(name);
    if (it != animations_.end()) {
        Animation* animation = it->second;
        // Erased before the release, so the map never holds a freed animation.
        animations_.erase(it);
        animation->release();
    }
}

}  // namespace engine
