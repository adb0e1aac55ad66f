#pragma once
// Actions made of actions: one after another (Sequence), all at once (Spawn), a number of
// times (Repeat) or for ever (RepeatForever). Time left over when a child ends in the
// middle of a frame is handed to the next child in that same frame. If a child stops the
// whole action (a CallFunc that stops its node's actions or removes it), nothing after
// that child runs.
#include <boost/container/small_vector.hpp>
#include <initializer_list>
#include <vector>

#include "engine/actions/Action.h"
#include "engine/base/Vector.h"

namespace engine {

class Sequence : public ActionInterval {
public:
    // Null entries are skipped (a trailing nullptr is allowed).
    template <class... Actions>
    static Sequence* create(Actions... actions) {
        return createWithList({static_cast<FiniteTimeAction*>(actions)...});
    }
    static Sequence* createWithList(std::initializer_list<FiniteTimeAction*> actions);
    static Sequence* createWithVector(const Vector<FiniteTimeAction*>& actions);

    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    void update(float t) override;
    bool quietAt(float t) const override;

private:
    struct Child {
        FiniteTimeAction* action;  // retained
        double start;              // seconds from the sequence's start
    };

    Sequence() { mayBeQuiet_ = true; }
    ~Sequence() override;
    template <class Range>
    void initWithActions(const Range& actions);
    void startCurrent();
    // Progress of the running child at the sequence's time `now`.
    float childProgress(double now) const;

    size_t current_ = 0;  // the child running now
    size_t count_ = 0;    // of children_, at hand with the running child
    bool currentStarted_ = false;
    // Of the running child once started: the child, its start and length, next to the clock
    // a frame reads with them.
    FiniteTimeAction* child_ = nullptr;
    double childStart_ = 0.0;
    double childEnd_ = 0.0;  // childStart_ + childDuration_
    float childDuration_ = 0.0f;
    // Held in the sequence itself (after what a frame reads): pigs make a few short sequences
    // every frame, and a list of their own would be one more allocation each.
    boost::container::small_vector<Child, 4> children_;
};

class Spawn : public ActionInterval {
public:
    template <class... Actions>
    static Spawn* create(Actions... actions) {
        return createWithList({static_cast<FiniteTimeAction*>(actions)...});
    }
    static Spawn* createWithList(std::initializer_list<FiniteTimeAction*> actions);
    static Spawn* createWithVector(const Vector<FiniteTimeAction*>& actions);

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

private:
    bool initWithActions(const std::vector<FiniteTimeAction*>& actions);

    Vector<FiniteTimeAction*> actions_;
    std::vector<bool> finished_;
};

class Repeat : public ActionInterval {
public:
    static Repeat* create(FiniteTimeAction* action, unsigned int times);

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    FiniteTimeAction* getInnerAction() const { return inner_; }

private:
    ~Repeat() override;

    FiniteTimeAction* inner_ = nullptr;
    unsigned int times_ = 1;
    unsigned int completed_ = 0;
};

class RepeatForever : public Action {
public:
    static RepeatForever* create(ActionInterval* action);

    bool isDone() const override { return false; }
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    unsigned int quietSteps(float dt) const override { return inner_->quietSteps(dt); }
    void passQuietSteps(float dt, unsigned int steps) override { inner_->passQuietSteps(dt, steps); }
    ActionInterval* getInnerAction() const { return inner_; }

private:
    ~RepeatForever() override;

    ActionInterval* inner_ = nullptr;
};

}  // namespace engine
