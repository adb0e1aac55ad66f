/*
 * Turns a horizontal list into pages by giving each page the view's size and settling on one of
 * them after a drag. A turn stores its target index at once, scrolls there through the base class,
 * and is reported when the scroll ends; a direct jump is reported immediately. The last reported
 * index is kept apart from the current one, so springing back to the same page raises no event.
 */
#include "engine/ui/PageView.h"

#include <algorithm>

namespace engine::ui {

PageView* PageView::create() { return createWidget<PageView>(); }

bool PageView::init() {
    if (!ListView::init()) return false;
    setDirection(Direction::HORIZONTAL);
    setGravity(Gravity::CENTER_VERTICAL);
    return true;
}

void PageView::onSizeChanged() {
    // Pages are resized before the base class runs, so that it already finds them at their new
    // size.
    for (Widget* page : getItems()) {
        page->setContentSize(getContentSize());
    }
    ListView::onSizeChanged();
}

void PageView::addPage(Widget* page) {
    if (!page) return;
    page->setContentSize(getContentSize());
    pushBackCustomItem(page);
}

void PageView::insertPage(Widget* page, int index) {
    if (!page) return;
    page->setContentSize(getContentSize());
    insertCustomItem(page, index);
}

void PageView::removePage(Widget* page) { removePageAtIndex(getIndex(page)); }

void PageView::removePageAtIndex(ssize_t index) {
    removeItem(index);
    // The index is clamped again because the list may have shrunk below it: with three pages and
    // index 2, removing one leaves index 1, which is reported as a turn.
    setCurrentPageIndex(clampIndex(current_));
}

void PageView::removeAllPages() {
    removeAllItems();
    current_ = 0;
    reported_ = 0;
}

ssize_t PageView::clampIndex(ssize_t index) const {
    const auto count = static_cast<ssize_t>(getItems().size());
    if (count == 0) return 0;
    return std::clamp<ssize_t>(index, 0, count - 1);
}

ssize_t PageView::getCurrentPageIndex() const { return getItems().empty() ? -1 : current_; }

void PageView::setCurrentPageIndex(ssize_t index) {
    if (getItems().empty()) return;
    current_ = clampIndex(index);
    jumpToItem(current_, Vec2::ZERO, Vec2::ZERO);
    reportTurn();
}

void PageView::scrollToPage(ssize_t index, float time) {
    if (getItems().empty()) return;
    current_ = clampIndex(index);
    scrollToItem(current_, Vec2::ZERO, Vec2::ZERO, time);
}

void PageView::handleReleaseLogic(Touch* touch) {
    // Read before the base call, which clears the dragging flag.
    const bool wasDragging = isDragging();
    ListView::handleReleaseLogic(touch);
    if (!wasDragging || getItems().empty()) return;
    // How far the current page's left edge has moved from the view's left edge.
    Widget* page = getItem(current_);
    const float pageLeft = getInnerContainerPosition().x + page->getPositionX() -
                           page->getAnchorPoint().x * page->getContentSize().width;
    const float width = getContentSize().width;
    ssize_t target = current_;
    // In a 300 wide view the limit is 60: a page left at -70 turns to the next one, at -50 it
    // stays. Beyond the first or last page, scrollToPage clamps the target back. Its scroll also
    // replaces a spring back the base class may have started.
    if (pageLeft < -width * kTurnShare) target = current_ + 1;
    if (pageLeft > width * kTurnShare) target = current_ - 1;
    scrollToPage(target);
}

void PageView::onAutoScrollEnded() { reportTurn(); }

void PageView::reportTurn() {
    if (current_ == reported_) return;
    // Stored before the callback runs, so a nested call from the listener does not report the same
    // turn twice.
    reported_ = current_;
    ccPageViewCallback callback = pageCallback_;
    if (callback) callback(this, EventType::TURNING);
}

}  // namespace engine::ui
