#pragma once
// What the tab screens share in building their lists: the list's own set-up, items made from
// a layout and wrapped in a plain widget of its size, and texts fitted to the room their
// screen gives them (shrunk, never cut). Main thread only.
#include <string>

namespace engine {
class Node;
namespace ui {
class ListView;
}
}  // namespace engine

namespace menulist {

// The spacer at the end of every screen's list.
constexpr const char* kBlankBottom = "blank_bottom";

// A screen's list: exempt from the automatic grey tint and scrolling vertically.
void prepare(engine::ui::ListView* list);
// Loads `layout`, names it `name` (unless empty), wraps it in a plain widget of its size and
// appends that to `list`. Returns the loaded layout; null (the loader logs why) when it fails.
engine::Node* append(engine::ui::ListView* list, const std::string& layout, const std::string& name);
// Sets the text of a text widget (nothing for another node) and scales the widget down so it
// draws at most `maxWidth` design units wide; a text that fits keeps its size.
void setFitted(engine::Node* text, const std::string& value, float maxWidth);
// The text a text widget shows ("" for another node).
std::string textOf(const engine::Node* text);

}  // namespace menulist
