#pragma once
// Finding a node of a tree by its name, as the game, its tools and its tests do to reach the
// widgets a layout built.
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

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
// answers for one root (and skipped subtree) are kept until the tree the search walks
// changes, that is until a node joins, leaves, is renamed or reordered anywhere under the
// root outside the skipped subtree, or the skipped node itself is renamed. A change inside
// a skipped child of the root (actors coming and going in their layer) keeps the answers.
// A name that is not there is remembered as well.
class NodeFinder {
public:
    Node* find(Node* root, const std::string& name, const Node* skip = nullptr);

private:
    // Whether the searched tree is still the one the answers were found in; brings the kept
    // root stamp up to date when only the skipped child changed.
    bool unchanged(Node* root, const Node* skip);
    void remember(Node* root, const Node* skip);

    struct Child {
        const Node* node;
        unsigned long long stamp;
    };
    Node* root_ = nullptr;
    const Node* skip_ = nullptr;
    unsigned long long stamp_ = 0;
    std::string rootName_;
    std::string skipName_;
    std::vector<Child> children_;  // the root's children in order, with their stamps
    std::unordered_map<std::string, Node*> found_;
};

}  // namespace engine
