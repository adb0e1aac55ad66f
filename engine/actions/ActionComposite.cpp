#include "engine/actions/ActionComposite.h"

#include <algorithm>

#include "engine/base/Log.h"

namespace engine {

namespace {
std::vector<FiniteTimeAction*> nonNull(std::initializer_list<FiniteTimeAction*> actions) {
    std::vector<FiniteTimeAction*> result;
    for (FiniteTimeAction* a : actions) {
        if (a) result.push_back(a);
    }
    return result;
}

std::vector<FiniteTimeAction*> nonNull(const Vector<FiniteTimeAction*>& actions) {
    return std::vector<FiniteTimeAction*>(actions.begin(), actions.end());
}

// Progress of a child `elapsed` seconds into it.
float progress(const FiniteTimeAction* child, double elapsed) {
    double d = child->getDuration();
    if (d <= 0.0) return 1.0f;
    return static_cast<float>(std::min(1.0, std::max(0.0, elapsed / d)));
}
}  // namespace

// ---------------------------------------------------------------- Sequence

Sequence* Sequence::createWithList(std::initializer_list<FiniteTimeAction*> actions) {
    auto* s = new Sequence();
    s->initWithActions(nonNull(actions));
    s->autorelease();
    return s;
}

Sequence* Sequence::createWithVector(const Vector<FiniteTimeAction*>& actions) {
    auto* s = new Sequence();
    s->initWithActions(nonNull(actions));
    s->autorelease();
    return s;
}

bool Sequence::initWithActions(const std::vector<FiniteTimeAction*>& actions) {
    double total = 0.0;
    for (FiniteTimeAction* a : actions) {
        _actions.pushBack(a);
        _starts.push_back(total);
        total += a->getDuration();
    }
    return initWithDuration(static_cast<float>(total));
}

void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _current = 0;
    _currentStarted = false;
}

void Sequence::stop() {
    if (_current < _actions.size() && _currentStarted) {
        _actions.at(_current)->stop();
    }
    _currentStarted = false;
    ActionInterval::stop();
}

void Sequence::update(float t) {
    double now = t * static_cast<double>(_duration);
    while (_target && _current < _actions.size()) {
        FiniteTimeAction* child = _actions.at(_current);
        if (!_currentStarted) {
            child->startWithTarget(_target);
            _currentStarted = true;
        }
        double end = _starts[_current] + child->getDuration();
        if (t >= 1.0f || now >= end) {
            child->update(1.0f);
            if (!_target) return;  // the child stopped this sequence
            child->stop();
            ++_current;
            _currentStarted = false;
        } else {
            child->update(progress(child, now - _starts[_current]));
            return;
        }
    }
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
    for (FiniteTimeAction* a : actions) {
        _actions.pushBack(a);
        longest = std::max(longest, a->getDuration());
    }
    return initWithDuration(longest);
}

void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _finished.assign(_actions.size(), false);
    for (FiniteTimeAction* a : _actions) {
        a->startWithTarget(target);
    }
}

void Spawn::stop() {
    for (size_t i = 0; i < _actions.size() && i < _finished.size(); ++i) {
        if (!_finished[i]) {
            _finished[i] = true;
            _actions.at(i)->stop();
        }
    }
    ActionInterval::stop();
}

void Spawn::update(float t) {
    double now = t * static_cast<double>(_duration);
    for (size_t i = 0; i < _actions.size() && _target; ++i) {
        if (_finished[i]) continue;
        FiniteTimeAction* child = _actions.at(i);
        float local = t >= 1.0f ? 1.0f : progress(child, now);
        child->update(local);
        if (!_target) return;
        if (local >= 1.0f) {
            _finished[i] = true;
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
    r->_inner = action;
    r->_times = times;
    r->initWithDuration(action->getDuration() * static_cast<float>(times));
    r->autorelease();
    return r;
}

Repeat::~Repeat() { ENGINE_SAFE_RELEASE_NULL(_inner); }

void Repeat::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _completed = 0;
    if (_times > 0) _inner->startWithTarget(target);
}

void Repeat::stop() {
    if (_completed < _times) _inner->stop();
    ActionInterval::stop();
}

void Repeat::update(float t) {
    double total = static_cast<double>(t) * _times;
    while (_target && _completed < _times) {
        double inThis = total - _completed;
        if (t >= 1.0f || inThis >= 1.0) {
            _inner->update(1.0f);
            if (!_target) return;
            _inner->stop();
            ++_completed;
            if (_completed < _times) _inner->startWithTarget(_target);
        } else {
            _inner->update(static_cast<float>(inThis));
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
    r->_inner = action;
    r->autorelease();
    return r;
}

RepeatForever::~RepeatForever() { ENGINE_SAFE_RELEASE_NULL(_inner); }

void RepeatForever::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    _inner->startWithTarget(target);
}

void RepeatForever::stop() {
    _inner->stop();
    Action::stop();
}

void RepeatForever::step(float dt) {
    _inner->step(dt);
    // Each pass that ended this frame hands its overshoot to the next one.
    while (_target && _inner->isDone()) {
        double leftover = _inner->getElapsed() - _inner->getDuration();
        _inner->stop();
        _inner->startWithTarget(_target);
        if (_inner->getDuration() <= 0.0f || leftover <= 0.0) {
            break;
        }
        _inner->step(static_cast<float>(leftover));
    }
}

}  // namespace engine
