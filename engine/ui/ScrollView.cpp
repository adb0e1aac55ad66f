/*
 * Moves an inner container behind a clipping view. Jumps, timed scrolls and drags end in
 * placeInner, which sets the position and raises the scroll events; resizing sets the position
 * directly and raises none. Touches on the view and touches intercepted from its items share the
 * same press, move and release handlers, which subclasses can override. A press or a jump stops a
 * running timed scroll first, so that two sources never move the container at once. Y grows
 * upwards: 0 shows the bottom of the content and the most negative y shows its top.
 */
#include "engine/ui/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "engine/events/Touch.h"

namespace engine::ui {

namespace {
const char* const kAutoScrollKey = "ScrollView.autoScroll";
}

ScrollView* ScrollView::create() { return createWidget<ScrollView>(); }

bool ScrollView::init() {
    if (!Layout::init()) return false;
    inner_ = Layout::create();
    if (!inner_) return false;
    inner_->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
    // The two-argument form inserts directly; the others come back through the overrides.
    Layout::addChild(inner_, 0);
    setClippingEnabled(true);
    applyTouchEnabled(true);
    return true;
}

// ---------------------------------------------------------------- geometry

void ScrollView::setDirection(Direction direction) { direction_ = direction; }

const Size& ScrollView::getInnerContainerSize() const { return inner_->getContentSize(); }

const Vec2& ScrollView::getInnerContainerPosition() const { return inner_->getPosition(); }

// The size is raised to at least the view's, then the container is placed so its top edge holds.
// In a view 100 high, a container 300 high at y -200 has its top at 100; grown to 400 it moves to
// y -300 and still shows its top.
void ScrollView::setInnerContainerSize(const Size& size) {
    const Size view = getContentSize();
    const Size old = inner_->getContentSize();
    const Size fitted(std::max(size.width, view.width), std::max(size.height, view.height));
    // The top edge stays where it was: a list that grows grows downwards.
    const float top = inner_->getPositionY() + old.height;
    inner_->setContentSize(fitted);
    inner_->setPosition(clampInnerPosition(Vec2(inner_->getPositionX(), top - fitted.height)));
}

void ScrollView::onSizeChanged() {
    Layout::onSizeChanged();
    // The inner container does not exist until init has created it. Passing its present size again
    // refits it to the new view and clamps its position.
    if (inner_) setInnerContainerSize(inner_->getContentSize());
}

// A view of 100 over a container of 300 gives -200. The cap at 0 keeps the lower bound from
// exceeding the upper one, which std::clamp requires.
Vec2 ScrollView::getMinInnerPosition() const {
    const Size view = getContentSize();
    const Size inner = inner_->getContentSize();
    return Vec2(std::min(0.0f, view.width - inner.width), std::min(0.0f, view.height - inner.height));
}

Vec2 ScrollView::clampInnerPosition(const Vec2& position) const {
    const Vec2 low = getMinInnerPosition();
    return Vec2(std::clamp(position.x, low.x, 0.0f), std::clamp(position.y, low.y, 0.0f));
}

// An unchanged position raises no event. The end events fire on arrival, not while staying there:
// with a low end of -200, moving from -180 to -200 fires SCROLL_TO_TOP, and pulling on to -210
// does not fire it again.
void ScrollView::placeInner(const Vec2& position) {
    if (position == inner_->getPosition()) return;
    const Vec2 low = getMinInnerPosition();
    const Vec2 before = inner_->getPosition();
    inner_->setPosition(position);
    onInnerMoved();
    fireEvent(EventType::SCROLLING);
    if (position.y <= low.y && before.y > low.y) fireEvent(EventType::SCROLL_TO_TOP);
    if (position.y >= 0.0f && before.y < 0.0f) fireEvent(EventType::SCROLL_TO_BOTTOM);
    if (position.x >= 0.0f && before.x < 0.0f) fireEvent(EventType::SCROLL_TO_LEFT);
    if (position.x <= low.x && before.x > low.x) fireEvent(EventType::SCROLL_TO_RIGHT);
}

void ScrollView::setInnerContainerPosition(const Vec2& position) { placeInner(clampInnerPosition(position)); }

void ScrollView::fireEvent(EventType type) {
    // Calls a copy, so a listener may replace the callback while it is running.
    ccScrollViewCallback callback = eventCallback_;
    if (callback) callback(this, type);
}

// ---------------------------------------------------------------- jumps and scrolls

void ScrollView::jumpToTop() {
    // A scroll left running would overwrite the jump at its next tick.
    stopAutoScroll();
    setInnerContainerPosition(Vec2(inner_->getPositionX(), getMinInnerPosition().y));
}

void ScrollView::jumpToBottom() {
    stopAutoScroll();
    setInnerContainerPosition(Vec2(inner_->getPositionX(), 0.0f));
}

void ScrollView::jumpToLeft() {
    stopAutoScroll();
    setInnerContainerPosition(Vec2(0.0f, inner_->getPositionY()));
}

void ScrollView::jumpToRight() {
    stopAutoScroll();
    setInnerContainerPosition(Vec2(getMinInnerPosition().x, inner_->getPositionY()));
}

void ScrollView::jumpToPercentVertical(float percent) {
    stopAutoScroll();
    const float p = std::clamp(percent, 0.0f, 100.0f) / 100.0f;
    // Percent counts from the top, where y is lowest, hence the inversion: with a low end of -200,
    // 25 percent gives -150. The horizontal version needs none, as 0 is already the left end, and
    // gives -50.
    setInnerContainerPosition(Vec2(inner_->getPositionX(), getMinInnerPosition().y * (1.0f - p)));
}

void ScrollView::jumpToPercentHorizontal(float percent) {
    stopAutoScroll();
    const float p = std::clamp(percent, 0.0f, 100.0f) / 100.0f;
    setInnerContainerPosition(Vec2(getMinInnerPosition().x * p, inner_->getPositionY()));
}

void ScrollView::jumpToPercentBothDirection(const Vec2& percent) {
    // Each call keeps the other axis as it is, so the pair may raise two rounds of events.
    jumpToPercentHorizontal(percent.x);
    jumpToPercentVertical(percent.y);
}

void ScrollView::scrollToTop(float time, bool attenuated) {
    scrollToPosition(Vec2(inner_->getPositionX(), getMinInnerPosition().y), time, attenuated);
}

void ScrollView::scrollToBottom(float time, bool attenuated) {
    scrollToPosition(Vec2(inner_->getPositionX(), 0.0f), time, attenuated);
}

void ScrollView::scrollToLeft(float time, bool attenuated) {
    scrollToPosition(Vec2(0.0f, inner_->getPositionY()), time, attenuated);
}

void ScrollView::scrollToRight(float time, bool attenuated) {
    scrollToPosition(Vec2(getMinInnerPosition().x, inner_->getPositionY()), time, attenuated);
}

void ScrollView::scrollToPercentVertical(float percent, float time, bool attenuated) {
    const float p = std::clamp(percent, 0.0f, 100.0f) / 100.0f;
    scrollToPosition(Vec2(inner_->getPositionX(), getMinInnerPosition().y * (1.0f - p)), time, attenuated);
}

void ScrollView::scrollToPercentHorizontal(float percent, float time, bool attenuated) {
    const float p = std::clamp(percent, 0.0f, 100.0f) / 100.0f;
    scrollToPosition(Vec2(getMinInnerPosition().x * p, inner_->getPositionY()), time, attenuated);
}

// Replaces any running scroll, which ends without AUTOSCROLL_ENDED. A time of 0 or less places the
// container at once but still reports the end; this also keeps updateAutoScroll from dividing by
// zero.
void ScrollView::scrollToPosition(const Vec2& position, float time, bool attenuated) {
    stopAutoScroll();
    const Vec2 target = clampInnerPosition(position);
    if (time <= 0.0f) {
        placeInner(target);
        fireEvent(EventType::AUTOSCROLL_ENDED);
        onAutoScrollEnded();
        return;
    }
    autoScrolling_ = true;
    autoStart_ = inner_->getPosition();
    autoTarget_ = target;
    autoTime_ = time;
    autoElapsed_ = 0.0f;
    autoAttenuated_ = attenuated;
    schedule([this](float dt) { updateAutoScroll(dt); }, kAutoScrollKey);
}

void ScrollView::stopAutoScroll() {
    if (!autoScrolling_) return;
    autoScrolling_ = false;
    unschedule(kAutoScrollKey);
}

void ScrollView::updateAutoScroll(float dt) {
    autoElapsed_ += dt;
    float t = std::min(autoElapsed_ / autoTime_, 1.0f);
    // Cubic ease-out: halfway through the time, t becomes 1 - 0.5^3 = 0.875 of the way.
    if (autoAttenuated_) t = 1.0f - std::pow(1.0f - t, 3.0f);
    const bool finished = autoElapsed_ >= autoTime_;
    // The last step uses the stored target itself, so rounding cannot leave the container just
    // short of the end.
    placeInner(finished ? autoTarget_ : autoStart_.lerp(autoTarget_, t));
    if (finished) {
        // Stopped before the event, so a listener can start another scroll from it without that
        // one being cancelled here.
        stopAutoScroll();
        fireEvent(EventType::AUTOSCROLL_ENDED);
        onAutoScrollEnded();
    }
}

// ---------------------------------------------------------------- dragging

Vec2 ScrollView::dragDelta(Touch* touch, bool fromStart) const {
    const Vec2 from = convertToNodeSpace(fromStart ? touch->getStartLocation() : touch->getPreviousLocation());
    Vec2 delta = convertToNodeSpace(touch->getLocation()) - from;
    switch (direction_) {
        case Direction::NONE:
            return Vec2::ZERO;
        case Direction::VERTICAL:
            return Vec2(0.0f, delta.y);
        case Direction::HORIZONTAL:
            return Vec2(delta.x, 0.0f);
        case Direction::BOTH:
            return delta;
    }
    return delta;
}

void ScrollView::handlePressLogic(Touch*) {
    stopAutoScroll();
    dragging_ = true;
    // The drag starts from the position shown now, including one caught in the middle of a scroll.
    rawPosition_ = inner_->getPosition();
}

// rawPosition_ follows the finger in full while the shown position is limited. With bounce, a raw
// x of 60 past the left end shows as 30, and the finger must come back those 60 before normal
// scrolling resumes. Without bounce the raw position is pinned to the end, so reversing the drag
// moves the container at once.
void ScrollView::handleMoveLogic(Touch* touch) {
    if (!dragging_) return;
    rawPosition_ += dragDelta(touch, false);
    Vec2 shown = clampInnerPosition(rawPosition_);
    if (bounce_) {
        // Past an end the container follows at half speed.
        shown = shown + (rawPosition_ - shown) * 0.5f;
    } else {
        rawPosition_ = shown;
    }
    placeInner(shown);
}

void ScrollView::handleReleaseLogic(Touch*) {
    if (!dragging_) return;
    dragging_ = false;
    claimed_ = false;
    // Only a container left past an end needs the spring back; inside the ends it stays where it
    // was released.
    const Vec2 inside = clampInnerPosition(inner_->getPosition());
    if (inside != inner_->getPosition()) {
        scrollToPosition(inside, kBounceBackTime, true);
    }
}

bool ScrollView::onTouchBegan(Touch* touch, Event* event) {
    const bool taken = Layout::onTouchBegan(touch, event);
    if (taken) {
        handlePressLogic(touch);
        // A touch on the view itself has no item press to compete with, so it moves the container
        // without a threshold.
        claimed_ = true;
    }
    return taken;
}

void ScrollView::onTouchMoved(Touch* touch, Event* event) {
    Layout::onTouchMoved(touch, event);
    handleMoveLogic(touch);
}

void ScrollView::onTouchEnded(Touch* touch, Event* event) {
    Layout::onTouchEnded(touch, event);
    handleReleaseLogic(touch);
}

void ScrollView::onTouchCancelled(Touch* touch, Event* event) {
    Layout::onTouchCancelled(touch, event);
    handleReleaseLogic(touch);
}

void ScrollView::interceptTouchEvent(TouchEventType event, Widget* sender, Touch* touch) {
    // The view's own touches are handled by its onTouch methods; taking them here too would count
    // them twice.
    if (sender == this) return;
    switch (event) {
        case TouchEventType::BEGAN:
            handlePressLogic(touch);
            claimed_ = false;
            break;
        case TouchEventType::MOVED:
            if (!dragging_) break;
            if (!claimed_) {
                const Vec2 moved = dragDelta(touch, true);
                if (moved.length() <= kDragThreshold) break;
                // The drag is the list's now: the item's press ends as CANCELED, and the
                // container catches up with the whole way the finger has come.
                claimed_ = true;
                sender->cancelPress();
                // handleMoveLogic adds the latest step itself, so it is left out here. After 12
                // units in total with a last step of 5, this adds 7 and the call below adds the
                // other 5.
                rawPosition_ += moved - dragDelta(touch, false);
            }
            handleMoveLogic(touch);
            break;
        case TouchEventType::ENDED:
        case TouchEventType::CANCELED:
            handleReleaseLogic(touch);
            break;
    }
}

// ---------------------------------------------------------------- children

void ScrollView::addChild(Node* child) { inner_->addChild(child); }

void ScrollView::addChild(Node* child, int localZOrder) { inner_->addChild(child, localZOrder); }

void ScrollView::addChild(Node* child, int localZOrder, int tag) { inner_->addChild(child, localZOrder, tag); }

void ScrollView::addChild(Node* child, int localZOrder, const std::string& name) {
    inner_->addChild(child, localZOrder, name);
}

void ScrollView::removeChild(Node* child, bool cleanup) {
    // The inner container is a child of the view, not of itself, so removing it or any other
    // direct child goes to the base class.
    if (child && child->getParent() == inner_) {
        inner_->removeChild(child, cleanup);
    } else {
        Layout::removeChild(child, cleanup);
    }
}

// Empties the inner container but keeps the container itself, which the rest of the class
// dereferences without a check.
void ScrollView::removeAllChildrenWithCleanup(bool cleanup) { inner_->removeAllChildrenWithCleanup(cleanup); }

const std::vector<Node*>& ScrollView::getChildren() const { return inner_->getChildren(); }

size_t ScrollView::getChildrenCount() const { return inner_->getChildrenCount(); }

Node* ScrollView::getChildByName(const std::string& name) const {
    if (Node* n = inner_->getChildByName(name)) return n;
    return Layout::getChildByName(name);
}

Node* ScrollView::getChildByTag(int tag) const {
    if (Node* n = inner_->getChildByTag(tag)) return n;
    return Layout::getChildByTag(tag);
}

}  // namespace engine::ui
