#include "engine/events/EventDispatcher.h"

#include <algorithm>
#include <functional>

#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/events/Touch.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

namespace engine {

EventDispatcher::~EventDispatcher() {
    std::vector<EventListener*> listeners;
    listeners.swap(listeners_);
    for (EventListener* l : listeners) {
        l->registered_ = false;
        l->release();
    }
}

// ---------------------------------------------------------------- registration

void EventDispatcher::addListener(EventListener* listener) {
    if (listener->registered_) {
        log("EventDispatcher: a listener can be registered only once; ignored");
        return;
    }
    listener->retain();
    listener->registered_ = true;
    listeners_.push_back(listener);
    listenersChanged();
}

void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node) {
    if (!listener || !node) {
        log("EventDispatcher: null listener or node ignored");
        return;
    }
    if (listener->registered_) {
        log("EventDispatcher: a listener can be registered only once; ignored");
        return;
    }
    listener->node_ = node;
    listener->fixedPriority_ = 0;
    listener->paused_ = !node->isRunning();
    addListener(listener);
    ++node->graphListeners_;
    node->addSubtreeListeners(1);
}

void EventDispatcher::addEventListenerWithFixedPriority(EventListener* listener, int fixedPriority) {
    if (!listener) {
        log("EventDispatcher: null listener ignored");
        return;
    }
    if (fixedPriority == 0) {
        log("EventDispatcher: fixed priority 0 is the scene graph's; listener ignored");
        return;
    }
    if (listener->registered_) {
        log("EventDispatcher: a listener can be registered only once; ignored");
        return;
    }
    listener->node_ = nullptr;
    listener->fixedPriority_ = fixedPriority;
    listener->paused_ = false;
    addListener(listener);
}

void EventDispatcher::removeEventListener(EventListener* listener) {
    if (!listener || !listener->registered_) {
        return;
    }
    unregister(listener);
    if (dispatching_ == 0) {
        purgeRemoved();
    }
}

namespace {
bool isInside(const Node* node, const Node* root, bool recursive) {
    if (node == root) return true;
    if (!recursive) return false;
    for (const Node* p = node ? node->getParent() : nullptr; p; p = p->getParent()) {
        if (p == root) return true;
    }
    return false;
}
}  // namespace

void EventDispatcher::removeEventListenersForTarget(const Node* node, bool recursive) {
    // Every node calls this as it goes; most have no listener of their own.
    if (!recursive && node && node->graphListeners_ == 0) return;
    for (EventListener* l : listeners_) {
        if (l->registered_ && l->node_ && isInside(l->node_, node, recursive)) {
            unregister(l);
        }
    }
    if (dispatching_ == 0) purgeRemoved();
}

void EventDispatcher::removeEventListenersForType(EventListener::Type type) {
    for (EventListener* l : listeners_) {
        if (l->getType() == type) unregister(l);
    }
    if (dispatching_ == 0) purgeRemoved();
}

void EventDispatcher::removeAllEventListeners() {
    for (EventListener* l : listeners_) unregister(l);
    if (dispatching_ == 0) purgeRemoved();
}

void EventDispatcher::pauseEventListenersForTarget(const Node* node, bool recursive) {
    // A listener no longer registered hears nothing, and registering sets its pause again.
    if (!recursive && node && node->graphListeners_ == 0) return;
    for (EventListener* l : listeners_) {
        if (l->node_ && isInside(l->node_, node, recursive)) l->paused_ = true;
    }
}

void EventDispatcher::resumeEventListenersForTarget(const Node* node, bool recursive) {
    if (!recursive && node && node->graphListeners_ == 0) return;
    for (EventListener* l : listeners_) {
        if (l->node_ && isInside(l->node_, node, recursive)) l->paused_ = false;
    }
}

size_t EventDispatcher::getListenerCount() const {
    return static_cast<size_t>(
            std::count_if(listeners_.begin(), listeners_.end(), [](const EventListener* l) { return l->registered_; }));
}

void EventDispatcher::unregister(EventListener* listener) {
    if (!listener->registered_) return;
    listener->registered_ = false;
    listenersChanged();
    // At once, while the node surely lives: the node may be on its way out (its destructor
    // removes its listeners), and the list is purged only after the current delivery.
    if (listener->node_) {
        --listener->node_->graphListeners_;
        listener->node_->addSubtreeListeners(-1);
    }
}

void EventDispatcher::purgeRemoved() {
    std::vector<EventListener*> removed;
    auto keep = std::stable_partition(listeners_.begin(), listeners_.end(),
                                      [](const EventListener* l) { return l->registered_; });
    removed.assign(keep, listeners_.end());
    listeners_.erase(keep, listeners_.end());
    // An order kept while these were still listed (worked out during a delivery) must not
    // outlive them.
    if (!removed.empty()) listenersChanged();
    for (EventListener* l : removed) {
        l->node_ = nullptr;
        l->release();
    }
}

