#pragma once
// Runs the actions of every node, owned by the director and stepped once per frame before
// any node's own update. A node with actions is retained until its last action ends, so an
// action may remove its own target from the scene (RemoveSelf) safely. Actions of a paused
// target (a node outside the running scene, or Node::pause) do not advance.
//
// Removing actions while they run is safe, including from inside one of the target's own
// callbacks (a CallFunc that calls stopAllActions on its node): a removed action is stopped
// at once and never stepped again; an action added during a frame first advances when the
// walk next reaches its node (this frame for a node it has yet to visit).
//
// Most actions show nothing new on most frames (a walk cycle changes its picture every few
// frames, a delay waits): while the frame delta stays the same, an action that promises a
// number of quiet steps (Action::quietSteps) is not stepped for them, and a node whose
// actions all wait costs one comparison a frame. The waiting steps are handed to the action
// (Action::passQuietSteps) before anything can tell: before its next real step, when it is
// removed or looked up, when its node pauses and when the delta changes.
#include <boost/container/small_vector.hpp>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

class Action;
class Node;

class ActionManager {
public:
    ActionManager() = default;
    ~ActionManager();
    ActionManager(const ActionManager&) = delete;
    ActionManager& operator=(const ActionManager&) = delete;

    // Starts `action` on `target`. `paused` applies when the target has no actions yet.
    void addAction(Action* action, Node* target, bool paused);
    void removeAllActions();
    void removeAllActionsFromTarget(const Node* target);
    void removeAction(Action* action);
    // Removes the first action of the target with the tag.
    void removeActionByTag(int tag, const Node* target);
    void removeAllActionsByTag(int tag, const Node* target);
    Action* getActionByTag(int tag, const Node* target) const;
    size_t getNumberOfRunningActionsInTarget(const Node* target) const;
    size_t getNumberOfTargets() const;

    void pauseTarget(const Node* target);
    void resumeTarget(const Node* target);

    void update(float dt);

private:
    struct Slot {
        Action* action;    // null: removed during the update
        uint64_t synced;   // the last frame whose time the action's clock holds
        uint64_t quietTo;  // the last frame the action promised to be quiet in
    };
    // What a frame reads of a node due (the flags, the list and its first slot) fills one
    // cache line.
    struct alignas(64) Element {
        Node* target = nullptr;
        uint32_t index = 0;  // in elements_ and wakes_
        bool paused = false;
        bool holed = false;  // listed in holed_
        // Most nodes run one or two actions at a time, held in the element itself: stepping
        // hundreds of nodes every frame then reads one place less per node.
        boost::container::small_vector<Slot, 2> actions;
    };

    Element* find(const Node* target) const;
    // Drops an action from its slot: stopped and released.
    void detach(Element& element, size_t index);
    // Whether the running update has yet to visit the element.
    bool laterThisFrame(const Element& element) const;
    // The last frame whose time the action in the slot should hold by now.
    uint64_t passedFrame(const Element& element, size_t index) const;
    // Hands the slot's waiting quiet steps to its action.
    void sync(Element& element, size_t index);
    void sync(Element& element);
    // The next frame the element needs a visit in.
    void setWake(Element& element, uint64_t frame);
    // The next frame the element needs a visit in, from its slots.
    uint64_t nextWake(const Element& element) const;
    void wakeAll();
    // Erases the empty slots and the elements left with no actions (releasing their targets).
    void compact();
    // The same for one element, after a removal outside the update: the others have no empty
    // slots then, so the walk over every element is not needed.
    void compact(Element* element);
    // Takes an element with no actions out of use (a gap in the list); returns its target,
    // for the caller to release.
    Node* retire(Element& element);
    // Closes the gaps once they are a good part of the list.
    void purgeIfMostlyRetired();

    std::vector<Element*> elements_;  // in order of first action
    std::vector<uint64_t> wakes_;     // of each element: the next frame it needs a visit in
    size_t retiredCount_ = 0;         // elements in the list that are out of use
    std::vector<Action*> retired_;    // removed during the update, released after it
    std::vector<Action*> releasing_;
    std::vector<Element*> holed_;  // the elements with empty slots
    // Elements taken out of the list, kept for the next node that starts an action: nodes
    // with actions come and go all the time (a pig's walk, a coin's flight), and an element,
    // aligned to a cache line, is dear to allocate.
    std::vector<Element*> spare_;
    bool updating_ = false;
    uint64_t frame_ = 0;       // frames updated so far (the one running, during the update)
    float quietDelta_ = 0.0f;  // the frame delta the quiet steps were promised for
    size_t cursor_ = 0;        // during the update: the element being visited
    size_t elementCount_ = 0;  // and the number of elements it visits
    size_t slotCursor_ = 0;    // and its slot being stepped
};

}  // namespace engine
