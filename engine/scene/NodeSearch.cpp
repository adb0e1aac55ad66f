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

Node* NodeFinder::find(Node* root, const std::string& name, const Node* skip) {
    if (!root) return nullptr;
    if (root != root_ || skip != skip_ || root->getTreeStamp() != stamp_) {
        root_ = root;
        skip_ = skip;
        stamp_ = root->getTreeStamp();
        found_.clear();
    }
    auto it = found_.find(name);
    if (it != found_.end()) return it->second;
    Node* node = findNodeByName(root, name, skip);
    found_.emplace(name, node);
    return node;
}

}  // namespace engine
