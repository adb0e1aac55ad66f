#include "engine/ui/Widget.h"

#include "engine/actions/ActionComposite.h"
#include "engine/actions/ActionInterval.h"
#include "engine/director/Director.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "engine/events/Touch.h"

namespace engine::ui {

namespace {
std::function<void()>& buttonFunc() {
    static std::function<void()> func;
    return func;
}

// Keeps a widget alive while one of its callbacks runs: a handler may close the popup that
// holds it.
struct KeepAlive {
    explicit KeepAlive(Ref* ref) : ref_(ref) { ref_->retain(); }
    ~KeepAlive() { ref_->release(); }
    KeepAlive(const KeepAlive&) = delete;
    KeepAlive& operator=(const KeepAlive&) = delete;
    Ref* ref_;
};
}  // namespace

void setButtonFunc(std::function<void()> func) { buttonFunc() = std::move(func); }

const Color3B Widget::kGrayColor(166, 166, 166);

Widget* Widget::create() { return createWidget<Widget>(); }

bool Widget::init() {
    if (!Node::init()) {
        return false;
    }
    // What a widget shows (its picture, its title) and its children follow its tint and
    // opacity: a greyed button greys its title, a fading popup fades as a whole.
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    return true;
}

Widget::~Widget() { unregisterListener(); }

void Widget::onExit() {
    // A widget leaving the scene in the middle of a press is no longer pressed.
    highlighted_ = false;
    Node::onExit();
}

// ---------------------------------------------------------------- touch switch

void Widget::registerListener() {
    if (listener_) return;
    listener_ = EventListenerTouchOneByOne::create();
    listener_->retain();
    listener_->setSwallowTouches(swallowTouches_);
    listener_->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
    listener_->onTouchMoved = [this](Touch* t, Event* e) { onTouchMoved(t, e); };
    listener_->onTouchEnded = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
    listener_->onTouchCancelled = [this](Touch* t, Event* e) { onTouchCancelled(t, e); };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener_, this);
}

void Widget::unregisterListener() {
    if (!listener_) return;
    if (Director* director = Director::getInstanceIfExists()) {
        director->getEventDispatcher()->removeEventListener(listener_);
    }
    // The dispatcher may hold the listener until its current delivery ends, but never calls
    // an unregistered listener again, so its callbacks (which may be running right now, when
    // a handler switches its own widget off) are left alone.
    ENGINE_SAFE_RELEASE_NULL(listener_);
}

void Widget::applyTouchEnabled(bool enabled) {
    if (enabled == touchEnabled_) return;
    touchEnabled_ = enabled;
    if (enabled) {
        registerListener();
    } else {
        unregisterListener();
        highlighted_ = false;
    }
}

void Widget::setTouchEnabled(bool enabled) {
    applyTouchEnabled(enabled);
    if (gray_) {
        setColor(enabled ? Color3B::WHITE : kGrayColor);
    }
}

void Widget::setSwallowTouches(bool swallow) {
    swallowTouches_ = swallow;
    if (listener_) listener_->setSwallowTouches(swallow);
}

void Widget::setEnabled(bool enabled) {
    enabled_ = enabled;
    setBright(enabled);
}

void Widget::setBright(bool bright) { bright_ = bright; }

void Widget::setHighlighted(bool highlighted) { highlighted_ = highlighted; }

void Widget::cancelPress() {
    pressCancelled_ = true;
    setHighlighted(false);
}

// ---------------------------------------------------------------- hit testing

bool Widget::hitTest(const Vec2& worldPoint) const {
    Vec2 p = convertToNodeSpace(worldPoint);
    return Rect(Vec2::ZERO, getContentSize()).containsPoint(p);
}

bool Widget::isClippingParentContainsPoint(const Vec2& worldPoint) const {
    for (Node* p = getParent(); p; p = p->getParent()) {
        auto* w = dynamic_cast<Widget*>(p);
        if (w && w->isClippingChildren() && !w->hitTest(worldPoint)) {
            return false;
        }
    }
    return true;
}

bool Widget::isAncestorsEnabledAndVisible() const {
    for (Node* p = getParent(); p; p = p->getParent()) {
        if (!p->isVisible()) return false;
        auto* w = dynamic_cast<Widget*>(p);
        if (w && !w->isEnabled()) return false;
    }
    return true;
}

Widget* Widget::getWidgetParent() const {
    for (Node* p = getParent(); p; p = p->getParent()) {
        if (auto* w = dynamic_cast<Widget*>(p)) return w;
    }
    return nullptr;
}

// ---------------------------------------------------------------- touch events