// ---------------------------------------------------------------- delivery order

bool EventDispatcher::NodeOrder::operator()(const EventListener* a, const EventListener* b) const {
    return std::less<const Node*>()(a->node_, b->node_);
}

bool EventDispatcher::NodeOrder::operator()(const EventListener* a, const Node* node) const {
    return std::less<const Node*>()(a->node_, node);
}

bool EventDispatcher::NodeOrder::operator()(const Node* node, const EventListener* b) const {
    return std::less<const Node*>()(node, b->node_);
}

bool EventDispatcher::hears(const EventListener* l) { return l->registered_ && l->enabled_ && !l->paused_; }

void EventDispatcher::collect(Node* node, bool visibleOnly, const ListenersByNode& byNode,
                              std::vector<EventListener*>& out) const {
    if (visibleOnly && !node->isVisible()) {
        return;
    }
    // A subtree with no listener and nothing to sort adds nothing and changes nothing.
    if (node->subtreeListeners_ == 0 && !node->subtreeSortDue_) {
        return;
    }
    // Drawing order: negative z-order children, the node, then the rest. `out` is filled in
    // drawing order and reversed by the caller.
    node->sortAllChildren();
    const auto& children = node->getChildren();
    // One pass over the children both walks them and works out whether one of them is still
    // to be sorted: a layer of hundreds of pigs without listeners is passed over in it. A
    // hidden child the walk passes over keeps its own mark, which counts for this node again
    // once the child is shown.
    bool sortDue = false;
    auto visit = [&](Node* child) {
        if (visibleOnly && !child->isVisible()) return;
        if (child->subtreeListeners_ != 0 || child->subtreeSortDue_) collect(child, visibleOnly, byNode, out);
        sortDue = sortDue || child->subtreeSortDue_;
    };
    size_t i = 0;
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i) visit(children[i]);
    // A node's own listeners: the one registered last hears first once reversed, so push
    // them in registration order.
    // Most nodes have no registered listener of their own; those need no look-up (a removed
    // listener waiting to be purged would not hear anything anyway).
    if (node->graphListeners_ > 0) {
        auto mine = std::equal_range(byNode.begin(), byNode.end(), node, NodeOrder());
        out.insert(out.end(), mine.first, mine.second);
    }
    for (; i < children.size(); ++i) visit(children[i]);
    node->subtreeSortDue_ = sortDue;
}

const EventDispatcher::Partition& EventDispatcher::partition(EventListener::Type type) const {
    Partition& p = partition_;
    if (p.valid && p.type == type && p.listenersVersion == listenersVersion_) return p;
    p.before.clear();
    p.after.clear();
    p.byNode.clear();
    for (EventListener* l : listeners_) {
        if (l->getType() != type) continue;
        if (l->node_) {
            p.byNode.push_back(l);
        } else {
            (l->fixedPriority_ < 0 ? p.before : p.after).push_back(l);
        }
    }
    auto byPriority = [](const EventListener* a, const EventListener* b) {
        return a->fixedPriority_ < b->fixedPriority_;
    };
    std::stable_sort(p.before.begin(), p.before.end(), byPriority);
    std::stable_sort(p.after.begin(), p.after.end(), byPriority);
    // One list sorted by node (stable: registration order within a node) instead of a map
    // of lists: a touch is delivered many times a second, and this allocates once.
    std::stable_sort(p.byNode.begin(), p.byNode.end(), NodeOrder());
    p.valid = true;
    p.type = type;
    p.listenersVersion = listenersVersion_;
    return p;
}

std::vector<EventListener*> EventDispatcher::ordered(EventListener::Type type, bool visibleOnly) const {
    const Partition& p = partition(type);
    const std::vector<EventListener*>& before = p.before;
    const std::vector<EventListener*>& after = p.after;
    const ListenersByNode& byNode = p.byNode;

    std::vector<EventListener*> graph;
    Director* director = Director::getInstanceIfExists();
    if (Scene* scene = director ? director->getRunningScene() : nullptr) {
        if (!byNode.empty()) collect(scene, visibleOnly, byNode, graph);
    }
    std::reverse(graph.begin(), graph.end());

    std::vector<EventListener*> result;
    result.reserve(before.size() + graph.size() + after.size());
    result.insert(result.end(), before.begin(), before.end());
    result.insert(result.end(), graph.begin(), graph.end());
    result.insert(result.end(), after.begin(), after.end());
    return result;
}

