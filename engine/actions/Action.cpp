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

unsigned int Action::quietSteps(float) const { return 0; }

void Action::passQuietSteps(float, unsigned int) {}

bool FiniteTimeAction::quietAt(float) const { return false; }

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
    update(progressAt(elapsed_));
}

float ActionInterval::progressAt(double elapsed) const {
    float t = duration_ > 0.0f ? static_cast<float>(std::min(1.0, elapsed / duration_)) : 1.0f;
    return std::max(0.0f, t);
}

unsigned int ActionInterval::quietSteps(float dt) const {
    if (alwaysQuiet_) return quietStepsWhile(dt, [](float) { return true; });
    return quietStepsWhile(dt, [this](float t) { return quietAt(t); });
}

void ActionInterval::passQuietSteps(float dt, unsigned int steps) {
    if (steps == promise_.steps && dt == promise_.dt && elapsed_ == promise_.from) {
        elapsed_ = promise_.to;
        return;
    }
    for (unsigned int i = 0; i < steps; ++i) elapsed_ += dt;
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
