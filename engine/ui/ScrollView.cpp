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
    _inner = Layout::create();
    if (!_inner) return false;
    _inner->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
    // The two-argument form inserts directly; the others come back through the overrides.
    Layout::addChild(_inner, 0);
    setClippingEnabled(true);
    applyTouchEnabled(true);
    return true;
}

// ---------------------------------------------------------------- geometry

void ScrollView::setDirection(Direction direction) { _direction = direction; }

const Size& ScrollView::getInnerContainerSize() const { return _inner->getContentSize(); }

const Vec2& ScrollView::getInnerContainerPosition() const { return _inner->getPosition(); }

void ScrollView::setInnerContainerSize(const Size& size) {
    const Size view = getContentSize();
    const Size old = _inner->getContentSize();
    const Size fitted(std::max(size.width, view.width), std::max(size.height, view.height));
    // The top edge stays where it was: a list that grows grows downwards.
    const float top = _inner->getPositionY() + old.height;
    _inner->setContentSize(fitted);
    _inner->setPosition(clampInnerPosition(Vec2(_inner->getPositionX(), top - fitted.height)));
}

void ScrollView::onSizeChanged() {
    Layout::onSizeChanged();
    if (_inner) setInnerContainerSize(_inner->getContentSize());
}

Vec2 ScrollView::getMinInnerPosition() const {
    const Size view = getContentSize();
    const Size inner = _inner->getContentSize();
    return Vec2(std::min(0.0f, view.width - inner.width), std::min(0.0f, view.height - inner.height));
}

Vec2 ScrollView::clampInnerPosition(const Vec2& position) const {
    const Vec2 low = getMinInnerPosition();
    return Vec2(std::clamp(position.x, low.x, 0.0f), std::clamp(position.y, low.y, 0.0f));
}

void ScrollView::placeInner(const Vec2& position) {
    if (position == _inner->getPosition()) return;
    const Vec2 low = getMinInnerPosition();
    const Vec2 before = _inner->getPosition();
    _inner->setPosition(position);
    onInnerMoved();
    fireEvent(EventType::SCROLLING);
    if (position.y <= low.y && before.y > low.y) fireEvent(EventType::SCROLL_TO_TOP);
    if (position.y >= 0.0f && before.y < 0.0f) fireEvent(EventType::SCROLL_TO_BOTTOM);
    if (position.x >= 0.0f && before.x < 0.0f) fireEvent(EventType::SCROLL_TO_LEFT);
    if (position.x <= low.x && before.x > low.x) fireEvent(EventType::SCROLL_TO_RIGHT);
}

void ScrollView::setInnerContainerPosition(const Vec2& position) { placeInner(clampInnerPosition(position)); }

void ScrollView::fireEvent(EventType type) {
    ccScrollViewCallback callback = _eventCallback;
    if (callback) callback(this, type);
}

// ---------------------------------------------------------------- jumps and scrolls

void ScrollView::jumpToTop() {
    stopAutoScroll();
    setInnerContainerPosition(Vec2(_inner->getPositionX(), getMinInnerPosition().y));
}

void ScrollView::jumpToBottom() {
    stopAutoScroll();
    setInnerContainerPosition(Vec2(_inner->getPositionX(), 0.0f));
}

void ScrollView::jumpToLeft() {
    stopAutoScroll();
    setInnerContainerPosition(Vec2(0.0f, _inner->getPositionY()));
}

void ScrollView::jumpToRight() {
    stopAutoScroll();
    setInnerContainerPosition(Vec2(getMinInnerPosition().x, _inner->getPositionY()));
}

void ScrollView::jumpToPercentVertical(float percent) {
    stopAutoScroll();
    const float p = std::clamp(percent, 0.0f, 100.0f) / 100.0f;
    setInnerContainerPosition(Vec2(_inner->getPositionX(), getMinInnerPosition().y * (1.0f - p)));
}

void ScrollView::jumpToPercentHorizontal(float percent) {
    stopAutoScroll();
    const float p = std::clamp(percent, 0.0f, 100.0f) / 100.0f;
    setInnerContainerPosition(Vec2(getMinInnerPosition().x * p, _inner->getPositionY()));
}

void ScrollView::jumpToPercentBothDirection(const Vec2& percent) {
    jumpToPercentHorizontal(percent.x);
    jumpToPercentVertical(percent.y);
}

void ScrollView::scrollToTop(float time, bool attenuated) {
    scrollToPosition(Vec2(_inner->getPositionX(), getMinInnerPosition().y), time, attenuated);
}

void ScrollView::scrollToBottom(float time, bool attenuated) {
    scrollToPosition(Vec2(_inner->getPositionX(), 0.0f), time, attenuated);
}

void ScrollView::scrollToLeft(float time, bool attenuated) {
    scrollToPosition(Vec2(0.0f, _inner->getPositionY()), time, attenuated);
}

void ScrollView::scrollToRight(float time, bool attenuated) {
    scrollToPosition(Vec2(getMinInnerPosition().x, _inner->getPositionY()), time, attenuated);
}

