#pragma once
// Plays a frame animation on a sprite: each frame of the animation is shown for its delay
// units times the animation's delay per unit, the whole `loops` times. When the animation
// asks for it, the sprite shows its earlier frame again once the action stops.
#include <limits>

#include "engine/actions/Action.h"

namespace engine {

class Animation;
class Sprite;
class SpriteFrame;

class Animate : public ActionInterval {
public:
    // Null (logged) for a null animation.
    static Animate* create(Animation* animation);

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    bool quietAt(float t) const override;
    unsigned int quietSteps(float dt) const override;
    Animation* getAnimation() const { return animation_; }
    // Index of the frame shown last, -1 before the first.
    int getCurrentFrameIndex() const { return currentFrame_; }

private:
    Animate() { mayBeQuiet_ = true; }
    ~Animate() override;
    // quietAt for a sprite and an animation with frames.
    bool showsNoNewFrameAt(float t) const;

    Animation* animation_ = nullptr;
    unsigned int loops_ = 1;
    Sprite* sprite_ = nullptr;
    SpriteFrame* originalFrame_ = nullptr;
    static constexpr float kNever = std::numeric_limits<float>::infinity();
    int nextFrame_ = 0;
    // The start of frame nextFrame_ within one loop (Animation::getFrameStarts), or never once
    // every frame was shown.
    float nextSplit_ = kNever;
    int currentFrame_ = -1;
    unsigned int executedLoops_ = 0;
};

}  // namespace engine
