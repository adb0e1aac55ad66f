#pragma once
// Runs the actions of every node, owned by the director and stepped once per frame before
// any node's own update. A node with actions is retained until its last action ends, so an
// action may remove its own target from the scene (RemoveSelf) safely. Actions of a paused
// target (a node outside the running scene, or Node::pause) do not advance.
//
// Removing actions while they run is safe, including from inside one of the target's own
// callbacks (a CallFunc that calls stopAllActions on its node): a removed action is stopped
// at once and never stepped again; actions added during a frame first advance next frame.
#include <boost/container/small_vector.hpp>
#include <cstddef>
#include <unordered_map>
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
    struct Element {
        Node* target;
        // Null slots are actions removed during the update. Most nodes run one or two actions at
        // a time, held in the element itself: stepping hundreds of nodes every frame then
        // reads one place less per node.
        boost::container::small_vector<Action*, 2> actions;
        bool paused;
        bool holed = false;  // listed in holed_
    };

    Element* find(const Node* target) const;
    // Drops an action from its slot: stopped and released.
    void detach(Element& element, size_t index);
    // Erases the empty slots and the elements left with no actions (releasing their targets).
    void compact();
    // The same for one element, after a removal outside the update: the others have no empty
    // slots then, so the walk over every element is not needed.
    void compact(Element* element);

    std::vector<Element*> elements_;  // in order of first action
    std::unordered_map<const Node*, Element*> byTarget_;
    std::vector<Action*> retired_;  // removed during the update, released after it
    std::vector<Action*> releasing_;
    std::vector<Element*> holed_;  // the elements with empty slots
    bool updating_ = false;
};

}  // namespace engine
