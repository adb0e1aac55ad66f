#include "engine/scene/NodeSearch.h"

#include <deque>

#include "engine/scene/Node.h"

namespace engine {

Node* findNodeByName(Node* root, const std::string& name, const Node* skip) {
    return findNodeIf(
            root, [&name](Node* node) { return node->getName() == name; }, skip);
}

Node* findNodeIf(Node* root, const std::function<bool(Node*)>& match, const Node* skip) {
    if (!root) return nullptr;
    std::deque<Node*> queue{root};
    while (!queue.empty()) {
        Node* node = queue.front();
        queue.pop_front();
        if (match(node)) return node;
        if (node == skip) continue;
        for (Node* child : node->getChildren()) queue.push_back(child);
    }
    return nullptr;
}

}  // namespace engine
