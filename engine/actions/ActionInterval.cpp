/*
 * Each action stores its goal in `init`, reads the node's present value in `startWithTarget`, and
 * works out every frame's value from that start and the progress. Since no frame adds to a rounded
 * earlier result, uneven frame times do not change where it ends. Starting again reads the node
 * anew, which is what lets the composites reuse one action. Moves and jumps also shift their start
 * by whatever else moved the node; scale, fade and tint simply overwrite.
 */
#include "engine/actions/ActionInterval.h"

#include <cmath>

#include "engine/scene/Node.h"

namespace engine {

namespace {
// Going from 10 to 20 at t = 0.25 gives 12.5, which becomes 13.
uint8_t mix(uint8_t from, uint8_t to, float t) {
    float v = static_cast<float>(from) + (static_cast<float>(to) - static_cast<float>(from)) * t;
    // Rounded half away from zero, as lround does, without its call: the value is clamped to
    // 0..255 (NaN to 0), and a float plus a half is exact in double precision.
    const float clamped = std::fmin(255.0f, std::fmax(0.0f, v));
    return static_cast<uint8_t>(static_cast<int>(static_cast<double>(clamped) + 0.5));
}
}  // namespace

// ---------------------------------------------------------------- moves

MoveBy* MoveBy::create(float duration, const Vec2& delta) { return createAction<MoveBy>(duration, delta); }

bool MoveBy::init(float duration, const Vec2& delta) {
    delta_ = delta;
    return initWithDuration(duration);
}

void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    startPosition_ = previousPosition_ = target->getPosition();
}

// Say a move by (100, 0) from the origin has put the node at (25, 0) and something else lifts it
// to (25, 5). The start becomes (0, 5), and t = 0.5 then gives (50, 5).
void MoveBy::update(float t) {
    if (!target_) return;
    // Another action's change since the last frame moves the path along with it.
    Vec2 current = target_->getPosition();
    startPosition_ += current - previousPosition_;
    Vec2 next = startPosition_ + delta_ * t;
    target_->setPosition(next);
    // Without this the action's own step would look like an outside change in the next frame and
    // be added twice.
    previousPosition_ = next;
}

MoveTo* MoveTo::create(float duration, const Vec2& position) { return createAction<MoveTo>(duration, position); }

bool MoveTo::init(float duration, const Vec2& position) {
    endPosition_ = position;
    return initWithDuration(duration);
}

// The distance is fixed at the start, so a shift by another action during the move also shifts
// where it ends, away from `endPosition_`.
void MoveTo::startWithTarget(Node* target) {
    MoveBy::startWithTarget(target);
    delta_ = endPosition_ - target->getPosition();
}

MoveToThenCall* MoveToThenCall::create(float duration, const Vec2& position, std::function<void()> arrived) {
    return createAction<MoveToThenCall>(duration, position, std::move(arrived));
}

bool MoveToThenCall::init(float duration, const Vec2& position, std::function<void()> arrived) {
    arrived_ = std::move(arrived);
    return MoveTo::init(duration, position);
}

void MoveToThenCall::startWithTarget(Node* target) {
    MoveTo::startWithTarget(target);
    // Lets a restarted action make its call again.
    called_ = false;
}

void MoveToThenCall::step(float dt) {
    // The clock moves on even after the call, because isDone depends on it alone.
    elapsed_ += dt;
    // Past the call nothing moves any more, as in a sequence past its last child.
    if (called_ || !target_) return;
    const float t = progressAt(elapsed_);
    if (t < 1.0f) {
        MoveBy::update(t);
        return;
    }
    MoveBy::update(1.0f);
    // Set before the call, so a step made from inside it cannot call a second time.
    called_ = true;
    if (arrived_) {
        // A copy: the call may stop this action, and the action may then be released.
        auto arrived = arrived_;
        arrived();
    }
}

// ---------------------------------------------------------------- jumps

JumpBy* JumpBy::create(float duration, const Vec2& delta, float height, int jumps) {
    return createAction<JumpBy>(duration, delta, height, jumps);
}

bool JumpBy::init(float duration, const Vec2& delta, float height, int jumps) {
    delta_ = delta;
    height_ = height;
    // A count below 1 is taken as one jump.
    jumps_ = jumps > 0 ? jumps : 1;
    return initWithDuration(duration);
}

void JumpBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    startPosition_ = previousPosition_ = target->getPosition();
}