bool Widget::onTouchBegan(Touch* touch, Event*) {
    if (!isVisible() || !enabled_ || !isRunning()) {
        return false;
    }
    // The box first: most widgets a touch asks are shown and enabled but elsewhere, and the
    // box costs less than the type check of every ancestor.
    const Vec2 location = touch->getLocation();
    if (!hitTest(location) || !isAncestorsEnabledAndVisible() || !isClippingParentContainsPoint(location)) {
        return false;
    }
    KeepAlive alive(this);
    touchBeganPosition_ = location;
    touchMovePosition_ = location;
    pressCancelled_ = false;
    setHighlighted(true);
    propagateTouchEvent(TouchEventType::BEGAN, this, touch);
    pushDownEvent();
    return true;
}

void Widget::onTouchMoved(Touch* touch, Event*) {
    KeepAlive alive(this);
    touchMovePosition_ = touch->getLocation();
    propagateTouchEvent(TouchEventType::MOVED, this, touch);
    setHighlighted(!pressCancelled_ && hitTest(touchMovePosition_));
    moveEvent();
}

void Widget::onTouchEnded(Touch* touch, Event*) {
    KeepAlive alive(this);
    touchEndPosition_ = touch->getLocation();
    propagateTouchEvent(TouchEventType::ENDED, this, touch);
    const bool onWidget = highlighted_ && !pressCancelled_;
    setHighlighted(false);
    if (onWidget) {
        releaseUpEvent();
    } else {
        cancelUpEvent();
    }
}

void Widget::onTouchCancelled(Touch* touch, Event*) {
    KeepAlive alive(this);
    touchEndPosition_ = touch->getLocation();
    propagateTouchEvent(TouchEventType::CANCELED, this, touch);
    setHighlighted(false);
    cancelUpEvent();
}

void Widget::propagateTouchEvent(TouchEventType event, Widget* sender, Touch* touch) {
    if (!propagateTouchEvents_) return;
    if (Widget* parent = getWidgetParent()) {
        parent->interceptTouchEvent(event, sender, touch);
    }
}

void Widget::interceptTouchEvent(TouchEventType event, Widget* sender, Touch* touch) {
    propagateTouchEvent(event, sender, touch);
}

void Widget::notify(TouchEventType type) {
    // A copy: the handler may replace itself.
    ccWidgetTouchCallback callback = touchCallback_;
    if (callback) callback(this, type);
}

void Widget::pushDownEvent() {
    notify(TouchEventType::BEGAN);
    // The press sound follows the widget's own handling of the press.
    if (button_) {
        std::function<void()> hook = buttonFunc();
        if (hook) hook();
    }
}

void Widget::moveEvent() { notify(TouchEventType::MOVED); }

void Widget::releaseUpEvent() {
    // White first: a handler that switches the widget off leaves it grey.
    if (gray_) setColor(Color3B::WHITE);
    notify(TouchEventType::ENDED);
    ccWidgetClickCallback click = clickCallback_;
    if (click) click(this);
}

void Widget::cancelUpEvent() {
    if (gray_) setColor(Color3B::WHITE);
    notify(TouchEventType::CANCELED);
}

// ---------------------------------------------------------------- size

void Widget::ignoreContentAdaptWithSize(bool ignore) {
    if (ignore == ignoreSize_) return;
    ignoreSize_ = ignore;
    if (ignore) {
        updateSizeFromRenderer();
    } else {
        // Without a size of its own the widget keeps the one its content gave it.
        if (customSize_ == Size::ZERO) customSize_ = getContentSize();
        Node::setContentSize(customSize_);
        onSizeChanged();
    }
}

void Widget::setContentSize(const Size& size) {
    customSize_ = size;
    if (ignoreSize_) {
        updateSizeFromRenderer();
        return;
    }
    Node::setContentSize(size);
    onSizeChanged();
}

void Widget::updateSizeFromRenderer() {
    if (!ignoreSize_) return;
    Node::setContentSize(getVirtualRendererSize());
    onSizeChanged();
}

// ---------------------------------------------------------------- pulse

void Widget::setScaleAnimeStart() {
    if (getActionByTag(kScaleAnimeTag)) return;
    auto* pulse = RepeatForever::create(Sequence::create(ScaleTo::create(0.1f, 1.1f), ScaleTo::create(0.1f, 1.0f)));
    pulse->setTag(kScaleAnimeTag);
    runAction(pulse);
}

void Widget::setScaleAnimeStop() { stopActionByTag(kScaleAnimeTag); }

}  // namespace engine::ui