const std::vector<EventListener*>& EventDispatcher::touchOrder() const {
    Director* director = Director::getInstanceIfExists();
    const Scene* scene = director ? director->getRunningScene() : nullptr;
    KeptOrder& kept = touchOrder_;
    // Children waiting to be sorted in the shown tree may change the order, and the walk
    // sorts them (the marks lead it there): then it runs again. Without the marks, the order
    // follows from the listeners, the tree's shape and order (its stamp) and what is shown.
    const bool holds = kept.valid && kept.listenersVersion == listenersVersion_ && kept.scene == scene &&
                       (!scene || (kept.sceneStamp == scene->getTreeStamp() && !scene->subtreeSortDue_)) &&
                       kept.visibilityChanges == Node::listenerVisibilityChanges_;
    if (holds) return kept.order;
    kept.order = ordered(EventListener::Type::TOUCH_ONE_BY_ONE, true);
    kept.valid = true;
    kept.listenersVersion = listenersVersion_;
    kept.scene = scene;
    // Read after the walk: the sorting it did moved children and so changed the stamp.
    kept.sceneStamp = scene ? scene->getTreeStamp() : 0;
    kept.visibilityChanges = Node::listenerVisibilityChanges_;
    return kept.order;
}

// ---------------------------------------------------------------- delivery

void EventDispatcher::dispatchTouch(EventTouch::EventCode code, Touch* touch) {
    if (!enabled_ || !touch) return;
    ++dispatching_;
    EventTouch event(code);
    const int id = touch->getID();
    std::vector<EventListener*> order = touchOrder();

    if (code != EventTouch::EventCode::BEGAN) {
        // A touch's moves and end go to the listeners that claimed it, even when their node
        // was hidden since; those are appended after the visible ones.
        std::vector<EventListener*> claimers;
        for (EventListener* l : order) {
            auto* t = static_cast<EventListenerTouchOneByOne*>(l);
            if (std::find(t->claimedTouches_.begin(), t->claimedTouches_.end(), id) != t->claimedTouches_.end())
                claimers.push_back(l);
        }
        for (EventListener* l : listeners_) {
            if (l->getType() != EventListener::Type::TOUCH_ONE_BY_ONE) continue;
            auto* t = static_cast<EventListenerTouchOneByOne*>(l);
            if (std::find(claimers.begin(), claimers.end(), l) == claimers.end() &&
                std::find(t->claimedTouches_.begin(), t->claimedTouches_.end(), id) != t->claimedTouches_.end())
                claimers.push_back(l);
        }
        order.swap(claimers);
    }

    for (EventListener* l : order) l->retain();
    for (EventListener* l : order) {
        auto* t = static_cast<EventListenerTouchOneByOne*>(l);
        bool finishing = code == EventTouch::EventCode::ENDED || code == EventTouch::EventCode::CANCELLED;
        if (finishing) {
            t->claimedTouches_.erase(std::remove(t->claimedTouches_.begin(), t->claimedTouches_.end(), id),
                                     t->claimedTouches_.end());
        }
        if (!hears(l)) continue;
        event.setCurrentTarget(l->node_);
        bool claimed = false;
        switch (code) {
            case EventTouch::EventCode::BEGAN:
                claimed = t->onTouchBegan && t->onTouchBegan(touch, &event);
                if (claimed) t->claimedTouches_.push_back(id);
                break;
            case EventTouch::EventCode::MOVED:
                claimed = true;
                if (t->onTouchMoved) t->onTouchMoved(touch, &event);
                break;
            case EventTouch::EventCode::ENDED:
                claimed = true;
                if (t->onTouchEnded) t->onTouchEnded(touch, &event);
                break;
            case EventTouch::EventCode::CANCELLED:
                claimed = true;
                if (t->onTouchCancelled) t->onTouchCancelled(touch, &event);
                break;
        }
        if ((claimed && t->swallowTouches_) || event.isStopped()) break;
    }
    if (code == EventTouch::EventCode::ENDED || code == EventTouch::EventCode::CANCELLED) {
        // A finished touch leaves no claim behind, even where delivery stopped early.
        for (EventListener* l : listeners_) {
            if (l->getType() != EventListener::Type::TOUCH_ONE_BY_ONE) continue;
            auto& claims = static_cast<EventListenerTouchOneByOne*>(l)->claimedTouches_;
            claims.erase(std::remove(claims.begin(), claims.end(), id), claims.end());
        }
    }
    for (EventListener* l : order) l->release();
    if (--dispatching_ == 0) purgeRemoved();
}

void EventDispatcher::dispatchKeyboard(KeyCode key, bool pressed) {
    if (!enabled_) return;
    ++dispatching_;
    EventKeyboard event(key, pressed);
    std::vector<EventListener*> order = ordered(EventListener::Type::KEYBOARD, false);
    for (EventListener* l : order) l->retain();
    for (EventListener* l : order) {
        if (!hears(l)) continue;
        auto* k = static_cast<EventListenerKeyboard*>(l);
        event.setCurrentTarget(l->node_);
        if (pressed && k->onKeyPressed) k->onKeyPressed(key, &event);
        if (!pressed && k->onKeyReleased) k->onKeyReleased(key, &event);
        if (event.isStopped()) break;
    }
    for (EventListener* l : order) l->release();
    if (--dispatching_ == 0) purgeRemoved();
}

}  // namespace engine
