#pragma once
// Actions that happen at once: call a function, remove the node, show, hide or place it.
#include <functional>

#include "engine/actions/Action.h"
#include "engine/math/Vec2.h"

namespace engine {

class CallFunc : public ActionInstant {
public:
    static CallFunc* create(std::function<void()> function);
    void update(float t) override;

private:
    std::function<void()> function_;
};

// Calls the function with the action's target.
class CallFuncN : public ActionInstant {
public:
    static CallFuncN* create(std::function<void(Node*)> function);
    void update(float t) override;

private:
    std::function<void(Node*)> function_;
};

// Removes the target from its parent (with cleanup by default: its actions end too).
class RemoveSelf : public ActionInstant {
public:
    static RemoveSelf* create(bool cleanup = true);
    void update(float t) override;

private:
    bool cleanup_ = true;
};

class Show : public ActionInstant {
public:
    static Show* create();
    void update(float t) override;
};

class Hide : public ActionInstant {
public:
    static Hide* create();
    void update(float t) override;
};

class Place : public ActionInstant {
public:
    static Place* create(const Vec2& position);
    void update(float t) override;

private:
    Vec2 position_;
};

}  // namespace engine
