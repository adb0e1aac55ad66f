/*
 * Finds nodes by path, presses widgets with synthetic touches and lists the texts that show. A
 * press by path runs the lookup, takes the widget's centre and ends in pressAt, which checks the
 * widget first, then scrolls it into view, then sends the touch. The text listing is a separate
 * walk over the tree that keeps what passes the box tests. The touch id counter is the one piece
 * of state kept between calls.
 */
#include "engine/ui/WidgetPath.h"

#include <algorithm>
#include <deque>

#include "engine/director/Director.h"
#include "engine/events/Event.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/Touch.h"
#include "engine/scene/Label.h"
#include "engine/scene/NodeSearch.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widget.h"

namespace engine::ui {

namespace {

// Touch ids of presses, far from the ids the program and the tests count up from 1.
int nextPressTouchId = 1 << 24;

// Converts all four corners because under rotation any of them can be the extreme one. The result
// is the upright box around the shape, so a 100 by 100 square turned 45 degrees gives about 141 by
// 141.
Rect worldBox(const Node* node, const Rect& local) {
    const Vec2 corners[4] = {node->convertToWorldSpace(local.origin),
                             node->convertToWorldSpace(Vec2(local.getMaxX(), local.getMinY())),
                             node->convertToWorldSpace(Vec2(local.getMinX(), local.getMaxY())),
                             node->convertToWorldSpace(Vec2(local.getMaxX(), local.getMaxY()))};
    float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
    for (const Vec2& c : corners) {
        minX = std::min(minX, c.x);
        maxX = std::max(maxX, c.x);
        minY = std::min(minY, c.y);
        maxY = std::max(maxY, c.y);
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

Rect contentBox(const Node* node) { return worldBox(node, Rect(Vec2::ZERO, node->getContentSize())); }

// Whether any part of `box` shows on the screen and inside every clipping widget around `node`.
bool boxShows(const Node* node, const Rect& box) {
    if (box.size.width <= 0 && box.size.height <= 0) return false;
    // Without a view (no screen size) every place counts as on screen.
    Director* director = Director::getInstance();
    const Size screen = director->getVisibleSize();
    if (screen.width > 0 && screen.height > 0 && !box.intersectsRect(Rect(director->getVisibleOrigin(), screen)))
        return false;
    // Starts at the parent, so a clipping widget is not tested against itself. Partial overlap is
    // enough to pass.
    for (const Node* p = node->getParent(); p; p = p->getParent()) {
        const auto* widget = dynamic_cast<const Widget*>(p);
        if (widget && widget->isClippingChildren() && !box.intersectsRect(contentBox(widget))) return false;
    }
    return true;
}

// A hidden node ends the walk for its whole subtree. Sorting comes before the copy and the split
// below, which relies on negative local orders standing first: with children at -1, 0 and 2, the
// first is listed before the node's own text and the other two after it.
void collectTexts(Node* node, std::vector<ShownText>& out) {
    if (!node->isVisible()) return;
    node->sortAllChildren();
    const std::vector<Node*> children = node->getChildren();
    size_t i = 0;
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i) collectTexts(children[i], out);
    ShownText shown;
    // A Text holds its label outside its children, so the string is not listed a second time as a
    // Label.
    if (auto* text = dynamic_cast<Text*>(node)) {
        shown.text = text->getString();
        shown.box = contentBox(text);
    } else if (auto* button = dynamic_cast<Button*>(node)) {
        shown.text = button->getTitleText();
        const Size size = button->getContentSize();
        const Size title = button->getTitleRenderer()->getContentSize();
        // The title is taken as centred in the button: an 80 by 20 title on a 200 by 60 button
        // starts at (60, 20).
        shown.box = worldBox(button, Rect((size.width - title.width) / 2, (size.height - title.height) / 2, title.width,
                                          title.height));
    } else if (auto* label = dynamic_cast<Label*>(node)) {
        shown.text = label->getString();
        shown.box = contentBox(label);
    }
    if (!shown.text.empty() && boxShows(node, shown.box)) {
        shown.node = node;
        out.push_back(std::move(shown));
    }
    for (; i < children.size(); ++i) collectTexts(children[i], out);
}

// Scrolls every scroll view around `widget` so the point `world` comes into its view; returns
// the point where it is afterwards.
Vec2 scrollIntoView(Widget* widget, Vec2 world) {
    // Goes from the innermost view outwards, carrying the moved point along, so each outer view is
    // judged by where the inner ones left it.
    for (Node* p = widget->getParent(); p; p = p->getParent()) {
        auto* view = dynamic_cast<ScrollView*>(p);
        if (!view || view->hitTest(world)) continue;
        const Vec2 local = view->convertToNodeSpace(world);
        const Size size = view->getContentSize();
        // The shift that brings the point to the view's centre: in a 300 by 400 view, a point at
        // (150, -250) needs (0, 450).
        const Vec2 shift(size.width / 2 - local.x, size.height / 2 - local.y);
        const Vec2 before = view->getInnerContainerPosition();
        view->setInnerContainerPosition(before + shift);
        // Read back instead of reusing the shift, so the point stays right if the view moved less
        // than asked.
        const Vec2 moved = view->getInnerContainerPosition() - before;
        // Subtracting the converted origin leaves only the view's scale and rotation: at scale 2,
        // a move of (0, 50) shifts the point by (0, 100).
        world = world + (view->convertToWorldSpace(moved) - view->convertToWorldSpace(Vec2::ZERO));
    }
    return world;
}

}  // namespace

// There is no backtracking: once a part has matched, later parts are sought below that node only.
// An empty path, a doubled slash or a trailing slash gives null, as does a null root.
Node* findByPath(Node* root, const std::string& path) {
    Node* node = root;
    size_t start = 0;
    while (node) {
        const size_t slash = path.find('/', start);
        const std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (part.empty()) return nullptr;
        Node* found = nullptr;
        for (Node* child : node->getChildren())
            if ((found = findNodeByName(child, part))) break;
        node = found;
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return node;
}

// True for null, so callers check the pointer first.
bool isShown(const Node* node) {
    for (; node; node = node->getParent())
        if (!node->isVisible()) return false;
    return true;
}

const char* toString(PressResult result) {
    switch (result) {
        case PressResult::PRESSED:
            return "pressed";
        case PressResult::MISSING:
            return "missing";
        case PressResult::HIDDEN:
            return "hidden";
        case PressResult::DISABLED:
            return "disabled";
        case PressResult::COVERED:
            return "covered";
    }
    return "missing";
}

PressResult press(Widget* widget) {
    if (!widget) return PressResult::MISSING;
    const Size size = widget->getContentSize();
    return pressAt(widget, widget->convertToWorldSpace(Vec2(size.width / 2, size.height / 2)));
}

// The first failing check decides the result, so a hidden widget with touch off reports HIDDEN.
// Scrolling waits until all checks pass, so a refused press moves nothing.
PressResult pressAt(Widget* widget, const Vec2& worldPoint) {
    if (!widget) return PressResult::MISSING;
    if (!isShown(widget)) return PressResult::HIDDEN;
    if (!widget->isTouchEnabled()) return PressResult::DISABLED;
    for (Node* p = widget; p; p = p->getParent()) {
        auto* w = dynamic_cast<Widget*>(p);
        if (w && !w->isEnabled()) return PressResult::DISABLED;
    }
    const Vec2 at = scrollIntoView(widget, worldPoint);
    // Straight to the event dispatcher, as the director hands on a finger's touch, so the
    // press is over when this returns.
    EventDispatcher* dispatcher = Director::getInstance()->getEventDispatcher();
    auto* touch = new Touch(nextPressTouchId++, at);
    // A handler may remove the widget during BEGAN, and its highlight is still read afterwards.
    widget->retain();
    dispatcher->dispatchTouch(EventTouch::EventCode::BEGAN, touch);
    // Must be read between the two events, since ENDED clears the highlight. ENDED is sent even
    // when this is false, so whichever widget took the touch gets its release.
    const bool taken = widget->isHighlighted();
    dispatcher->dispatchTouch(EventTouch::EventCode::ENDED, touch);
    widget->release();
    touch->release();
    return taken ? PressResult::PRESSED : PressResult::COVERED;
}

PressResult pressPath(Node* root, const std::string& path) {
    if (!root) root = Director::getInstance()->getRunningScene();
    // A node that is not a widget casts to null and reports MISSING, just like a path that finds
    // nothing.
    return press(dynamic_cast<Widget*>(findByPath(root, path)));
}

std::vector<ShownText> shownTexts(Node* root) {
    std::vector<ShownText> out;
    if (root) collectTexts(root, out);
    return out;
}

}  // namespace engine::ui
