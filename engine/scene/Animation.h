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
    SpriteFrame* getSpriteFrame() const { return _frame; }
    float getDelayUnits() const { return _delayUnits; }

private:
    AnimationFrame() = default;
    ~AnimationFrame() override;
    SpriteFrame* _frame = nullptr;
    float _delayUnits = 1.0f;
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
    const Vector<AnimationFrame*>& getFrames() const { return _frames; }

    void setDelayPerUnit(float seconds) { _delayPerUnit = seconds; }
    float getDelayPerUnit() const { return _delayPerUnit; }
    float getTotalDelayUnits() const { return _totalDelayUnits; }
    // Length of one pass in seconds.
    float getDuration() const { return _totalDelayUnits * _delayPerUnit; }
    void setLoops(unsigned int loops) { _loops = loops; }
    unsigned int getLoops() const { return _loops; }
    // Whether the sprite shows its earlier frame again once the animation stops.
    void setRestoreOriginalFrame(bool restore) { _restoreOriginalFrame = restore; }
    bool getRestoreOriginalFrame() const { return _restoreOriginalFrame; }

private:
    Animation() = default;

    Vector<AnimationFrame*> _frames;
    float _delayPerUnit = 0.0f;
    float _totalDelayUnits = 0.0f;
    unsigned int _loops = 1;
    bool _restoreOriginalFrame = false;
};

}  // namespace engine
