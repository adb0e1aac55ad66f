#pragma once
// Pieces of the hand-built farm scenes the fixtures and benchmarks stand the game manager on.

namespace engine {
class Node;
}  // namespace engine

namespace testsupport {

// The stand-in for the main scene's bottom menu: a node "menu" holding the popup layer
// "popupmenu" the manager opens its popups in (autoreleased; add it to the scene).
engine::Node* menuWithPopupLayer();

}  // namespace testsupport
