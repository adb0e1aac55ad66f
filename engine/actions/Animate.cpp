#include "engine/actions/Animate.h"

#include <cmath>

#include "engine/base/Log.h"
#include "engine/scene/Animation.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"

namespace engine {

Animate* Animate::create(Animation* animation) {
    if (!animation) {
        log("Animate::create: null animation");
        return nullptr;
    }
    auto* a = new Animate();
    animation->retain();
    a->_animation = animation;
    float units = animation->getTotalDelayUnits();
    float accumulated = 0.0f;
    for (AnimationFrame* frame : animation->getFrames()) {
        a->_splits.push_back(units > 0.0f ? accumulated / units : 0.0f);
        accumulated += frame->getDelayUnits();
    }
    a->initWithDuration(animation->getDuration() * static_cast<float>(animation->getLoops()));
    a->autorelease();
    return a;
}

Animate::~Animate() {
    ENGINE_SAFE_RELEASE_NULL(_originalFrame);
    ENGINE_SAFE_RELEASE_NULL(_animation);
}

void Animate::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _sprite = dynamic_cast<Sprite*>(target);
    if (!_sprite) {
        log("Animate: the target is not a sprite; nothing is played");
    }
    ENGINE_SAFE_RELEASE_NULL(_originalFrame);
    if (_sprite && _animation->getRestoreOriginalFrame()) {
        _originalFrame = _sprite->getSpriteFrame();
        _originalFrame->retain();
    }
    _nextFrame = 0;
    _currentFrame = -1;
    _executedLoops = 0;
}

void Animate::stop() {
    if (_sprite && _originalFrame && _animation->getRestoreOriginalFrame()) {
        _sprite->setSpriteFrame(_originalFrame);
    }
    ENGINE_SAFE_RELEASE_NULL(_originalFrame);
    _sprite = nullptr;
    ActionInterval::stop();
}

void Animate::update(float t) {
    if (!_sprite || _splits.empty()) {
        return;
    }
    unsigned int loops = _animation->getLoops();
    if (t < 1.0f && loops > 1) {
        float scaled = t * static_cast<float>(loops);
        auto loop = static_cast<unsigned int>(scaled);
        if (loop > _executedLoops) {
            _nextFrame = 0;
            _executedLoops = loop;
        }
        t = std::fmod(scaled, 1.0f);
    }
    const auto& frames = _animation->getFrames();
    int count = static_cast<int>(frames.size());
    for (int i = _nextFrame; i < count; ++i) {
        if (_splits[static_cast<size_t>(i)] > t) {
            break;
        }
        _sprite->setSpriteFrame(frames.at(static_cast<size_t>(i))->getSpriteFrame());
        _currentFrame = i;
        _nextFrame = i + 1;
    }
}

}  // namespace engine
