#pragma once
// What every pig of one kind shows: the picture's frame name, the walking animation of each
// facing at the normal and at the boost's speed, the dash of a boost and the coin that rises
// when the pig is shipped. Nothing changes them once built, so the pigs of a kind share one
// look instead of naming and looking up a dozen frames each (hundreds of pigs come and go
// every minute). A pig that walks during a boost plays the boost's animation; the speed is
// fixed when a walk starts, as with an animation of its own whose speed changed.
#include <string>

namespace engine {
class Animation;
}  // namespace engine

class PigLook {
public:
    static constexpr float kWalkFrameDelay = 0.25f;
    static constexpr float kBoostWalkFrameDelay = 0.125f;
    static constexpr float kDashFrameDelay = 0.25f;
    static constexpr int kDashFrames = 5;
    static constexpr float kCoinFrameDelay = 0.1225f;
    static constexpr int kCoinFrames = 4;

    // Names the frames through the language table and builds the animations from the sprite
    // frames loaded now; frames that are not loaded are logged once and left out.
    explicit PigLook(int kind);
    ~PigLook();
    PigLook(const PigLook&) = delete;
    PigLook& operator=(const PigLook&) = delete;

    const std::string& bodyFrame() const { return bodyFrame_; }
    // Facing 0 down, 1 left, 2 up, 3 right.
    engine::Animation* walk(int direction, bool boost) const {
        return boost ? boostWalks_[direction] : walks_[direction];
    }
    const std::string& dashFrame() const { return dashFrame_; }
    engine::Animation* dash() const { return dash_; }
    const std::string& coinFrame() const { return coinFrame_; }
    engine::Animation* coinSpin() const { return coinSpin_; }

private:
    std::string bodyFrame_;
    engine::Animation* walks_[4] = {};
    engine::Animation* boostWalks_[4] = {};
    std::string dashFrame_;
    engine::Animation* dash_ = nullptr;
    std::string coinFrame_;
    engine::Animation* coinSpin_ = nullptr;
};
