#pragma once
// Delivers touches and keys to listeners. Listeners bound to a node hear events in the
// node's front-to-back order in the running scene (the reverse of drawing order) and only
// while the node runs and is not paused; for touches, nodes hidden themselves or through an
// ancestor are skipped. Fixed-priority listeners hear before (negative) or after (positive)
// them. The dispatcher holds a reference to each listener; listeners added during a
// dispatch hear the next event, listeners removed during one hear nothing more.
#include <cstddef>
#include <vector>

#include "engine/events/Event.h"
#include "engine/events/EventListener.h"

namespace engine {

class Node;
class Touch;

class EventDispatcher {
public:
    EventDispatcher() = default;
    ~EventDispatcher();
    EventDispatcher(const EventDispatcher&) = delete;
    EventDispatcher& operator=(const EventDispatcher&) = delete;

    void addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node);
    // Priority 0 belongs to the scene graph and is refused.
    void addEventListenerWithFixedPriority(EventListener* listener, int fixedPriority);
    void removeEventListener(EventListener* listener);
    void removeEventListenersForTarget(const Node* node, bool recursive = false);
    void removeEventListenersForType(EventListener::Type type);
    void removeAllEventListeners();
    void pauseEventListenersForTarget(const Node* node, bool recursive = false);
    void resumeEventListenersForTarget(const Node* node, bool recursive = false);
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }
    size_t getListenerCount() const;

    // Delivers at once (the director calls these while it runs the frame's input).
    void dispatchTouch(EventTouch::EventCode code, Touch* touch);
    void dispatchKeyboard(KeyCode key, bool pressed);

private:
    void addListener(EventListener* listener);
    // Listeners of a type in delivery order. `visibleOnly` skips hidden nodes.
    std::vector<EventListener*> ordered(EventListener::Type type, bool visibleOnly) const;
    // Listeners bound to nodes, ordered by node and, for one node, by registration.
    using ListenersByNode = std::vector<EventListener*>;
    struct NodeOrder {
        bool operator()(const EventListener* a, const EventListener* b) const;
        bool operator()(const EventListener* a, const Node* node) const;
        bool operator()(const Node* node, const EventListener* b) const;
    };
    void collect(Node* node, bool visibleOnly, const ListenersByNode& byNode, std::vector<EventListener*>& out) const;
    // The listeners of one type split into those before the scene graph, those bound to nodes
    // (by node) and those after it; kept until the list of listeners changes.
    struct Partition {
        bool valid = false;
        EventListener::Type type = EventListener::Type::TOUCH_ONE_BY_ONE;
        unsigned long long listenersVersion = 0;
        std::vector<EventListener*> before;
        std::vector<EventListener*> after;
        ListenersByNode byNode;
    };
    const Partition& partition(EventListener::Type type) const;
    mutable Partition partition_;
    // Marks the listener removed; the list itself is purged once no delivery runs.
    void unregister(EventListener* listener);
    void purgeRemoved();
    static bool hears(const EventListener* listener);

    // The touch delivery order as last worked out, and what it depended on: the list of
    // listeners, the running scene and its tree (nodes joining, leaving or reordered), and
    // the visibility of nodes with listeners. Worked out again once any of them changed or
    // children wait to be sorted in the scene's shown part. (Keys, rare, walk hidden nodes
    // too, whose sort marks the touch walk does not keep: their order is always worked out.)
    struct KeptOrder {
        bool valid = false;
        unsigned long long listenersVersion = 0;
        const Node* scene = nullptr;
        unsigned long long sceneStamp = 0;
        unsigned long long visibilityChanges = 0;
        std::vector<EventListener*> order;
    };
    // The touch listeners in delivery order, worked out again when the kept order no longer holds.
    const std::vector<EventListener*>& touchOrder() const;
    void listenersChanged() { ++listenersVersion_; }

    std::vector<EventListener*> listeners_;  // registration order, each retained
    unsigned long long listenersVersion_ = 0;
    mutable KeptOrder touchOrder_;
    int dispatching_ = 0;
    bool enabled_ = true;
};

}  // namespace engine
