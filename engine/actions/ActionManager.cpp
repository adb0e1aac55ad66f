#include "engine/actions/ActionManager.h"

#include <algorithm>
#include <limits>

#include "engine/actions/Action.h"
#include "engine/base/Log.h"
#include "engine/scene/Node.h"

namespace engine {

namespace {
constexpr uint64_t kNeverWake = std::numeric_limits<uint64_t>::max();
}  // namespace

ActionManager::~ActionManager() {
    removeAllActions();
    for (Element* e : elements_) delete e;
    for (Element* e : spare_) delete e;
}

ActionManager::Element* ActionManager::find(const Node* target) const {
    return target ? static_cast<Element*>(target->actionRecord_) : nullptr;
}

void ActionManager::setWake(Element& element, uint64_t frame) { wakes_[element.index] = frame; }

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target) {
        log("ActionManager::addAction: null action or target ignored");
        return;
    }
    Element* element = find(target);
    if (!element) {
        if (spare_.empty()) {
            element = new Element();
        } else {
            element = spare_.back();
            spare_.pop_back();
        }
        element->target = target;
        element->paused = paused;
        target->retain();
        element->index = static_cast<uint32_t>(elements_.size());
        elements_.push_back(element);
        wakes_.push_back(0);
        target->actionRecord_ = element;
    }
    auto& slots = element->actions;
    if (std::any_of(slots.begin(), slots.end(), [action](const Slot& s) { return s.action == action; })) {
        log("ActionManager::addAction: the action already runs on this node; ignored");
        return;
    }
    action->retain();
    // Its first step is in the next frame, or in this one when the update has yet to visit
    // the node.
    uint64_t synced = laterThisFrame(*element) ? frame_ - 1 : frame_;
    slots.push_back(Slot{action, synced, synced});
    if (!element->paused) setWake(*element, std::min(wakes_[element->index], synced + 1));
    action->startWithTarget(target);
}

bool ActionManager::laterThisFrame(const Element& element) const {
    return updating_ && element.index > cursor_ && element.index < elementCount_;
}

uint64_t ActionManager::passedFrame(const Element& element, size_t index) const {
    // During the update the elements before the one visited have had this frame, and so have
    // the slots of the visited one before the one stepping; the frame is not one of those
    // the update will visit yet.
    bool later = laterThisFrame(element) || (updating_ && element.index == cursor_ && index >= slotCursor_);
    return later ? frame_ - 1 : frame_;
}

void ActionManager::sync(Element& element, size_t index) {
    Slot& slot = element.actions[index];
    if (!slot.action || element.paused) return;
    uint64_t passed = std::min(passedFrame(element, index), slot.quietTo);
    if (passed > slot.synced) {
        slot.action->passQuietSteps(quietDelta_, static_cast<unsigned int>(passed - slot.synced));
        slot.synced = passed;
    }
}

void ActionManager::sync(Element& element) {
    for (size_t j = 0; j < element.actions.size(); ++j) sync(element, j);
}

void ActionManager::detach(Element& element, size_t index) {
    sync(element, index);
    Action* action = element.actions[index].action;
    element.actions[index].action = nullptr;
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
            if (e->actions[j].action) detach(*e, j);
        }
    }
    if (!updating_) compact();
}

void ActionManager::removeAllActionsFromTarget(const Node* target) {
    Element* e = find(target);
    if (!e) return;
    for (size_t j = 0; j < e->actions.size(); ++j) {
        if (e->actions[j].action) detach(*e, j);
    }
    if (!updating_) compact(e);
}

