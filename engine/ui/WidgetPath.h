#pragma once
// Finding and pressing widgets by name, and reading the texts on screen: what the desktop
// program's script lines, its state dump, the autoplay bot and the tests share.
//
// A path is a name, or names joined by '/': "buybutton" is the first node of that name under
// the root (engine::findNodeByName: breadth first, so the nearest wins); "resetmenu/buybutton" is the first
// "buybutton" under the first "resetmenu". Main thread only.
#include <string>
#include <vector>

#include "engine/math/Rect.h"

namespace engine {
class Node;
}

namespace engine::ui {

class Widget;

// The node at `path` under `root` (each part is looked for below the node the part before
// it found, never that node itself); null when a part of the path is missing or empty.
Node* findByPath(Node* root, const std::string& path);

// The node and every ancestor are visible.
bool isShown(const Node* node);

enum class PressResult {
    PRESSED,   // a finger went down and up on the widget and the widget took it
    MISSING,   // no widget at the path
    HIDDEN,    // the widget or an ancestor is invisible
    DISABLED,  // the widget (or an ancestor widget) is disabled, or its touch is off
    COVERED,   // the touch went to something else (another widget in front, off screen)
};
// "pressed", "missing", "hidden", "disabled", "covered".
const char* toString(PressResult result);

// Presses `widget` as a player would: scroll views around it are scrolled so its centre is in
// view, then a touch goes down and up on its centre through the director's touch dispatch.
PressResult press(Widget* widget);
// press() at a world point inside the widget instead of its centre.
PressResult pressAt(Widget* widget, const Vec2& worldPoint);
// press() on the widget at `path` under `root` (the running scene when root is null).
PressResult pressPath(Node* root, const std::string& path);

// A text drawn on screen: a text widget, a button's title or a label.
struct ShownText {
    Node* node = nullptr;
    std::string text;
    Rect box;  // where the text is drawn, in world coordinates
};
// Every non-empty text under `root` that is visible, in drawing order, whose box meets the
// screen and is not wholly clipped away by a scroll view or clipping panel around it.
std::vector<ShownText> shownTexts(Node* root);

}  // namespace engine::ui
