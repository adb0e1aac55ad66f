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
    explicit KeepAlive(Ref* ref) : _ref(ref) { _ref->retain(); }
    ~KeepAlive() { _ref->release(); }
    KeepAlive(const KeepAlive&) = delete;
    KeepAlive& operator=(const KeepAlive&) = delete;
    Ref* _ref;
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
    _highlighted = false;
    Node::onExit();
}

// ---------------------------------------------------------------- touch switch

void Widget::registerListener() {
    if (_listener) return;
    _listener = EventListenerTouchOneByOne::create();
    _listener->retain();
    _listener->setSwallowTouches(_swallowTouches);
    _listener->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
    _listener->onTouchMoved = [this](Touch* t, Event* e) { onTouchMoved(t, e); };
    _listener->onTouchEnded = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
    _listener->onTouchCancelled = [this](Touch* t, Event* e) { onTouchCancelled(t, e); };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(_listener, this);
}

void Widget::unregisterListener() {
    if (!_listener) return;
    if (Director* director = Director::getInstanceIfExists()) {
        director->getEventDispatcher()->removeEventListener(_listener);
    }
    // The dispatcher may hold the listener until its current delivery ends, but never calls
    // an unregistered listener again, so its callbacks (which may be running right now, when
    // a handler switches its own widget off) are left alone.
    ENGINE_SAFE_RELEASE_NULL(_listener);
}

void Widget::applyTouchEnabled(bool enabled) {
    if (enabled == _touchEnabled) return;
    _touchEnabled = enabled;
    if (enabled) {
        registerListener();
    } else {
        unregisterListener();
        _highlighted = false;
    }
}

void Widget::setTouchEnabled(bool enabled) {
    applyTouchEnabled(enabled);
    if (_gray) {
        setColor(enabled ? Color3B::WHITE : kGrayColor);
    }
}

void Widget::setSwallowTouches(bool swallow) {
    _swallowTouches = swallow;
    if (_listener) _listener->setSwallowTouches(swallow);
}

void Widget::setEnabled(bool enabled) {
    _enabled = enabled;
    setBright(enabled);
}

void Widget::setBright(bool bright) { _bright = bright; }

void Widget::setHighlighted(bool highlighted) { _highlighted = highlighted; }

void Widget::cancelPress() {
    _pressCancelled = true;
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
    if (!isVisible() || !_enabled || !isRunning() || !isAncestorsEnabledAndVisible()) {
        return false;
    }
    const Vec2 location = touch->getLocation();
    if (!hitTest(location) || !isClippingParentContainsPoint(location)) {
        return false;
    }
    KeepAlive alive(this);
    _touchBeganPosition = location;
    _touchMovePosition = location;
    _pressCancelled = false;
    setHighlighted(true);
    propagateTouchEvent(TouchEventType::BEGAN, this, touch);
    pushDownEvent();
    return true;
}

void Widget::onTouchMoved(Touch* touch, Event*) {
    KeepAlive alive(this);
    _touchMovePosition = touch->getLocation();
    propagateTouchEvent(TouchEventType::MOVED, this, touch);
    setHighlighted(!_pressCancelled && hitTest(_touchMovePosition));
    moveEvent();
}

void Widget::onTouchEnded(Touch* touch, Event*) {
    KeepAlive alive(this);
    _touchEndPosition = touch->getLocation();
    propagateTouchEvent(TouchEventType::ENDED, this, touch);
    const bool onWidget = _highlighted && !_pressCancelled;
    setHighlighted(false);
    if (onWidget) {
        releaseUpEvent();
    } else {
        cancelUpEvent();
    }
}

void Widget::onTouchCancelled(Touch* touch, Event*) {
    KeepAlive alive(this);
    _touchEndPosition = touch->getLocation();
    propagateTouchEvent(TouchEventType::CANCELED, this, touch);
    setHighlighted(false);
    cancelUpEvent();
}

void Widget::propagateTouchEvent(TouchEventType event, Widget* sender, Touch* touch) {
    if (!_propagateTouchEvents) return;
    if (Widget* parent = getWidgetParent()) {
        parent->interceptTouchEvent(event, sender, touch);
    }
}

void Widget::interceptTouchEvent(TouchEventType event, Widget* sender, Touch* touch) {
    propagateTouchEvent(event, sender, touch);
}

void Widget::notify(TouchEventType type) {
    // A copy: the handler may replace itself.
    ccWidgetTouchCallback callback = _touchCallback;
    if (callback) callback(this, type);
}

void Widget::pushDownEvent() {
    notify(TouchEventType::BEGAN);
    // The press sound follows the widget's own handling of the press.
    if (_button) {
        std::function<void()> hook = buttonFunc();
        if (hook) hook();
    }
}

void Widget::moveEvent() { notify(TouchEventType::MOVED); }

void Widget::releaseUpEvent() {
    // White first: a handler that switches the widget off leaves it grey.
    if (_gray) setColor(Color3B::WHITE);
    notify(TouchEventType::ENDED);
    ccWidgetClickCallback click = _clickCallback;
    if (click) click(this);
}

void Widget::cancelUpEvent() {
    if (_gray) setColor(Color3B::WHITE);
    notify(TouchEventType::CANCELED);
}

// ---------------------------------------------------------------- size

void Widget::ignoreContentAdaptWithSize(bool ignore) {
    if (ignore == _ignoreSize) return;
    _ignoreSize = ignore;
    if (ignore) {
        updateSizeFromRenderer();
    } else {
        // Without a size of its own the widget keeps the one its content gave it.
        if (_customSize == Size::ZERO) _customSize = getContentSize();
        Node::setContentSize(_customSize);
        onSizeChanged();
    }
}

void Widget::setContentSize(const Size& size) {
    _customSize = size;
    if (_ignoreSize) {
        updateSizeFromRenderer();
        return;
    }
    Node::setContentSize(size);
    onSizeChanged();
}

void Widget::updateSizeFromRenderer() {
    if (!_ignoreSize) return;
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
