/*
 * Composites turn their own progress back into a time or pass count, find which child is due, and
 * hand it a progress of its own. Sequence, Spawn and Repeat drive children through `update` alone,
 * so those children's own clocks stand still; RepeatForever has no length and uses the inner
 * action's `step` and clock instead. A child that reaches 1 is updated with exactly 1 and then
 * stopped. Since a child's update may stop its composite, which clears `target_`, that field is
 * checked again before anything else is touched.
 */
#include "engine/actions/ActionComposite.h"

#include <algorithm>

#include "engine/base/Log.h"

namespace engine {

namespace {
std::vector<FiniteTimeAction*> nonNull(std::initializer_list<FiniteTimeAction*> actions) {
    std::vector<FiniteTimeAction*> result;
    result.reserve(actions.size());
    for (FiniteTimeAction* a : actions) {
        if (a) result.push_back(a);
    }
    return result;
}

// Copies the list without looking for nulls. Spawn::initWithActions reads the duration of each
// entry, so the list must not hold a null.
std::vector<FiniteTimeAction*> nonNull(const Vector<FiniteTimeAction*>& actions) {
    return std::vector<FiniteTimeAction*>(actions.begin(), actions.end());
}

// Progress of a child `elapsed` seconds into it.
float progress(const FiniteTimeAction* child, double elapsed) {
    // A child without length counts as complete at once, which also avoids dividing by zero. Half
    // a second into a 2 s child gives 0.25.
    double d = child->getDuration();
    if (d <= 0.0) return 1.0f;
    return static_cast<float>(std::min(1.0, std::max(0.0, elapsed / d)));
}
}  // namespace

// ---------------------------------------------------------------- Sequence

Sequence* Sequence::createWithList(std::initializer_list<FiniteTimeAction*> actions) {
    auto* s = new Sequence();
    s->initWithActions(actions);
    s->autorelease();
    return s;
}

Sequence* Sequence::createWithVector(const Vector<FiniteTimeAction*>& actions) {
    auto* s = new Sequence();
    s->initWithActions(actions);
    s->autorelease();
    return s;
}

// Balances the retain that initWithActions makes for each child it keeps.
Sequence::~Sequence() {
    for (const Child& child : children_) child.action->release();
}

// Each child's start is the sum of the lengths before it: children of 1 s and 2 s start at 0 and
// 1, and the sequence lasts 3. The starts stay in double precision while the total is rounded to
// float, so the last child's end can lie slightly past the duration.
template <class Range>
void Sequence::initWithActions(const Range& actions) {
    double total = 0.0;
    for (FiniteTimeAction* a : actions) {
        if (!a) continue;
        a->retain();
        children_.push_back(Child{a, total});
        ++count_;
        total += a->getDuration();
    }
    initWithDuration(static_cast<float>(total));
}

// No child is started here. The first update does that, so each child reads the target's state
// when its own turn comes.
void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    current_ = 0;
    currentStarted_ = false;
    mayBeQuiet_ = true;
}

// Needs `current_` below `count_`. The cached child fields hold good only while `currentStarted_`
// is true.
void Sequence::startCurrent() {
    FiniteTimeAction* child = children_[current_].action;
    child->startWithTarget(target_);
    currentStarted_ = true;
    child_ = child;
    childStart_ = children_[current_].start;
    childDuration_ = child->getDuration();
    childEnd_ = childStart_ + static_cast<double>(childDuration_);
    // Asked for quiet steps only while a child that may be quiet runs; quietAt still decides.
    mayBeQuiet_ = child->mayBeQuiet();
}

// Only the running child needs stopping: earlier ones were stopped in update, and later ones were
// not started.
void Sequence::stop() {
    if (current_ < count_ && currentStarted_) {
        children_[current_].action->stop();
    }
    currentStarted_ = false;
    ActionInterval::stop();
}

void Sequence::step(float dt) {
    // The clock as every timed action's, and this sequence's own update without a second
    // virtual call: a walking pig's sequence steps every frame.
    elapsed_ += dt;
    Sequence::update(progressAt(elapsed_));
}

// With children of 1 s and 2 s, t = 0.5 means 1.5 s: the first child gets 1 and is stopped, then
// the second starts and gets (1.5 - 1) / 2 = 0.25 in the same call. A child without length ends
// where it starts, so the loop runs it and moves on.
void Sequence::update(float t) {
    const double now = t * static_cast<double>(duration_);
    // Most frames the running child goes on: its end is kept in the sequence itself, as are
    // the child and its start (read every frame, they would otherwise cost a trip to the lists).
    if (currentStarted_ && target_ && t < 1.0f && now < childEnd_) {
        child_->update(childProgress(now));
        return;
    }
    while (target_ && current_ < count_) {
        if (!currentStarted_) startCurrent();
        FiniteTimeAction* child = child_;
        // At t = 1 all remaining children are finished whatever `now` says, as rounding may leave
        // it just short of the last end.
        if (t >= 1.0f || now >= childEnd_) {
            child->update(1.0f);
            if (!target_) return;  // the child stopped this sequence
            // Reached only if the sequence still runs; otherwise Sequence::stop has already
            // stopped this child.
            child->stop();
            ++current_;
            currentStarted_ = false;
            mayBeQuiet_ = true;
        } else {
            child->update(childProgress(now));
            return;
        }
    }
}

float Sequence::childProgress(double now) const {
    const double elapsed = now - childStart_;
    const double d = childDuration_;
    return d <= 0.0 ? 1.0f : static_cast<float>(std::min(1.0, std::max(0.0, elapsed / d)));
}

