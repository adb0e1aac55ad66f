#include "engine/actions/Animate.h"

#include <cmath>
#include <typeinfo>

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
    a->animation_ = animation;
    a->loops_ = animation->getLoops();
    a->initWithDuration(animation->getDuration() * static_cast<float>(a->loops_));
    a->autorelease();
    return a;
}

Animate::~Animate() {
    ENGINE_SAFE_RELEASE_NULL(originalFrame_);
    ENGINE_SAFE_RELEASE_NULL(animation_);
}

void Animate::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // A walk cycle starts again every pass: a plain sprite is told by its type at once, with
    // no search of the class tree.
    sprite_ =
            target && typeid(*target) == typeid(Sprite) ? static_cast<Sprite*>(target) : dynamic_cast<Sprite*>(target);
    if (!sprite_) {
        log("Animate: the target is not a sprite; nothing is played");
    }
    ENGINE_SAFE_RELEASE_NULL(originalFrame_);
    if (sprite_ && animation_->getRestoreOriginalFrame()) {
        originalFrame_ = sprite_->getSpriteFrame();
        originalFrame_->retain();
    }
    nextFrame_ = 0;
    const std::vector<float>& splits = animation_->getFrameStarts();
    nextSplit_ = splits.empty() ? kNever : splits.front();
    currentFrame_ = -1;
    executedLoops_ = 0;
}

void Animate::stop() {
    if (sprite_ && originalFrame_ && animation_->getRestoreOriginalFrame()) {
        sprite_->setSpriteFrame(originalFrame_);
    }
    ENGINE_SAFE_RELEASE_NULL(originalFrame_);
    sprite_ = nullptr;
    ActionInterval::stop();
}

bool Animate::quietAt(float t) const {
    // The same tests as update's, without their effects.
    if (!sprite_ || animation_->getFrameStarts().empty()) return true;
    return showsNoNewFrameAt(t);
}

bool Animate::showsNoNewFrameAt(float t) const {
    if (t < 1.0f && loops_ > 1) {
        float scaled = t * static_cast<float>(loops_);
        if (static_cast<unsigned int>(scaled) > executedLoops_) return false;
        t = std::fmod(scaled, 1.0f);
    }
    return nextSplit_ > t;
}

unsigned int Animate::quietSteps(float dt) const {
    // The walk cycles of hundreds of pigs ask this every few frames: the tests that hold for
    // the whole wait are made once, not at each step.
    if (!sprite_ || animation_->getFrameStarts().empty()) return quietStepsWhile(dt, [](float) { return true; });
    if (loops_ <= 1) {
        // Until the clock nears the next frame's start it is surely not reached.
        return quietStepsWhile(
                dt, [this](float t) { return nextSplit_ > t; }, clockSurelyBefore(nextSplit_));
    }
    return quietStepsWhile(dt, [this](float t) { return showsNoNewFrameAt(t); });
}

void Animate::update(float t) {
    if (!sprite_) return;
    const std::vector<float>& splits = animation_->getFrameStarts();
    if (splits.empty()) return;
    // The loops as they were when the action was made, which its duration is made of.
    const unsigned int loops = loops_;
    if (t < 1.0f && loops > 1) {
        float scaled = t * static_cast<float>(loops);
        auto loop = static_cast<unsigned int>(scaled);
        if (loop > executedLoops_) {
            nextFrame_ = 0;
            nextSplit_ = splits.front();
            executedLoops_ = loop;
        }
        t = std::fmod(scaled, 1.0f);
    }
    // Most frames of a running animation show no new picture: the next frame's start is
    // kept at hand, so those frames cost one comparison.
    if (nextSplit_ > t) {
        return;
    }
    const auto& frames = animation_->getFrames();
    int count = static_cast<int>(frames.size());
    for (int i = nextFrame_; i < count; ++i) {
        if (splits[static_cast<size_t>(i)] > t) {
            break;
        }
        sprite_->setSpriteFrame(frames.at(static_cast<size_t>(i))->getSpriteFrame());
        currentFrame_ = i;
        nextFrame_ = i + 1;
    }
    nextSplit_ = nextFrame_ < count ? splits[static_cast<size_t>(nextFrame_)] : kNever;
}

}  // namespace engine
