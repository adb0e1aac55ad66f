#include "engine/actions/ActionInstant.h"

#include "engine/scene/Node.h"

namespace engine {

namespace {
template <class T>
T* make() {
    auto* action = new T();
    action->autorelease();
    return action;
}
}  // namespace

CallFunc* CallFunc::create(std::function<void()> function) {
    CallFunc* action = make<CallFunc>();
    action->_function = std::move(function);
    return action;
}

void CallFunc::update(float) {
    if (_function) {
        // A copy: the function may stop this action, and the action may then be released.
        auto function = _function;
        function();
    }
}

CallFuncN* CallFuncN::create(std::function<void(Node*)> function) {
    CallFuncN* action = make<CallFuncN>();
    action->_function = std::move(function);
    return action;
}

void CallFuncN::update(float) {
    if (_function && _target) {
        auto function = _function;
        function(_target);
    }
}

RemoveSelf* RemoveSelf::create(bool cleanup) {
    RemoveSelf* action = make<RemoveSelf>();
    action->_cleanup = cleanup;
    return action;
}

void RemoveSelf::update(float) {
    if (_target) _target->removeFromParentAndCleanup(_cleanup);
}

Show* Show::create() { return make<Show>(); }

void Show::update(float) {
    if (_target) _target->setVisible(true);
}

Hide* Hide::create() { return make<Hide>(); }

void Hide::update(float) {
    if (_target) _target->setVisible(false);
}

Place* Place::create(const Vec2& position) {
    Place* action = make<Place>();
    action->_position = position;
    return action;
}

void Place::update(float) {
    if (_target) _target->setPosition(_position);
}

}  // namespace engine
