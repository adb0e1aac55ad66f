#pragma once
// Plays a frame animation on a sprite: each frame of the animation is shown for its delay
// units times the animation's delay per unit, the whole `loops` times. When the animation
// asks for it, the sprite shows its earlier frame again once the action stops.
#include <limits>
#include <vector>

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

    Animation* animation_ = nullptr;
    unsigned int loops_ = 1;
    std::vector<float> splits_;  // start of each frame within one loop, 0..1
    Sprite* sprite_ = nullptr;
    SpriteFrame* originalFrame_ = nullptr;
    static constexpr float kNever = std::numeric_limits<float>::infinity();
    int nextFrame_ = 0;
    float nextSplit_ = kNever;  // splits_[nextFrame_], or never once every frame was shown
    int currentFrame_ = -1;
    unsigned int executedLoops_ = 0;
};

}  // namespace engine