bool Sequence::quietAt(float t) const {
    // The same path as update's: quiet while the running child goes on and is quiet itself.
    if (!target_ || current_ >= count_) return true;
    // The next update would start a child, and that is a change.
    if (!currentStarted_) return false;
    double now = t * static_cast<double>(duration_);
    // Reaching the child's end stops it and may start another, so such a step cannot be passed
    // over.
    if (t >= 1.0f || now >= childEnd_) return false;
    return child_->alwaysQuiet() || (child_->mayBeQuiet() && child_->quietAt(childProgress(now)));
}

// ---------------------------------------------------------------- Spawn

Spawn* Spawn::createWithList(std::initializer_list<FiniteTimeAction*> actions) {
    auto* s = new Spawn();
    s->initWithActions(nonNull(actions));
    s->autorelease();
    return s;
}

Spawn* Spawn::createWithVector(const Vector<FiniteTimeAction*>& actions) {
    auto* s = new Spawn();
    s->initWithActions(nonNull(actions));
    s->autorelease();
    return s;
}

bool Spawn::initWithActions(const std::vector<FiniteTimeAction*>& actions) {
    float longest = 0.0f;
    actions_.reserve(actions.size());
    for (FiniteTimeAction* a : actions) {
        actions_.pushBack(a);
        longest = std::max(longest, a->getDuration());
    }
    return initWithDuration(longest);
}

void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Clears the flags of an earlier run, so a spawn can be started again.
    finished_.assign(actions_.size(), false);
    for (FiniteTimeAction* a : actions_) {
        a->startWithTarget(target);
    }
}

void Spawn::stop() {
    // The second bound covers a spawn that was not started, whose `finished_` is still empty.
    for (size_t i = 0; i < actions_.size() && i < finished_.size(); ++i) {
        if (!finished_[i]) {
            finished_[i] = true;
            actions_.at(i)->stop();
        }
    }
    ActionInterval::stop();
}

// With children of 1 s and 3 s, t = 0.5 means 1.5 s: the first gets 1 and is stopped, the second
// gets 0.5.
void Spawn::update(float t) {
    double now = t * static_cast<double>(duration_);
    for (size_t i = 0; i < actions_.size() && target_; ++i) {
        if (finished_[i]) continue;
        FiniteTimeAction* child = actions_.at(i);
        float local = t >= 1.0f ? 1.0f : progress(child, now);
        child->update(local);
        // Spawn::stop has by then marked and stopped the unfinished children, this one included.
        if (!target_) return;
        if (local >= 1.0f) {
            finished_[i] = true;
            child->stop();
        }
    }
}

// ---------------------------------------------------------------- Repeat

Repeat* Repeat::create(FiniteTimeAction* action, unsigned int times) {
    if (!action) {
        log("Repeat::create: null action");
        return nullptr;
    }
    auto* r = new Repeat();
    action->retain();
    r->inner_ = action;
    r->times_ = times;
    r->initWithDuration(action->getDuration() * static_cast<float>(times));
    r->autorelease();
    return r;
}

Repeat::~Repeat() { ENGINE_SAFE_RELEASE_NULL(inner_); }

void Repeat::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    completed_ = 0;
    if (times_ > 0) inner_->startWithTarget(target);
}

void Repeat::stop() {
    // The inner action runs only while passes remain; after the last one update has already
    // stopped it.
    if (completed_ < times_) inner_->stop();
    ActionInterval::stop();
}

// The whole part of `total` counts finished passes and the rest is progress in the current one.
// For 3 passes, t = 0.5 gives 1.5: the first pass ends, the second starts and gets 0.5.
void Repeat::update(float t) {
    double total = static_cast<double>(t) * times_;
    while (target_ && completed_ < times_) {
        double inThis = total - completed_;
        if (t >= 1.0f || inThis >= 1.0) {
            inner_->update(1.0f);
            if (!target_) return;
            inner_->stop();
            ++completed_;
            // Starting again makes the inner action read the target afresh, so a repeated MoveBy
            // goes on from where the last pass left the node.
            if (completed_ < times_) inner_->startWithTarget(target_);
        } else {
            inner_->update(static_cast<float>(inThis));
            return;
        }
    }
}

// ---------------------------------------------------------------- RepeatForever

RepeatForever* RepeatForever::create(ActionInterval* action) {
    if (!action) {
        log("RepeatForever::create: null action");
        return nullptr;
    }
    auto* r = new RepeatForever();
    action->retain();
    r->inner_ = action;
    r->autorelease();
    return r;
}

RepeatForever::~RepeatForever() { ENGINE_SAFE_RELEASE_NULL(inner_); }

void RepeatForever::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    inner_->startWithTarget(target);
    mayBeQuiet_ = inner_->mayBeQuiet();
}

void RepeatForever::stop() {
    inner_->stop();
    Action::stop();
}

void RepeatForever::step(float dt) {
    inner_->step(dt);
    // Each pass that ended this frame hands its overshoot to the next one.
    while (target_ && inner_->isDone()) {
        // Must be read before the restart, which sets the elapsed time to 0. With a 1 s action at
        // 0.75 s, a step of 0.5 s leaves 0.25 s for the next pass.
        double leftover = inner_->getElapsed() - inner_->getDuration();
        inner_->stop();
        inner_->startWithTarget(target_);
        // An action without length is done after each step, so going on would loop without end.
        if (inner_->getDuration() <= 0.0f || leftover <= 0.0) {
            break;
        }
        inner_->step(static_cast<float>(leftover));
    }
    // The inner action's, as it is now: a sequence's changes with its running child.
    mayBeQuiet_ = inner_->mayBeQuiet();
}

}  // namespace engine
