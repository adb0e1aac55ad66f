#include "engine/actions/Action.h"

#include <algorithm>
#include <cmath>
#include <limits>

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

double ActionInterval::clockSurelyBefore(float progress) const {
    if (std::isinf(progress) && progress > 0.0f) return std::numeric_limits<double>::infinity();
    // Below the smallest normal float the spacing of floats is no longer relative.
    if (!(progress >= std::numeric_limits<float>::min()) || !std::isfinite(progress))
        return -std::numeric_limits<double>::infinity();
    // A clock below the bound divides to at most progress * (1 - 1e-6) and a bit of rounding;
    // the nearest float to that is at most half a float spacing (6e-8 relative) higher, still
    // below `progress`.
    return static_cast<double>(progress) * static_cast<double>(duration_) * (1.0 - 1e-6);
}

unsigned int ActionInterval::quietSteps(float dt) const {
    if (alwaysQuiet_) return quietStepsWhile(dt, [](float) { return true; });
    return quietStepsWhile(dt, [this](float t) { return quietAt(t); });
}

void ActionInterval::passQuietSteps(float dt, unsigned int steps) {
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
