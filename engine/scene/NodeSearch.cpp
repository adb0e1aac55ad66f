#include "engine/scene/NodeSearch.h"

#include <vector>

#include "engine/scene/Node.h"

namespace engine {

namespace {

// Breadth first over a reused queue (a plain vector read from the front): the game searches
// its layouts many times a frame, and neither the queue nor the predicate allocates.
template <class Match>
Node* search(Node* root, const Match& match, const Node* skip) {
    if (!root) return nullptr;
    thread_local std::vector<Node*> queue;
    const size_t base = queue.size();  // a predicate may search too
    queue.push_back(root);
    Node* found = nullptr;
    for (size_t next = base; next < queue.size(); ++next) {
        Node* node = queue[next];
        if (match(node)) {
            found = node;
            break;
        }
        if (node == skip) continue;
        const std::vector<Node*>& children = node->getChildren();
        queue.insert(queue.end(), children.begin(), children.end());
    }
    queue.resize(base);
    return found;
}

}  // namespace

Node* findNodeByName(Node* root, const std::string& name, const Node* skip) {
    return search(
            root, [&name](const Node* node) { return node->getName() == name; }, skip);
}

Node* findNodeIf(Node* root, const std::function<bool(Node*)>& match, const Node* skip) {
    return search(root, match, skip);
}

bool NodeFinder::unchanged(Node* root, const Node* skip) {
    if (root != root_ || skip != skip_) return false;
    if (root->getTreeStamp() == stamp_) return true;
    // Something under the root changed. When it all happened inside a skipped child, every
    // other child keeps its stamp, the list of children is the same and so is the search.
    const std::vector<Node*>& children = root->getChildren();
    if (children.size() != children_.size() || root->getName() != rootName_) return false;
    for (size_t i = 0; i < children.size(); ++i) {
        const Node* child = children[i];
        if (child != children_[i].node) return false;
        if (child == skip) {
            // The search still compares the skipped node's own name.
            if (child->getName() != skipName_) return false;
        } else if (child->getTreeStamp() != children_[i].stamp) {
            return false;
        }
    }
    stamp_ = root->getTreeStamp();
    return true;
}

void NodeFinder::remember(Node* root, const Node* skip) {
    root_ = root;
    skip_ = skip;
    stamp_ = root->getTreeStamp();
    rootName_ = root->getName();
    skipName_ = skip ? skip->getName() : std::string();
    children_.clear();
    for (const Node* child : root->getChildren()) children_.push_back({child, child->getTreeStamp()});
    found_.clear();
}

Node* NodeFinder::find(Node* root, const std::string& name, const Node* skip) {
    if (!root) return nullptr;
    if (!unchanged(root, skip)) remember(root, skip);
    auto it = found_.find(name);
    if (it != found_.end()) return it->second;
    Node* node = findNodeByName(root, name, skip);
    found_.emplace(name, node);
    return node;
}

}  // namespace engine
