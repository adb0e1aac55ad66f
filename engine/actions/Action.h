#pragma once
// Something a node does over time. An action is started on a target by the action manager
// (Node::runAction), stepped once per frame with the frame's delta, and removed when done or
// stopped. Timed actions (ActionInterval) work in normalised time: after `elapsed` seconds
// they are updated with t = elapsed / duration, clamped to 1, so composites (Sequence,
// Spawn, Repeat) hand leftover time from one child to the next exactly.
#include <algorithm>
#include <limits>

#include "engine/base/Ref.h"

namespace engine {

class Node;

class Action : public Ref {
public:
    static constexpr int INVALID_TAG = -1;

    virtual bool isDone() const;
    // Binds the action to its target and resets its progress.
    virtual void startWithTarget(Node* target);
    // Ends the action early or after it is done; the target is forgotten.
    virtual void stop();
    // Advances by `dt` seconds.
    virtual void step(float dt);
    // Applies progress t in [0, 1] (timed actions) to the target.
    virtual void update(float t);
    // How many of the following steps, each `dt` long, would only move this action's clock on:
    // nothing it drives changes and it does not end. 0 when that is not known. The action
    // manager lets such steps wait and hands them over at once with passQuietSteps.
    virtual unsigned int quietSteps(float dt) const;
    // Moves the clock on by `steps` steps of `dt`, exactly as that many calls of step would,
    // for steps that quietSteps promised.
    virtual void passQuietSteps(float dt, unsigned int steps);

    Node* getTarget() const { return target_; }
    Node* getOriginalTarget() const { return originalTarget_; }
    int getTag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }
    // False for actions that change their target at every step (moves, fades) and those that
    // never wait: quietSteps (for timed actions quietAt) is then not asked, as its answer is 0.
    bool mayBeQuiet() const { return mayBeQuiet_; }

protected:
    Action() = default;

    Node* target_ = nullptr;
    Node* originalTarget_ = nullptr;
    int tag_ = INVALID_TAG;
    bool mayBeQuiet_ = false;
};

// An action with a known length in seconds.
class FiniteTimeAction : public Action {
public:
    float getDuration() const { return duration_; }
    void setDuration(float duration) { duration_ = duration; }
    // Whether update(t) would change nothing now (the action's state included).
    virtual bool quietAt(float t) const;
    // True for actions whose update changes nothing at any progress (a delay).
    bool alwaysQuiet() const { return alwaysQuiet_; }

protected:
    float duration_ = 0.0f;
    bool alwaysQuiet_ = false;
};

// A timed action: done once its duration has passed.
class ActionInterval : public FiniteTimeAction {
public:
    bool isDone() const override;
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    unsigned int quietSteps(float dt) const override;
    void passQuietSteps(float dt, unsigned int steps) override;
    // Seconds since the start (may pass the duration by the last frame's leftover).
    double getElapsed() const { return elapsed_; }

protected:
    bool initWithDuration(float duration);
    // The progress step hands to update after `elapsed` seconds.
    float progressAt(double elapsed) const {
        float t = duration_ > 0.0f ? static_cast<float>(std::min(1.0, elapsed / duration_)) : 1.0f;
        return std::max(0.0f, t);
    }
    // The quiet steps ahead while `quiet(progress)` holds. The steps are tried one by one with
    // the very sums step makes, so the promise holds to the last bit; a step that would reach
    // the end is never quiet, as it ends the action. A step whose clock is below
    // `quietBelow` is known to be quiet without asking.
    template <class Quiet>
    unsigned int quietStepsWhile(float dt, Quiet quiet,
                                 double quietBelow = -std::numeric_limits<double>::infinity()) const {
        constexpr unsigned int kMost = 1024;
        if (!mayBeQuiet_ || !(dt > 0.0f) || !(duration_ > 0.0f)) return 0;
        double elapsed = elapsed_;
        unsigned int steps = 0;
        while (steps < kMost) {
            elapsed += dt;
            if (elapsed >= duration_ || (elapsed >= quietBelow && !quiet(progressAt(elapsed)))) break;
            ++steps;
        }
        return steps;
    }
    // A clock below which progressAt is surely below `progress` (a positive float): short of
    // it by a margin far wider than the rounding of the division and of the float, so the
    // steps before it need no division each. Infinite for an infinite progress.
    double clockSurelyBefore(float progress) const;

    double elapsed_ = 0.0;
};

// An action that happens at once (duration 0) on its first step.
class ActionInstant : public FiniteTimeAction {
public:
    bool isDone() const override { return done_; }
    void startWithTarget(Node* target) override;
    void step(float dt) override;

protected:
    bool done_ = false;
};

// Wraps `new T` + init + autorelease: the engine's factory convention.
template <class T, class... Args>
T* createAction(Args&&... args) {
    T* action = new T();
    if (action->init(static_cast<Args&&>(args)...)) {
        action->autorelease();
        return action;
    }
    delete action;
    return nullptr;
}

}  // namespace engine
