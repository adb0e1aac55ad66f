#pragma once
// A frame animation: sprite frames, each shown for a number of delay units, and the length
// of one unit in seconds. An Animate action plays it on a sprite, `loops` times in a row.
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Vector.h"
#include "engine/scene/SpriteFrame.h"

namespace engine {

class AnimationFrame : public Ref {
public:
    static AnimationFrame* create(SpriteFrame* frame, float delayUnits);
    SpriteFrame* getSpriteFrame() const { return frame_; }
    float getDelayUnits() const { return delayUnits_; }

private:
    AnimationFrame() = default;
    ~AnimationFrame() override;
    SpriteFrame* frame_ = nullptr;
    float delayUnits_ = 1.0f;
};

class Animation : public Ref {
public:
    static Animation* create();
    // Each frame lasts one unit of `delayPerUnit` seconds.
    static Animation* createWithSpriteFrames(const Vector<SpriteFrame*>& frames, float delayPerUnit,
                                             unsigned int loops = 1);

    void addSpriteFrame(SpriteFrame* frame);
    // Adds the cached frame of that name (logged and skipped when unknown).
    void addSpriteFrameWithName(const std::string& name);
    const Vector<AnimationFrame*>& getFrames() const { return frames_; }
    // Where each frame starts within one pass, from 0 to 1 (one entry per frame), worked out
    // once after frames were added: every Animate of the animation reads them, and walk
    // cycles start one at every step of a pig.
    const std::vector<float>& getFrameStarts() const {
        if (frameStartsDue_) updateFrameStarts();
        return frameStarts_;
    }

    void setDelayPerUnit(float seconds) { delayPerUnit_ = seconds; }
    float getDelayPerUnit() const { return delayPerUnit_; }
    float getTotalDelayUnits() const { return totalDelayUnits_; }
    // Length of one pass in seconds.
    float getDuration() const { return totalDelayUnits_ * delayPerUnit_; }
    void setLoops(unsigned int loops) { loops_ = loops; }
    unsigned int getLoops() const { return loops_; }
    // Whether the sprite shows its earlier frame again once the animation stops.
    void setRestoreOriginalFrame(bool restore) { restoreOriginalFrame_ = restore; }
    bool getRestoreOriginalFrame() const { return restoreOriginalFrame_; }

private:
    Animation() = default;
    void updateFrameStarts() const;

    Vector<AnimationFrame*> frames_;
    mutable std::vector<float> frameStarts_;
    mutable bool frameStartsDue_ = false;
    float delayPerUnit_ = 0.0f;
    float totalDelayUnits_ = 0.0f;
    unsigned int loops_ = 1;
    bool restoreOriginalFrame_ = false;
};

}  // namespace engine
