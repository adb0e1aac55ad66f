#include "engine/actions/Action.h"

#include <algorithm>

namespace engine {

bool Action::isDone() const { return true; }

void Action::startWithTarget(Node* target) {
    _target = target;
    _originalTarget = target;
}

void Action::stop() { _target = nullptr; }

void Action::step(float) {}

void Action::update(float) {}

bool ActionInterval::initWithDuration(float duration) {
    _duration = std::max(0.0f, duration);
    _elapsed = 0.0;
    return true;
}

bool ActionInterval::isDone() const { return _elapsed >= _duration; }

void ActionInterval::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    _elapsed = 0.0;
}

void ActionInterval::step(float dt) {
    // Double precision: 60 steps of the single-precision 1/60 s add up to at least 1 s, so a
    // one-second action ends on frame 60, never 61.
    _elapsed += dt;
    float t = _duration > 0.0f ? static_cast<float>(std::min(1.0, _elapsed / _duration)) : 1.0f;
    update(std::max(0.0f, t));
}

void ActionInstant::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    _done = false;
}

void ActionInstant::step(float) {
    _done = true;
    update(1.0f);
}

}  // namespace engine
