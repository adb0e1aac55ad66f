#pragma once
// Finding a node of a tree by its name, as the game, its tools and its tests do to reach the
// widgets a layout built.
#include <functional>
#include <string>
#include <unordered_map>

namespace engine {

class Node;

// The node named `name` in the tree under `root` (the root included), breadth first, so the
// shallowest node of the name wins and siblings are tried in their order. Nothing inside
// `skip` is searched (a layer of many actors need not be walked). Null when there is none
// or `root` is null.
Node* findNodeByName(Node* root, const std::string& name, const Node* skip = nullptr);

// The first node under `root` (the root included), in the same breadth-first order, for which
// `match` is true; `skip` as above.
Node* findNodeIf(Node* root, const std::function<bool(Node*)>& match, const Node* skip = nullptr);

// findNodeByName for a tree searched again and again (a screen's widgets, every frame): the
// answers for one root (and skipped subtree) are kept until the root's tree stamp changes,
// that is until a node joins, leaves, is renamed or reordered anywhere under it. A name
// that is not there is remembered as well.
class NodeFinder {
public:
    Node* find(Node* root, const std::string& name, const Node* skip = nullptr);

private:
    Node* root_ = nullptr;
    const Node* skip_ = nullptr;
    unsigned long long stamp_ = 0;
    std::unordered_map<std::string, Node*> found_;
};

}  // namespace engine
