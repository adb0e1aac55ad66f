#include "engine/actions/ActionInterval.h"

#include <cmath>

#include "engine/scene/Node.h"

namespace engine {

namespace {
uint8_t mix(uint8_t from, uint8_t to, float t) {
    float v = static_cast<float>(from) + (static_cast<float>(to) - static_cast<float>(from)) * t;
    return static_cast<uint8_t>(std::lround(std::fmin(255.0f, std::fmax(0.0f, v))));
}
}  // namespace

// ---------------------------------------------------------------- moves

MoveBy* MoveBy::create(float duration, const Vec2& delta) { return createAction<MoveBy>(duration, delta); }

bool MoveBy::init(float duration, const Vec2& delta) {
    _delta = delta;
    return initWithDuration(duration);
}

void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _startPosition = _previousPosition = target->getPosition();
}

void MoveBy::update(float t) {
    if (!_target) return;
    // Another action's change since the last frame moves the path along with it.
    Vec2 current = _target->getPosition();
    _startPosition += current - _previousPosition;
    Vec2 next = _startPosition + _delta * t;
    _target->setPosition(next);
    _previousPosition = next;
}

MoveTo* MoveTo::create(float duration, const Vec2& position) { return createAction<MoveTo>(duration, position); }

bool MoveTo::init(float duration, const Vec2& position) {
    _endPosition = position;
    return initWithDuration(duration);
}

void MoveTo::startWithTarget(Node* target) {
    MoveBy::startWithTarget(target);
    _delta = _endPosition - target->getPosition();
}

// ---------------------------------------------------------------- jumps

JumpBy* JumpBy::create(float duration, const Vec2& delta, float height, int jumps) {
    return createAction<JumpBy>(duration, delta, height, jumps);
}

bool JumpBy::init(float duration, const Vec2& delta, float height, int jumps) {
    _delta = delta;
    _height = height;
    _jumps = jumps > 0 ? jumps : 1;
    return initWithDuration(duration);
}

void JumpBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _startPosition = _previousPosition = target->getPosition();
}

void JumpBy::update(float t) {
    if (!_target) return;
    float frac = std::fmod(t * static_cast<float>(_jumps), 1.0f);
    if (t >= 1.0f) frac = 0.0f;  // every arc has landed
    float y = _height * 4.0f * frac * (1.0f - frac) + _delta.y * t;
    float x = _delta.x * t;
    Vec2 current = _target->getPosition();
    _startPosition += current - _previousPosition;
    Vec2 next = _startPosition + Vec2(x, y);
    _target->setPosition(next);
    _previousPosition = next;
}

JumpTo* JumpTo::create(float duration, const Vec2& position, float height, int jumps) {
    return createAction<JumpTo>(duration, position, height, jumps);
}

bool JumpTo::init(float duration, const Vec2& position, float height, int jumps) {
    _endPosition = position;
    return JumpBy::init(duration, Vec2::ZERO, height, jumps);
}

void JumpTo::startWithTarget(Node* target) {
    JumpBy::startWithTarget(target);
    _delta = _endPosition - target->getPosition();
}

// ---------------------------------------------------------------- scale

ScaleTo* ScaleTo::create(float duration, float scale) { return createAction<ScaleTo>(duration, scale, scale); }

ScaleTo* ScaleTo::create(float duration, float scaleX, float scaleY) {
    return createAction<ScaleTo>(duration, scaleX, scaleY);
}

bool ScaleTo::init(float duration, float scaleX, float scaleY) {
    _endX = scaleX;
    _endY = scaleY;
    return initWithDuration(duration);
}

void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _startX = target->getScaleX();
    _startY = target->getScaleY();
}

void ScaleTo::update(float t) {
    if (!_target) return;
    _target->setScaleX(_startX + (_endX - _startX) * t);
    _target->setScaleY(_startY + (_endY - _startY) * t);
}

ScaleBy* ScaleBy::create(float duration, float factor) { return create(duration, factor, factor); }

ScaleBy* ScaleBy::create(float duration, float factorX, float factorY) {
    ScaleBy* action = createAction<ScaleBy>(duration, factorX, factorY);
    if (action) {
        action->_factorX = factorX;
        action->_factorY = factorY;
    }
    return action;
}

void ScaleBy::startWithTarget(Node* target) {
    ScaleTo::startWithTarget(target);
    _endX = _startX * _factorX;
    _endY = _startY * _factorY;
}

// ---------------------------------------------------------------- opacity and tint

FadeTo* FadeTo::create(float duration, uint8_t opacity) { return createAction<FadeTo>(duration, opacity); }

bool FadeTo::init(float duration, uint8_t opacity) {
    _to = opacity;
    return initWithDuration(duration);
}

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _from = target->getOpacity();
}

void FadeTo::update(float t) {
    if (_target) _target->setOpacity(mix(_from, _to, t));
}

FadeIn* FadeIn::create(float duration) {
    auto* action = new FadeIn();
    action->init(duration, 255);
    action->autorelease();
    return action;
}

FadeOut* FadeOut::create(float duration) {
    auto* action = new FadeOut();
    action->init(duration, 0);
    action->autorelease();
    return action;
}

TintTo* TintTo::create(float duration, uint8_t red, uint8_t green, uint8_t blue) {
    return create(duration, Color3B(red, green, blue));
}

TintTo* TintTo::create(float duration, const Color3B& color) { return createAction<TintTo>(duration, color); }

bool TintTo::init(float duration, const Color3B& color) {
    _to = color;
    return initWithDuration(duration);
}

void TintTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _from = target->getColor();
}

void TintTo::update(float t) {
    if (_target) {
        _target->setColor(Color3B(mix(_from.r, _to.r, t), mix(_from.g, _to.g, t), mix(_from.b, _to.b, t)));
    }
}

DelayTime* DelayTime::create(float duration) { return createAction<DelayTime>(duration); }

}  // namespace engine
