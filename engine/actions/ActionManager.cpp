#include "engine/actions/ActionManager.h"

#include <algorithm>

#include "engine/actions/Action.h"
#include "engine/base/Log.h"
#include "engine/scene/Node.h"

namespace engine {

ActionManager::~ActionManager() { removeAllActions(); }

ActionManager::Element* ActionManager::find(const Node* target) const {
    auto it = byTarget_.find(target);
    return it == byTarget_.end() ? nullptr : it->second;
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target) {
        log("ActionManager::addAction: null action or target ignored");
        return;
    }
    Element* element = find(target);
    if (!element) {
        element = new Element{target, {}, paused};
        target->retain();
        elements_.push_back(element);
        byTarget_[target] = element;
    }
    if (std::find(element->actions.begin(), element->actions.end(), action) != element->actions.end()) {
        log("ActionManager::addAction: the action already runs on this node; ignored");
        return;
    }
    action->retain();
    element->actions.push_back(action);
    action->startWithTarget(target);
}

void ActionManager::detach(Element& element, size_t index) {
    Action* action = element.actions[index];
    element.actions[index] = nullptr;
    if (!element.holed) {
        element.holed = true;
        holed_.push_back(&element);
    }
    action->stop();
    // During the update the action may be the one stepping now (its own callback removed
    // it): it is released once the walk is over.
    if (updating_)
        retired_.push_back(action);
    else
        action->release();
}

void ActionManager::removeAllActions() {
    for (size_t i = 0; i < elements_.size(); ++i) {
        Element* e = elements_[i];
        for (size_t j = 0; j < e->actions.size(); ++j) {
            if (e->actions[j]) detach(*e, j);
        }
    }
    if (!updating_) compact();
}

void ActionManager::removeAllActionsFromTarget(const Node* target) {
    Element* e = find(target);
    if (!e) return;
    for (size_t j = 0; j < e->actions.size(); ++j) {
        if (e->actions[j]) detach(*e, j);
    }
    if (!updating_) compact(e);
}

void ActionManager::removeAction(Action* action) {
    if (!action) return;
    Element* e = find(action->getOriginalTarget());
    if (!e) return;
    for (size_t j = 0; j < e->actions.size(); ++j) {
        if (e->actions[j] == action) {
            detach(*e, j);
            break;
        }
    }
    if (!updating_) compact(e);
}

void ActionManager::removeActionByTag(int tag, const Node* target) {
    Element* e = find(target);
    if (!e) return;
    for (size_t j = 0; j < e->actions.size(); ++j) {
        if (e->actions[j] && e->actions[j]->getTag() == tag) {
            detach(*e, j);
            break;
        }
    }
    if (!updating_) compact(e);
}

void ActionManager::removeAllActionsByTag(int tag, const Node* target) {
    Element* e = find(target);
    if (!e) return;
    for (size_t j = 0; j < e->actions.size(); ++j) {
        if (e->actions[j] && e->actions[j]->getTag() == tag) detach(*e, j);
    }
    if (!updating_) compact(e);
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    if (Element* e = find(target)) {
        for (Action* a : e->actions) {
            if (a && a->getTag() == tag) return a;
        }
    }
    return nullptr;
}

size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    Element* e = find(target);
    if (!e) return 0;
    return static_cast<size_t>(
            std::count_if(e->actions.begin(), e->actions.end(), [](const Action* a) { return a != nullptr; }));
}

size_t ActionManager::getNumberOfTargets() const { return elements_.size(); }

void ActionManager::pauseTarget(const Node* target) {
    if (Element* e = find(target)) e->paused = true;
}

void ActionManager::resumeTarget(const Node* target) {
    if (Element* e = find(target)) e->paused = false;
}

void ActionManager::update(float dt) {
    updating_ = true;
    // Only what exists now runs this frame: elements and actions added by callbacks during
    // the walk wait for the next frame.
    size_t elementCount = elements_.size();
    for (size_t i = 0; i < elementCount; ++i) {
        Element* e = elements_[i];
        size_t actionCount = e->actions.size();
        for (size_t j = 0; j < actionCount && !e->paused; ++j) {
            Action* action = e->actions[j];
            if (!action) continue;
            action->step(dt);
            if (e->actions[j] == action && action->isDone()) {
                detach(*e, j);
            }
        }
    }
    // Releasing may run destructors that remove more actions: those join the list. The two
    // lists trade places, so neither is allocated again each frame.
    while (!retired_.empty()) {
        releasing_.swap(retired_);
        for (Action* action : releasing_) action->release();
        releasing_.clear();
    }
    updating_ = false;
    if (!holed_.empty()) compact();
}

void ActionManager::compact(Element* e) {
    if (e->holed) {
        e->holed = false;
        holed_.erase(std::find(holed_.begin(), holed_.end(), e));
    }
    e->actions.erase(std::remove(e->actions.begin(), e->actions.end(), nullptr), e->actions.end());
    if (!e->actions.empty()) return;
    byTarget_.erase(e->target);
    elements_.erase(std::find(elements_.begin(), elements_.end(), e));
    Node* target = e->target;
    delete e;
    // Last: the target's destructor may run and touch the manager again.
    target->release();
}

void ActionManager::compact() {
    // Only the elements with empty slots change; the walk over all of them is needed only
    // when one of those has no actions left.
    bool emptied = false;
    for (Element* e : holed_) {
        e->holed = false;
        e->actions.erase(std::remove(e->actions.begin(), e->actions.end(), nullptr), e->actions.end());
        emptied = emptied || e->actions.empty();
    }
    holed_.clear();
    if (!emptied) return;
    std::vector<Node*> released;
    auto keep = elements_.begin();
    for (auto it = elements_.begin(); it != elements_.end(); ++it) {
        Element* e = *it;
        if (e->actions.empty()) {
            byTarget_.erase(e->target);
            released.push_back(e->target);
            delete e;
        } else {
            *keep++ = e;
        }
    }
    elements_.erase(keep, elements_.end());
    // Last: a target's destructor may run and touch the manager again.
    for (Node* target : released) {
        target->release();
    }
}

}  // namespace engine