void ScrollView::scrollToPercentVertical(float percent, float time, bool attenuated) {
    const float p = std::clamp(percent, 0.0f, 100.0f) / 100.0f;
    scrollToPosition(Vec2(_inner->getPositionX(), getMinInnerPosition().y * (1.0f - p)), time, attenuated);
}

void ScrollView::scrollToPercentHorizontal(float percent, float time, bool attenuated) {
    const float p = std::clamp(percent, 0.0f, 100.0f) / 100.0f;
    scrollToPosition(Vec2(getMinInnerPosition().x * p, _inner->getPositionY()), time, attenuated);
}

void ScrollView::scrollToPosition(const Vec2& position, float time, bool attenuated) {
    stopAutoScroll();
    const Vec2 target = clampInnerPosition(position);
    if (time <= 0.0f) {
        placeInner(target);
        fireEvent(EventType::AUTOSCROLL_ENDED);
        onAutoScrollEnded();
        return;
    }
    _autoScrolling = true;
    _autoStart = _inner->getPosition();
    _autoTarget = target;
    _autoTime = time;
    _autoElapsed = 0.0f;
    _autoAttenuated = attenuated;
    schedule([this](float dt) { updateAutoScroll(dt); }, kAutoScrollKey);
}

void ScrollView::stopAutoScroll() {
    if (!_autoScrolling) return;
    _autoScrolling = false;
    unschedule(kAutoScrollKey);
}

void ScrollView::updateAutoScroll(float dt) {
    _autoElapsed += dt;
    float t = std::min(_autoElapsed / _autoTime, 1.0f);
    if (_autoAttenuated) t = 1.0f - std::pow(1.0f - t, 3.0f);
    const bool finished = _autoElapsed >= _autoTime;
    placeInner(finished ? _autoTarget : _autoStart.lerp(_autoTarget, t));
    if (finished) {
        stopAutoScroll();
        fireEvent(EventType::AUTOSCROLL_ENDED);
        onAutoScrollEnded();
    }
}

// ---------------------------------------------------------------- dragging

Vec2 ScrollView::dragDelta(Touch* touch, bool fromStart) const {
    const Vec2 from = convertToNodeSpace(fromStart ? touch->getStartLocation() : touch->getPreviousLocation());
    Vec2 delta = convertToNodeSpace(touch->getLocation()) - from;
    switch (_direction) {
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
    _dragging = true;
    _rawPosition = _inner->getPosition();
}

void ScrollView::handleMoveLogic(Touch* touch) {
    if (!_dragging) return;
    _rawPosition += dragDelta(touch, false);
    Vec2 shown = clampInnerPosition(_rawPosition);
    if (_bounce) {
        // Past an end the container follows at half speed.
        shown = shown + (_rawPosition - shown) * 0.5f;
    } else {
        _rawPosition = shown;
    }
    placeInner(shown);
}

void ScrollView::handleReleaseLogic(Touch*) {
    if (!_dragging) return;
    _dragging = false;
    _claimed = false;
    const Vec2 inside = clampInnerPosition(_inner->getPosition());
    if (inside != _inner->getPosition()) {
        scrollToPosition(inside, kBounceBackTime, true);
    }
}

bool ScrollView::onTouchBegan(Touch* touch, Event* event) {
    const bool taken = Layout::onTouchBegan(touch, event);
    if (taken) {
        handlePressLogic(touch);
        _claimed = true;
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
    if (sender == this) return;
    switch (event) {
        case TouchEventType::BEGAN:
            handlePressLogic(touch);
            _claimed = false;
            break;
        case TouchEventType::MOVED:
            if (!_dragging) break;
            if (!_claimed) {
                const Vec2 moved = dragDelta(touch, true);
                if (moved.length() <= kDragThreshold) break;
                // The drag is the list's now: the item's press ends as CANCELED, and the
                // container catches up with the whole way the finger has come.
                _claimed = true;
                sender->cancelPress();
                _rawPosition += moved - dragDelta(touch, false);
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

void ScrollView::addChild(Node* child) { _inner->addChild(child); }

void ScrollView::addChild(Node* child, int localZOrder) { _inner->addChild(child, localZOrder); }

void ScrollView::addChild(Node* child, int localZOrder, int tag) { _inner->addChild(child, localZOrder, tag); }

void ScrollView::addChild(Node* child, int localZOrder, const std::string& name) {
    _inner->addChild(child, localZOrder, name);
}

void ScrollView::removeChild(Node* child, bool cleanup) {
    if (child && child->getParent() == _inner) {
        _inner->removeChild(child, cleanup);
    } else {
        Layout::removeChild(child, cleanup);
    }
}

void ScrollView::removeAllChildrenWithCleanup(bool cleanup) { _inner->removeAllChildrenWithCleanup(cleanup); }

const std::vector<Node*>& ScrollView::getChildren() const { return _inner->getChildren(); }

size_t ScrollView::getChildrenCount() const { return _inner->getChildrenCount(); }

Node* ScrollView::getChildByName(const std::string& name) const {
    if (Node* n = _inner->getChildByName(name)) return n;
    return Layout::getChildByName(name);
}

Node* ScrollView::getChildByTag(int tag) const {
    if (Node* n = _inner->getChildByTag(tag)) return n;
    return Layout::getChildByTag(tag);
}

}  // namespace engine::ui
