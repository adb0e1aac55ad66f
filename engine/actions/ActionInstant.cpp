/*
 * One-shot actions that ignore the progress they are given and act whenever `update` is called.
 * ActionInstant::step calls it with 1, and composites do the same because the duration stays 0.
 */
#include "engine/actions/ActionInstant.h"

#include "engine/scene/Node.h"

namespace engine {

namespace {
// There is no init step that could fail, as in createAction, so callers set fields on the result
// without a null check.
template <class T>
T* make() {
    auto* action = new T();
    action->autorelease();
    return action;
}
}  // namespace

CallFunc* CallFunc::create(std::function<void()> function) {
    CallFunc* action = make<CallFunc>();
    action->function_ = std::move(function);
    return action;
}

void CallFunc::update(float) {
    // An empty function is allowed and does nothing.
    if (function_) {
        // A copy: the function may stop this action, and the action may then be released.
        auto function = function_;
        function();
    }
}

CallFuncN* CallFuncN::create(std::function<void(Node*)> function) {
    CallFuncN* action = make<CallFuncN>();
    action->function_ = std::move(function);
    return action;
}

void CallFuncN::update(float) {
    if (function_ && target_) {
        auto function = function_;
        function(target_);
    }
}

RemoveSelf* RemoveSelf::create(bool cleanup) {
    RemoveSelf* action = make<RemoveSelf>();
    action->cleanup_ = cleanup;
    return action;
}

void RemoveSelf::update(float) {
    // Removal with cleanup may end this action too, so nothing here touches its fields afterwards.
    if (target_) target_->removeFromParentAndCleanup(cleanup_);
}

Show* Show::create() { return make<Show>(); }

void Show::update(float) {
    if (target_) target_->setVisible(true);
}

Hide* Hide::create() { return make<Hide>(); }

void Hide::update(float) {
    if (target_) target_->setVisible(false);
}

Place* Place::create(const Vec2& position) {
    Place* action = make<Place>();
    action->position_ = position;
    return action;
}

void Place::update(float) {
    if (target_) target_->setPosition(position_);
}

}  // namespace engine
