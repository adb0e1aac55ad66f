/*
 * Stacks items in a row or column inside the scroll view's inner container and sizes that
 * container to hold them. items_ keeps the order, while the container holds the same widgets as
 * children. doLayout() places everything and records each item's scaled size in laidOutSizes_.
 * Changes made through the list lay out at once; changes made directly on an item are found by
 * itemsChanged(), which is checked before drawing and before jumping or scrolling to an item.
 */
#include "engine/ui/ListView.h"

#include <cmath>

namespace engine::ui {

namespace {
// The room an item takes in the list. The absolute value lets a mirrored item keep a positive
// size: 100 wide at scale -0.5 takes 50.
Size scaledSize(const Node* node) {
    const Size s = node->getContentSize();
    return Size(s.width * std::fabs(node->getScaleX()), s.height * std::fabs(node->getScaleY()));
}
}  // namespace

ListView* ListView::create() { return createWidget<ListView>(); }

bool ListView::init() {
    if (!ScrollView::init()) return false;
    setDirection(Direction::VERTICAL);
    return true;
}

void ListView::setDirection(Direction direction) {
    ScrollView::setDirection(direction);
    if (direction == Direction::HORIZONTAL) {
        // Gravity works across the scroll direction, so a value meant for the other axis is
        // replaced: by CENTER_VERTICAL here, by LEFT for the other directions.
        if (gravity_ != Gravity::TOP && gravity_ != Gravity::BOTTOM) gravity_ = Gravity::CENTER_VERTICAL;
    } else if (gravity_ != Gravity::RIGHT && gravity_ != Gravity::CENTER_HORIZONTAL) {
        gravity_ = Gravity::LEFT;
    }
    if (getInnerContainer()) doLayout();
}

void ListView::onSizeChanged() {
    ScrollView::onSizeChanged();
    if (getInnerContainer()) doLayout();
}

void ListView::setItemsMargin(float margin) {
    margin_ = margin;
    doLayout();
}

void ListView::setGravity(Gravity gravity) {
    gravity_ = gravity;
    doLayout();
}

void ListView::pushBackCustomItem(Widget* item) { insertCustomItem(item, static_cast<ssize_t>(items_.size())); }

void ListView::insertCustomItem(Widget* item, ssize_t index) {
    if (!item) return;
    // Out-of-range positions are clamped: negative ones go to the front, those past the end are
    // appended.
    if (index < 0) index = 0;
    if (static_cast<size_t>(index) > items_.size()) index = static_cast<ssize_t>(items_.size());
    items_.insert(static_cast<size_t>(index), item);
    // Must precede doLayout(), which drops items whose parent is not the inner container.
    if (item->getParent() != getInnerContainer()) getInnerContainer()->addChild(item);
    doLayout();
}

void ListView::removeItem(ssize_t index) {
    Widget* item = getItem(index);
    if (!item) return;
    // Keeps the item alive while both the list and the container let go of it.
    item->retain();
    items_.erase(static_cast<size_t>(index));
    if (item->getParent() == getInnerContainer()) getInnerContainer()->removeChild(item, true);
    item->release();
    doLayout();
}

// On an empty list the index is -1, which getItem() answers with null, so nothing is removed.
void ListView::removeLastItem() { removeItem(static_cast<ssize_t>(items_.size()) - 1); }

void ListView::removeAllItems() {
    items_.clear();
    getInnerContainer()->removeAllChildrenWithCleanup(true);
    doLayout();
}

void ListView::removeAllChildrenWithCleanup(bool cleanup) {
    items_.clear();
    ScrollView::removeAllChildrenWithCleanup(cleanup);
    doLayout();
}

Widget* ListView::getItem(ssize_t index) const {
    if (index < 0 || static_cast<size_t>(index) >= items_.size()) return nullptr;
    return items_.at(static_cast<size_t>(index));
}

// Compares the items with the last layout by count, parent and scaled size. An item that was
// merely moved is not noticed.
bool ListView::itemsChanged() const {
    if (laidOutSizes_.size() != items_.size()) return true;
    for (size_t i = 0; i < items_.size(); ++i) {
        if (items_.at(i)->getParent() != getInnerContainer()) return true;
        if (scaledSize(items_.at(i)) != laidOutSizes_[i]) return true;
    }
    return false;
}

void ListView::doLayout() {
    layoutDirty_ = false;
    // Items taken out of the container by other means (removeFromParent) leave the list.
    for (size_t i = items_.size(); i-- > 0;) {
        if (items_.at(i)->getParent() != getInnerContainer()) items_.erase(i);
    }
    laidOutSizes_.clear();
    const bool vertical = getDirection() != Direction::HORIZONTAL;
    float total = 0.0f;
    for (Widget* item : items_) {
        const Size s = scaledSize(item);
        laidOutSizes_.push_back(s);
        total += vertical ? s.height : s.width;
    }
    // Margins go only between items: three items 40 high with a margin of 10 need 140.
    if (items_.size() > 1) total += margin_ * static_cast<float>(items_.size() - 1);

    const Size view = getContentSize();
    setInnerContainerSize(vertical ? Size(view.width, total) : Size(total, view.height));
    const Size inner = getInnerContainerSize();

    // A column fills from the top down, as y points up: in a container 140 high, three items 40
    // high with a margin of 10 get bottoms 100, 50 and 0. A row starts at the left edge.
    float cursor = vertical ? inner.height : 0.0f;
    for (size_t i = 0; i < items_.size(); ++i) {
        Widget* item = items_.at(i);
        const Size s = laidOutSizes_[i];
        float left = 0.0f;
        float bottom = 0.0f;
        if (vertical) {
            bottom = cursor - s.height;
            cursor = bottom - margin_;
            if (gravity_ == Gravity::RIGHT)
                left = inner.width - s.width;
            else if (gravity_ == Gravity::CENTER_HORIZONTAL)
                left = (inner.width - s.width) / 2;
        } else {
            left = cursor;
            cursor = left + s.width + margin_;
            if (gravity_ == Gravity::TOP)
                bottom = inner.height - s.height;
            else if (gravity_ == Gravity::CENTER_VERTICAL)
                bottom = (inner.height - s.height) / 2;
        }
        // A position refers to the anchor point, so the computed bottom-left corner is shifted by
        // the anchor's share of the scaled size.
        const Vec2 anchor = item->isIgnoreAnchorPointForPosition() ? Vec2::ZERO : item->getAnchorPoint();
        item->setPosition(left + anchor.x * s.width, bottom + anchor.y * s.height);
    }
}

// Finds the container position that brings a point of the item onto a point of the view. With a
// view 300 high, ratio 0.5, and an item at y 400, 40 high, anchor 0.5, the target is 150 - 420 =
// -270 before clamping. A bad index yields the current position.
Vec2 ListView::itemTargetPosition(ssize_t index, const Vec2& ratio, const Vec2& anchor) const {
    Widget* item = getItem(index);
    const Vec2 current = getInnerContainerPosition();
    if (!item) return current;
    const Size s = scaledSize(item);
    const Vec2 a = item->isIgnoreAnchorPointForPosition() ? Vec2::ZERO : item->getAnchorPoint();
    const Vec2 origin = item->getPosition() - Vec2(a.x * s.width, a.y * s.height);
    const Vec2 point = origin + Vec2(anchor.x * s.width, anchor.y * s.height);
    const Size view = getContentSize();
    Vec2 target = Vec2(ratio.x * view.width, ratio.y * view.height) - point;
    // The axis the list does not scroll along keeps its present value.
    if (getDirection() == Direction::VERTICAL) target.x = current.x;
    if (getDirection() == Direction::HORIZONTAL) target.y = current.y;
    return clampInnerPosition(target);
}

void ListView::jumpToItem(ssize_t index, const Vec2& positionRatioInView, const Vec2& itemAnchor) {
    // The target is computed from item positions, so a stale layout has to be renewed first.
    if (layoutDirty_ || itemsChanged()) doLayout();
    stopAutoScroll();
    setInnerContainerPosition(itemTargetPosition(index, positionRatioInView, itemAnchor));
}

void ListView::scrollToItem(ssize_t index, const Vec2& positionRatioInView, const Vec2& itemAnchor, float time) {
    if (layoutDirty_ || itemsChanged()) doLayout();
    scrollToPosition(itemTargetPosition(index, positionRatioInView, itemAnchor), time, true);
}

void ListView::visit(Renderer& renderer, const VisitState& parent) {
    if (layoutDirty_ || itemsChanged()) doLayout();
    ScrollView::visit(renderer, parent);
}

}  // namespace engine::ui