void JumpBy::update(float t) {
    if (!target_) return;
    // The place within the current arc. With 2 jumps, t = 0.25 gives 0.5, the top: 4 * 0.5 * 0.5 =
    // 1 times the height, on top of the straight path's share.
    float frac = std::fmod(t * static_cast<float>(jumps_), 1.0f);
    if (t >= 1.0f) frac = 0.0f;  // every arc has landed
    float y = height_ * 4.0f * frac * (1.0f - frac) + delta_.y * t;
    float x = delta_.x * t;
    Vec2 current = target_->getPosition();
    // Takes in outside changes as MoveBy::update does, which is why a move and a jump can share a
    // node.
    startPosition_ += current - previousPosition_;
    Vec2 next = startPosition_ + Vec2(x, y);
    target_->setPosition(next);
    previousPosition_ = next;
}

JumpTo* JumpTo::create(float duration, const Vec2& position, float height, int jumps) {
    return createAction<JumpTo>(duration, position, height, jumps);
}

bool JumpTo::init(float duration, const Vec2& position, float height, int jumps) {
    endPosition_ = position;
    // The zero delta only fills the place until startWithTarget knows where the node stands.
    return JumpBy::init(duration, Vec2::ZERO, height, jumps);
}

void JumpTo::startWithTarget(Node* target) {
    JumpBy::startWithTarget(target);
    delta_ = endPosition_ - target->getPosition();
}

// ---------------------------------------------------------------- scale

ScaleTo* ScaleTo::create(float duration, float scale) { return createAction<ScaleTo>(duration, scale, scale); }

ScaleTo* ScaleTo::create(float duration, float scaleX, float scaleY) {
    return createAction<ScaleTo>(duration, scaleX, scaleY);
}

bool ScaleTo::init(float duration, float scaleX, float scaleY) {
    endX_ = scaleX;
    endY_ = scaleY;
    return initWithDuration(duration);
}

void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    startX_ = target->getScaleX();
    startY_ = target->getScaleY();
}

// Writes both scales outright, so a change made by something else during the run is lost.
void ScaleTo::update(float t) {
    if (!target_) return;
    target_->setScaleX(startX_ + (endX_ - startX_) * t);
    target_->setScaleY(startY_ + (endY_ - startY_) * t);
}

ScaleBy* ScaleBy::create(float duration, float factor) { return create(duration, factor, factor); }

ScaleBy* ScaleBy::create(float duration, float factorX, float factorY) {
    // The factors pass through ScaleTo::init as end scales here; startWithTarget replaces those
    // with the real goal.
    ScaleBy* action = createAction<ScaleBy>(duration, factorX, factorY);
    if (action) {
        action->factorX_ = factorX;
        action->factorY_ = factorY;
    }
    return action;
}

// The goal is worked out at each start, so a factor of 2 run twice from scale 1 goes to 2 and then
// to 4.
void ScaleBy::startWithTarget(Node* target) {
    ScaleTo::startWithTarget(target);
    endX_ = startX_ * factorX_;
    endY_ = startY_ * factorY_;
}

// ---------------------------------------------------------------- opacity and tint

FadeTo* FadeTo::create(float duration, uint8_t opacity) { return createAction<FadeTo>(duration, opacity); }

bool FadeTo::init(float duration, uint8_t opacity) {
    to_ = opacity;
    return initWithDuration(duration);
}

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // The fade begins at the node's present opacity, also for FadeIn and FadeOut: a FadeIn on a
    // node already at 255 shows no change.
    from_ = target->getOpacity();
}

void FadeTo::update(float t) {
    if (target_) target_->setOpacity(mix(from_, to_, t));
}

FadeIn* FadeIn::create(float duration) {
    auto* action = new FadeIn();
    // The result can be ignored, as initWithDuration returns true for any duration.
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
    to_ = color;
    return initWithDuration(duration);
}

void TintTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    from_ = target->getColor();
}

// The channels are mixed and rounded separately, each from its own start value.
void TintTo::update(float t) {
    if (target_) {
        target_->setColor(Color3B(mix(from_.r, to_.r, t), mix(from_.g, to_.g, t), mix(from_.b, to_.b, t)));
    }
}

// DelayTime has no update of its own and inherits the empty one, so only its clock moves.
DelayTime* DelayTime::create(float duration) { return createAction<DelayTime>(duration); }

}  // namespace engine
