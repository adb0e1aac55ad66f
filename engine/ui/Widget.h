#pragma once
// The base of every UI widget: a node that can take touches. A touch-enabled widget owns a
// one-by-one touch listener bound to it (scene-graph priority, swallowing by default) and
// turns what the dispatcher delivers into widget events: BEGAN when a touch goes down inside
// its content rectangle, MOVED while it moves, ENDED when it is released while the widget is
// still highlighted (the finger is still on it) and CANCELED otherwise. Only widgets that are
// enabled, visible, running, whose ancestors are visible and enabled, and whose clipping
// ancestors (scroll views, clipping panels) show the touched point take a touch.
//
// Besides the usual widget behaviour every widget carries the game's additions:
//  - a press-sound flag: after the widget's own handler has heard BEGAN, the global press
//    hook (setButtonFunc) runs;
//  - a grey flag: setTouchEnabled(false) tints the widget grey, setTouchEnabled(true) and
//    the end of a press tint it white;
//  - the attention pulse (the action tagged 255) started and stopped on demand.
// Touch events are also handed up to the nearest ancestor widget (interceptTouchEvent) so a
// scroll view can take over a drag that started on one of its items.
#include <functional>
#include <string>

#include "engine/math/Color.h"
#include "engine/math/Vec2.h"
#include "engine/scene/Node.h"

namespace engine {
class Event;
class EventListenerTouchOneByOne;
class Touch;
}  // namespace engine

namespace engine::ui {

// The global press hook (the button sound); an empty function turns it off.
void setButtonFunc(std::function<void()> func);

class Widget : public Node {
public:
    enum class TouchEventType { BEGAN, MOVED, ENDED, CANCELED };
    // Where a picture comes from: an image file, or a frame of a loaded sprite sheet.
    enum class TextureResType { LOCAL, PLIST };
    using ccWidgetTouchCallback = std::function<void(Ref*, TouchEventType)>;
    using ccWidgetClickCallback = std::function<void(Ref*)>;

    // The tag of the attention pulse.
    static constexpr int kScaleAnimeTag = 255;
    // The tint of a widget whose touch was switched off while its grey flag is on.
    static const Color3B kGrayColor;

    static Widget* create();
    bool init() override;

    // ---- touches
    // Switches touch handling on or off; with the grey flag on it also tints the widget
    // (white when enabled, grey when not), on every call.
    virtual void setTouchEnabled(bool enabled);
    // The same without the tint: for building a widget from a layout file.
    void applyTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return touchEnabled_; }
    void setSwallowTouches(bool swallow);
    bool isSwallowTouches() const { return swallowTouches_; }
    // Whether touch events are handed up to the ancestor widgets (on by default).
    void setPropagateTouchEvents(bool propagate) { propagateTouchEvents_ = propagate; }
    bool isPropagateTouchEvents() const { return propagateTouchEvents_; }
    void addTouchEventListener(ccWidgetTouchCallback callback) { touchCallback_ = std::move(callback); }
    // Called after the touch callback when a press ends on the widget.
    void addClickEventListener(ccWidgetClickCallback callback) { clickCallback_ = std::move(callback); }

    // A disabled widget ignores touches and shows its disabled look.
    virtual void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }
    // A widget that is not bright shows its disabled look (buttons).
    virtual void setBright(bool bright);
    bool isBright() const { return bright_; }
    // Highlighted while pressed with the finger on it.
    virtual void setHighlighted(bool highlighted);
    bool isHighlighted() const { return highlighted_; }

    // Whether a point in world coordinates lies in the widget's content rectangle.
    virtual bool hitTest(const Vec2& worldPoint) const;
    // False when a clipping ancestor hides the point (an item scrolled out of its list).
    bool isClippingParentContainsPoint(const Vec2& worldPoint) const;
    const Vec2& getTouchBeganPosition() const { return touchBeganPosition_; }
    const Vec2& getTouchMovePosition() const { return touchMovePosition_; }
    const Vec2& getTouchEndPosition() const { return touchEndPosition_; }

    // Hears the touch events of descendants (`sender`); the default hands them further up.
    virtual void interceptTouchEvent(TouchEventType event, Widget* sender, Touch* touch);
    // Ends the current press: the widget loses its highlight and the touch ends as CANCELED.
    void cancelPress();

    // ---- size
    // When ignored (the default for pictures and texts) the widget takes the size of what
    // it shows; otherwise the size set with setContentSize and the picture is stretched.
    virtual void ignoreContentAdaptWithSize(bool ignore);
    bool isIgnoreContentAdaptWithSize() const { return ignoreSize_; }
    void setContentSize(const Size& size) override;
    // The size of what the widget shows (its picture or text).
    virtual Size getVirtualRendererSize() const { return getContentSize(); }
    // True for widgets that keep what is outside their rectangle from showing and from
    // being touched (panels with clipping on, scroll views).
    virtual bool isClippingChildren() const { return false; }

    // ---- the game's additions
    // The press-sound flag (on by default).
    void setButton(bool on) { button_ = on; }
    bool isButton() const { return button_; }
    // The grey flag (on by default).
    void setGray(bool on) { gray_ = on; }
    bool isGray() const { return gray_; }
    // Starts the pulse (tag 255) unless it runs already.
    void setScaleAnimeStart();
    void setScaleAnimeStop();

    void onExit() override;

    Widget() = default;
    ~Widget() override;

protected:
    virtual bool onTouchBegan(Touch* touch, Event* event);
    virtual void onTouchMoved(Touch* touch, Event* event);
    virtual void onTouchEnded(Touch* touch, Event* event);
    virtual void onTouchCancelled(Touch* touch, Event* event);

    // Hands an event to the nearest ancestor widget when propagation is on.
    void propagateTouchEvent(TouchEventType event, Widget* sender, Touch* touch);
    Widget* getWidgetParent() const;
    // Subclasses that follow their picture's size call this when it changes.
    void updateSizeFromRenderer();
    const Size& getCustomSize() const { return customSize_; }
    virtual void onSizeChanged() {}

private:
    void pushDownEvent();
    void moveEvent();
    void releaseUpEvent();
    void cancelUpEvent();
    void notify(TouchEventType type);
    bool isAncestorsEnabledAndVisible() const;
    void registerListener();
    void unregisterListener();

    bool touchEnabled_ = false;
    bool swallowTouches_ = true;
    bool propagateTouchEvents_ = true;
    bool enabled_ = true;
    bool bright_ = true;
    bool highlighted_ = false;
    bool pressCancelled_ = false;
    bool ignoreSize_ = false;
    bool button_ = true;
    bool gray_ = true;
    Size customSize_;
    Vec2 touchBeganPosition_;
    Vec2 touchMovePosition_;
    Vec2 touchEndPosition_;
    ccWidgetTouchCallback touchCallback_;
    ccWidgetClickCallback clickCallback_;
    EventListenerTouchOneByOne* listener_ = nullptr;  // retained while touch is enabled
};

// Builds a widget with `new`, runs `init` and hands it to the autorelease pool; null when
// init fails. The factories of the widget classes use it.
template <class T>
T* createWidget() {
    T* widget = new T();
    if (widget->init()) {
        widget->autorelease();
        return widget;
    }
    delete widget;
    return nullptr;
}

}  // namespace engine::ui
