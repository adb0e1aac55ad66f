#pragma once
// Timed actions that change one property of their target from its value at the start to a
// goal: position (move, jump), scale, opacity (fade), tint, or nothing (delay).
//
// Moves and jumps stack: each applies only its own change since its last frame, so a jump
// in place and a move running at the same time on one node add up (a hop along a path).
#include <functional>

#include "engine/actions/Action.h"
#include "engine/math/Color.h"
#include "engine/math/Vec2.h"

namespace engine {

class MoveBy : public ActionInterval {
public:
    static MoveBy* create(float duration, const Vec2& delta);
    bool init(float duration, const Vec2& delta);
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    Vec2 delta_;
    Vec2 startPosition_;
    Vec2 previousPosition_;
};

class MoveTo : public MoveBy {
public:
    static MoveTo* create(float duration, const Vec2& position);
    bool init(float duration, const Vec2& position);
    void startWithTarget(Node* target) override;

private:
    Vec2 endPosition_;
};

// A move to `position` and then a call of `arrived`: frame for frame what a sequence of the
// move and a CallFunc does (the call comes in the frame the move's progress reaches 1, after
// its last step), without the sequence around them, for walkers that start one every few
// seconds and step it every frame.
class MoveToThenCall : public MoveTo {
public:
    static MoveToThenCall* create(float duration, const Vec2& position, std::function<void()> arrived);
    bool init(float duration, const Vec2& position, std::function<void()> arrived);
    void startWithTarget(Node* target) override;
    void step(float dt) override;

private:
    std::function<void()> arrived_;
    bool called_ = false;  // since the start
};

// `jumps` arcs of `height` while moving by `delta`.
class JumpBy : public ActionInterval {
public:
    static JumpBy* create(float duration, const Vec2& delta, float height, int jumps);
    bool init(float duration, const Vec2& delta, float height, int jumps);
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    Vec2 delta_;
    float height_ = 0.0f;
    int jumps_ = 1;
    Vec2 startPosition_;
    Vec2 previousPosition_;
};

class JumpTo : public JumpBy {
public:
    static JumpTo* create(float duration, const Vec2& position, float height, int jumps);
    bool init(float duration, const Vec2& position, float height, int jumps);
    void startWithTarget(Node* target) override;

private:
    Vec2 endPosition_;
};

class ScaleTo : public ActionInterval {
public:
    static ScaleTo* create(float duration, float scale);
    static ScaleTo* create(float duration, float scaleX, float scaleY);
    bool init(float duration, float scaleX, float scaleY);
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    float endX_ = 1.0f, endY_ = 1.0f;
    float startX_ = 1.0f, startY_ = 1.0f;
};

// Multiplies the scale at the start by the factors.
class ScaleBy : public ScaleTo {
public:
    static ScaleBy* create(float duration, float factor);
    static ScaleBy* create(float duration, float factorX, float factorY);
    void startWithTarget(Node* target) override;

private:
    float factorX_ = 1.0f, factorY_ = 1.0f;
};

class FadeTo : public ActionInterval {
public:
    static FadeTo* create(float duration, uint8_t opacity);
    bool init(float duration, uint8_t opacity);
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    uint8_t to_ = 255;
    uint8_t from_ = 255;
};

// To opacity 255.
class FadeIn : public FadeTo {
public:
    static FadeIn* create(float duration);
};

// To opacity 0.
class FadeOut : public FadeTo {
public:
    static FadeOut* create(float duration);
};

class TintTo : public ActionInterval {
public:
    static TintTo* create(float duration, uint8_t red, uint8_t green, uint8_t blue);
    static TintTo* create(float duration, const Color3B& color);
    bool init(float duration, const Color3B& color);
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    Color3B to_;
    Color3B from_;
};

// Waits.
class DelayTime : public ActionInterval {
public:
    static DelayTime* create(float duration);
    DelayTime() { mayBeQuiet_ = alwaysQuiet_ = true; }
    bool init(float duration) { return initWithDuration(duration); }
    bool quietAt(float) const override { return true; }
};

}  // namespace engine
