/*
 * Builds animations out of sprite frames and works out when each frame starts. Adding a frame
 * raises the total of delay units and marks the start table as due, and the next getFrameStarts()
 * rebuilds it. The create functions return autoreleased objects, so a caller that keeps one must
 * retain it.
 */
#include "engine/scene/Animation.h"

#include "engine/base/Log.h"
#include "engine/scene/SpriteFrameCache.h"

namespace engine {

AnimationFrame* AnimationFrame::create(SpriteFrame* frame, float delayUnits) {
    if (!frame) {
        log("AnimationFrame::create: null sprite frame");
        return nullptr;
    }
    auto* f = new AnimationFrame();
    // This reference belongs to the AnimationFrame, whose destructor gives it back.
    frame->retain();
    f->frame_ = frame;
    f->delayUnits_ = delayUnits;
    f->autorelease();
    return f;
}

AnimationFrame::~AnimationFrame() { ENGINE_SAFE_RELEASE_NULL(frame_); }

Animation* Animation::create() {
    auto* animation = new Animation();
    animation->autorelease();
    return animation;
}

Animation* Animation::createWithSpriteFrames(const Vector<SpriteFrame*>& frames, float delayPerUnit,
                                             unsigned int loops) {
    Animation* animation = create();
    for (SpriteFrame* frame : frames) {
        animation->addSpriteFrame(frame);
    }
    animation->delayPerUnit_ = delayPerUnit;
    animation->loops_ = loops;
    return animation;
}

void Animation::addSpriteFrame(SpriteFrame* frame) {
    // A null sprite frame yields no AnimationFrame, so the list and the total stay in step.
    if (AnimationFrame* f = AnimationFrame::create(frame, 1.0f)) {
        frames_.pushBack(f);
        totalDelayUnits_ += 1.0f;
        frameStartsDue_ = true;
    }
}

// Three frames of one unit each start at 0, 1/3 and 2/3; a total of zero puts every start at 0.
void Animation::updateFrameStarts() const {
    // Every start moves when the total grows.
    const float units = totalDelayUnits_;
    float accumulated = 0.0f;
    frameStarts_.clear();
    frameStarts_.reserve(frames_.size());
    for (AnimationFrame* frame : frames_) {
        frameStarts_.push_back(units > 0.0f ? accumulated / units : 0.0f);
        accumulated += frame->getDelayUnits();
    }
    frameStartsDue_ = false;
}

void Animation::addSpriteFrameWithName(const std::string& name) {
    if (SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(name)) {
        addSpriteFrame(frame);
    }
}

}  // namespace engine