void ActionManager::removeAction(Action* action) {
    if (!action) return;
    // A running action's target lives (the manager holds it); a stopped action has none, and
    // its original target may be gone.
    Element* e = find(action->getTarget());
    if (!e) return;
    for (size_t j = 0; j < e->actions.size(); ++j) {
        if (e->actions[j].action == action) {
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
        if (e->actions[j].action && e->actions[j].action->getTag() == tag) {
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
        if (e->actions[j].action && e->actions[j].action->getTag() == tag) detach(*e, j);
    }
    if (!updating_) compact(e);
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    if (Element* e = find(target)) {
        for (size_t j = 0; j < e->actions.size(); ++j) {
            Action* a = e->actions[j].action;
            if (a && a->getTag() == tag) {
                // The caller may read its clock.
                const_cast<ActionManager*>(this)->sync(*e, j);
                return a;
            }
        }
    }
    return nullptr;
}

size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    Element* e = find(target);
    if (!e) return 0;
    return static_cast<size_t>(
            std::count_if(e->actions.begin(), e->actions.end(), [](const Slot& s) { return s.action != nullptr; }));
}

size_t ActionManager::getNumberOfTargets() const { return elements_.size() - retiredCount_; }

void ActionManager::pauseTarget(const Node* target) {
    Element* e = find(target);
    if (!e || e->paused) return;
    sync(*e);
    e->paused = true;
    setWake(*e, kNeverWake);
}

void ActionManager::resumeTarget(const Node* target) {
    Element* e = find(target);
    if (!e || !e->paused) return;
    e->paused = false;
    // The paused frames do not count; the promises start again at the next step.
    for (size_t j = 0; j < e->actions.size(); ++j) {
        Slot& slot = e->actions[j];
        slot.synced = std::max(slot.synced, passedFrame(*e, j));
        slot.quietTo = slot.synced;
    }
    setWake(*e, 0);
}

void ActionManager::wakeAll() {
    for (Element* e : elements_) {
        if (!e->target) continue;
        sync(*e);
        for (Slot& slot : e->actions) slot.quietTo = std::min(slot.quietTo, slot.synced);
        if (!e->paused) setWake(*e, 0);
    }
}

uint64_t ActionManager::nextWake(const Element& element) const {
    // The first frame one of the actions is not quiet in.
    uint64_t wake = kNeverWake;
    if (element.paused) return wake;
    for (const Slot& slot : element.actions) {
        if (slot.action) wake = std::min(wake, std::max(slot.quietTo, slot.synced) + 1);
    }
    return wake;
}

void ActionManager::update(float dt) {
    // Quiet steps were promised for one delta; another one hands them over first.
    const bool steady = dt == quietDelta_;
    if (!steady) {
        wakeAll();
        quietDelta_ = dt;
    }
    updating_ = true;
    const uint64_t frame = ++frame_;
    // Only the nodes that have actions now are visited this frame. An action a callback adds
    // to a node the walk has yet to reach runs in this frame; one added to the node visited
    // now or to one before it waits for the next.
    elementCount_ = elements_.size();
    for (size_t i = 0;; ++i) {
        // Most elements wait: the next one due is looked for in a loop of its own, which keeps
        // its counters at hand (the visits call out, and the lists may grow during one).
        const uint64_t* wakes = wakes_.data();
        const size_t count = elementCount_;
        while (i < count && wakes[i] > frame) ++i;
        if (i >= count) break;
        cursor_ = i;
        Element* e = elements_[i];
        if (e->actions.size() == 1 && !e->paused) {
            // Most nodes run one action (a walk, a fade, a walk cycle): the same steps as below
            // without the walks over the slots.
            Slot& slot = e->actions.front();
            Action* action = slot.action;
            if (action && slot.synced < frame && slot.quietTo < frame) {
                if (slot.synced + 1 < frame) {
                    action->passQuietSteps(dt, static_cast<unsigned int>(frame - 1 - slot.synced));
                }
                slot.synced = frame;
                action->step(dt);
                // The step may have removed this action (its slot then holds none), added others
                // after it (moving the slots) or paused the node.
                Slot& after = e->actions.front();
                if (after.action == action) {
                    if (action->isDone()) {
                        detach(*e, 0);
                    } else if (steady) {
                        after.quietTo = frame + (action->mayBeQuiet() ? action->quietSteps(dt) : 0);
                    }
                }
                wakes_[i] = e->actions.size() == 1 && !e->paused && after.action
                                    ? std::max(after.quietTo, after.synced) + 1
                                    : nextWake(*e);
                continue;
            }
            wakes_[i] = action ? std::max(slot.quietTo, slot.synced) + 1 : kNeverWake;
            continue;
        }
        size_t actionCount = e->actions.size();
        for (size_t j = 0; j < actionCount && !e->paused; ++j) {
            Slot& slot = e->actions[j];
            Action* action = slot.action;
            if (!action || slot.synced >= frame || slot.quietTo >= frame) continue;
            if (slot.synced + 1 < frame) {
                action->passQuietSteps(dt, static_cast<unsigned int>(frame - 1 - slot.synced));
            }
            slot.synced = frame;
            slotCursor_ = j;
            action->step(dt);
            // The step may have added actions to this node (moving the slots) or removed this one.
            Slot& after = e->actions[j];
            if (after.action != action) continue;
            if (action->isDone()) {
                detach(*e, j);
            } else if (steady) {
                after.quietTo = frame + (action->mayBeQuiet() ? action->quietSteps(dt) : 0);
            }
        }
        slotCursor_ = 0;
        setWake(*e, nextWake(*e));
    }
    cursor_ = elements_.size();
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
    e->actions.erase(
            std::remove_if(e->actions.begin(), e->actions.end(), [](const Slot& s) { return s.action == nullptr; }),
            e->actions.end());
    if (!e->actions.empty()) return;
    Node* target = retire(*e);
    purgeIfMostlyRetired();
    // Last: the target's destructor may run and touch the manager again.
    target->release();
}

Node* ActionManager::retire(Element& e) {
    // The element stays in the list, empty and never due, until enough of them are gone to
    // close the gaps at once: closing each gap at once would move every element after it.
    e.target->actionRecord_ = nullptr;
    Node* target = e.target;
    e.target = nullptr;
    e.paused = false;
    setWake(e, kNeverWake);
    ++retiredCount_;
    return target;
}

void ActionManager::purgeIfMostlyRetired() {
    if (updating_ || retiredCount_ == 0 || retiredCount_ * 4 < elements_.size()) return;
    size_t keep = 0;
    for (size_t i = 0; i < elements_.size(); ++i) {
        Element* e = elements_[i];
        if (!e->target) {
            spare_.push_back(e);
            continue;
        }
        e->index = static_cast<uint32_t>(keep);
        wakes_[keep] = wakes_[i];
        elements_[keep++] = e;
    }
    elements_.resize(keep);
    wakes_.resize(keep);
    retiredCount_ = 0;
}

void ActionManager::compact() {
    std::vector<Node*> released;
    for (Element* e : holed_) {
        e->holed = false;
        e->actions.erase(
                std::remove_if(e->actions.begin(), e->actions.end(), [](const Slot& s) { return s.action == nullptr; }),
                e->actions.end());
        if (e->actions.empty()) released.push_back(retire(*e));
    }
    holed_.clear();
    purgeIfMostlyRetired();
    // Last: a target's destructor may run and touch the manager again.
    for (Node* target : released) {
        target->release();
    }
}

}  // namespace engine
