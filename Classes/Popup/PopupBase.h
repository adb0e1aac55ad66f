#pragma once
// The base of every popup: a node that reports its class name, so tools and the program's
// state dump can tell which popups are open.
#include <string>

#include "engine/scene/Node.h"

class PopupBase : public engine::Node {
public:
    // The popup's class name, such as "PopupDog".
    virtual std::string getClassName() const = 0;

protected:
    PopupBase() = default;
};

// The class name of a node in the popup layer: a popup's own, else the node's name, else "Node".
inline std::string popupClassName(const engine::Node* node) {
    if (const auto* popup = dynamic_cast<const PopupBase*>(node)) return popup->getClassName();
    if (!node->getName().empty()) return node->getName();
    return "Node";
}
