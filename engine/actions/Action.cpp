#include "engine/actions/Action.h"

#include <algorithm>

namespace engine {

bool Action::isDone() const { return true; }

void Action::startWithTarget(Node* target) {
    target_ = target;
    originalTarget_ = target;
}

void Action::stop() { target_ = nullptr; }

void Action::step(float) {}

void Action::update(float) {}

bool ActionInterval::initWithDuration(float duration) {
    duration_ = std::max(0.0f, duration);
    elapsed_ = 0.0;
    return true;
}

bool ActionInterval::isDone() const { return elapsed_ >= duration_; }

void ActionInterval::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    elapsed_ = 0.0;
}

void ActionInterval::step(float dt) {
    // Double precision: 60 steps of the single-precision 1/60 s add up to at least 1 s, so a
    // one-second action ends on frame 60, never 61.
    elapsed_ += dt;
    float t = duration_ > 0.0f ? static_cast<float>(std::min(1.0, elapsed_ / duration_)) : 1.0f;
    update(std::max(0.0f, t));
}

void ActionInstant::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    done_ = false;
}

void ActionInstant::step(float) {
    done_ = true;
    update(1.0f);
}

}  // namespace engine
