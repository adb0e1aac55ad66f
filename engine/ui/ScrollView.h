#pragma once
// A clipping panel that shows part of a larger inner container and scrolls it: by dragging
// (on the view itself, or on one of its items once the finger has moved more than
// kDragThreshold along the scroll direction, which cancels the item's press), by jumps and
// by timed scrolls. The inner container is never smaller than the view; its position is
// kept between the ends (bottom-left at or left of / below the view's bottom-left, top-right
// at or beyond the view's top-right). With bounce on, a drag may pull past an end (at half
// speed) and the container springs back when released.
//
// Children added to a scroll view go into its inner container; getChildren and
// getChildByName/Tag, called on a scroll view, look there first.
#include <functional>
#include <string>
#include <vector>

#include "engine/ui/Layout.h"

namespace engine::ui {

class ScrollView : public Layout {
public:
    enum class Direction { NONE, VERTICAL, HORIZONTAL, BOTH };
    enum class EventType {
        SCROLL_TO_TOP,
        SCROLL_TO_BOTTOM,
        SCROLL_TO_LEFT,
        SCROLL_TO_RIGHT,
        SCROLLING,
        AUTOSCROLL_ENDED
    };
    using ccScrollViewCallback = std::function<void(Ref*, EventType)>;

    // How far (design units) a finger on an item moves along the scroll direction before the
    // view takes the drag over.
    static constexpr float kDragThreshold = 8.0f;
    // How long the spring back after an overscroll takes.
    static constexpr float kBounceBackTime = 0.3f;

    static ScrollView* create();
    bool init() override;

    virtual void setDirection(Direction direction);
    Direction getDirection() const { return direction_; }
    void setInnerContainerSize(const Size& size);
    const Size& getInnerContainerSize() const;
    Layout* getInnerContainer() const { return inner_; }
    // Moves the inner container (clamped to the ends).
    void setInnerContainerPosition(const Vec2& position);
    const Vec2& getInnerContainerPosition() const;

    // ---- jumps (percent: 0 top/left, 100 bottom/right)
    void jumpToTop();
    void jumpToBottom();
    void jumpToLeft();
    void jumpToRight();
    void jumpToPercentVertical(float percent);
    void jumpToPercentHorizontal(float percent);
    void jumpToPercentBothDirection(const Vec2& percent);

    // ---- timed scrolls (a time of 0 or less jumps); attenuated scrolls slow down at the end
    void scrollToTop(float time, bool attenuated);
    void scrollToBottom(float time, bool attenuated);
    void scrollToLeft(float time, bool attenuated);
    void scrollToRight(float time, bool attenuated);
    void scrollToPercentVertical(float percent, float time, bool attenuated);
    void scrollToPercentHorizontal(float percent, float time, bool attenuated);
    // Scrolls the inner container to `position` (clamped).
    void scrollToPosition(const Vec2& position, float time, bool attenuated);
    void stopAutoScroll();
    bool isAutoScrolling() const { return autoScrolling_; }

    void setBounceEnabled(bool enabled) { bounce_ = enabled; }
    bool isBounceEnabled() const { return bounce_; }
    // Kept for layouts; scrolling stops when the finger lifts.
    void setInertiaScrollEnabled(bool enabled) { inertia_ = enabled; }
    bool isInertiaScrollEnabled() const { return inertia_; }
    void setScrollBarEnabled(bool enabled) { scrollBar_ = enabled; }
    bool isScrollBarEnabled() const { return scrollBar_; }
    bool isDragging() const { return dragging_; }

    void addEventListener(ccScrollViewCallback callback) { eventCallback_ = std::move(callback); }

    // ---- children live in the inner container
    void addChild(Node* child) override;
    void addChild(Node* child, int localZOrder) override;
    void addChild(Node* child, int localZOrder, int tag) override;
    void addChild(Node* child, int localZOrder, const std::string& name) override;
    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;
    const std::vector<Node*>& getChildren() const;
    size_t getChildrenCount() const;
    Node* getChildByName(const std::string& name) const;
    template <class T>
    T getChildByName(const std::string& name) const {
        return dynamic_cast<T>(getChildByName(name));
    }
    Node* getChildByTag(int tag) const;

    void interceptTouchEvent(TouchEventType event, Widget* sender, Touch* touch) override;

    ScrollView() = default;

protected:
    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;
    void onTouchCancelled(Touch* touch, Event* event) override;
    void onSizeChanged() override;

    virtual void handlePressLogic(Touch* touch);
    virtual void handleMoveLogic(Touch* touch);
    virtual void handleReleaseLogic(Touch* touch);
    virtual void onAutoScrollEnded() {}
    virtual void onInnerMoved() {}

    // The lowest (most negative) position of the inner container on each axis.
    Vec2 getMinInnerPosition() const;
    Vec2 clampInnerPosition(const Vec2& position) const;
    // Moves the inner container there as it is, unclamped (drags with bounce).
    void placeInner(const Vec2& position);
    void fireEvent(EventType type);

private:
    void updateAutoScroll(float dt);
    Vec2 dragDelta(Touch* touch, bool fromStart) const;

    Layout* inner_ = nullptr;  // a child of the view itself
    Direction direction_ = Direction::VERTICAL;
    bool bounce_ = false;
    bool inertia_ = false;
    bool scrollBar_ = false;

    bool dragging_ = false;  // a touch is down on the view or one of its items
    bool claimed_ = false;   // that touch moves the container
    Vec2 rawPosition_;       // where the drag would put the container without the ends

    bool autoScrolling_ = false;
    Vec2 autoStart_;
    Vec2 autoTarget_;
    float autoTime_ = 0.0f;
    float autoElapsed_ = 0.0f;
    bool autoAttenuated_ = false;

    ccScrollViewCallback eventCallback_;
};

}  // namespace engine::ui
