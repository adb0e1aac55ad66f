/*
 * Turns layouts into list rows and keeps texts within a given width, for screens that pass in
 * their own list.
 */
#include "Classes/Menu/MenuList.h"

#include <algorithm>

#include "engine/loader/LayoutLoader.h"
#include "engine/ui/ListView.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widget.h"

namespace menulist {

void prepare(engine::ui::ListView* list) {
    if (!list) return;
    list->setGray(false);
    list->setDirection(engine::ui::ScrollView::Direction::VERTICAL);
}

engine::Node* append(engine::ui::ListView* list, const std::string& layout, const std::string& name) {
    if (!list) return nullptr;
    engine::Node* node = engine::loader::LayoutLoader::createNode(layout);
    if (!node) return nullptr;
    if (!name.empty()) node->setName(name);
    // The list holds this wrapper while the caller gets the layout inside it, so a caller's search
    // by name starts at the layout and not at the row.
    engine::ui::Widget* wrapper = engine::ui::Widget::create();
    wrapper->setContentSize(node->getContentSize());
    wrapper->addChild(node);
    list->pushBackCustomItem(wrapper);
    return node;
}

void setFitted(engine::Node* node, const std::string& value, float maxWidth) {
    auto* text = dynamic_cast<engine::ui::Text*>(node);
    if (!text) return;
    text->setString(value);
    const float width = text->getContentSize().width;
    // The scale is written in both cases, so a shorter text returns to full size: 280 wide with
    // 200 allowed gives about 0.71.
    text->setScale(width > maxWidth && width > 0 ? maxWidth / width : 1.0f);
}

std::string textOf(const engine::Node* node) {
    const auto* text = dynamic_cast<const engine::ui::Text*>(node);
    return text ? text->getString() : std::string();
}

}  // namespace menulist
