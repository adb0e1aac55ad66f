/*
 * Builds a two-node tree, the popup layer already a child of the menu, for a scene to adopt whole.
 */
#include "tests/support/FarmStage.h"

#include "engine/scene/Node.h"

namespace testsupport {

engine::Node* menuWithPopupLayer() {
    engine::Node* menu = engine::Node::create();
    menu->setName("menu");
    engine::Node* popups = engine::Node::create();
    popups->setName("popupmenu");
    menu->addChild(popups);
    return menu;
}

}  // namespace testsupport
