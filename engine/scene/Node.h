#pragma once
// The element of the scene graph. A node has a place in its parent (position, anchor,
// scale, rotation, z-order), a look that cascades (visible, opacity, tint), children it
// owns (each retained), actions and scheduled callbacks that run while it is part of the
// running scene, and event listeners bound to it. Subclasses that show something override
// `draw` and hand the renderer a command; the node itself never touches a backend.
#include <functional>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/math/AffineTransform.h"
#include "engine/math/Color.h"
#include "engine/math/Rect.h"
#include "engine/math/Size.h"
#include "engine/math/Vec2.h"
#include "engine/render/Renderer.h"

namespace engine {

class Action;
class EventDispatcher;
class Scene;

// What is in effect while the tree is walked for drawing: handed to a child it is the
// parent's transform to the world and what the parent cascades; handed to draw() it is the
// node's own world transform and displayed opacity and tint.
struct VisitState {
    AffineTransform transform;
    uint8_t opacity = 255;
    Color3B color;
};

class Node : public Ref {
public:
    static constexpr int INVALID_TAG = -1;

    static Node* create();
    virtual bool init();

    // ---- identity
    const std::string& getName() const { return name_; }
    virtual void setName(const std::string& name);
    int getTag() const { return tag_; }
    virtual void setTag(int tag) { tag_ = tag; }

    // ---- place in the parent
    virtual void setPosition(const Vec2& position);
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    const Vec2& getPosition() const { return position_; }
    void setPositionX(float x) { setPosition(Vec2(x, position_.y)); }
    void setPositionY(float y) { setPosition(Vec2(position_.x, y)); }
    float getPositionX() const { return position_.x; }
    float getPositionY() const { return position_.y; }
    // Anchor in fractions of the content size (0,0 bottom-left, 1,1 top-right).
    virtual void setAnchorPoint(const Vec2& anchor);
    const Vec2& getAnchorPoint() const { return anchorPoint_; }
    Vec2 getAnchorPointInPoints() const;
    virtual void setContentSize(const Size& size);
    const Size& getContentSize() const { return contentSize_; }
    // When set, the position places the node's bottom-left corner whatever the anchor
    // (scenes and layers work this way).
    void setIgnoreAnchorPointForPosition(bool ignore);
    bool isIgnoreAnchorPointForPosition() const { return ignoreAnchorPointForPosition_; }
    virtual void setScale(float scale);
    void setScale(float scaleX, float scaleY);
    virtual void setScaleX(float scaleX);
    virtual void setScaleY(float scaleY);
    // The x scale; meaningful as "the" scale when both axes agree.
    float getScale() const { return scaleX_; }
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }
    // Degrees, clockwise.
    virtual void setRotation(float degrees);
    float getRotation() const { return rotation_; }

    // ---- drawing order among siblings
    virtual void setLocalZOrder(int z);
    int getLocalZOrder() const { return localZOrder_; }
    // Arrival stamp: among equal z-orders the node that arrived later is drawn later.
    unsigned long long getOrderOfArrival() const { return orderOfArrival_; }

    // ---- look
    virtual void setVisible(bool visible);
    bool isVisible() const { return visible_; }
    virtual void setOpacity(uint8_t opacity);
    uint8_t getOpacity() const { return realOpacity_; }
    // The opacity shown: own opacity times the cascading ancestors'.
    uint8_t getDisplayedOpacity() const;
    virtual void setColor(const Color3B& color);
    const Color3B& getColor() const { return realColor_; }
    Color3B getDisplayedColor() const;
    // A cascading node passes its displayed opacity (or tint) on to its children.
    void setCascadeOpacityEnabled(bool enabled) { cascadeOpacityEnabled_ = enabled; }
    bool isCascadeOpacityEnabled() const { return cascadeOpacityEnabled_; }
    void setCascadeColorEnabled(bool enabled) { cascadeColorEnabled_ = enabled; }
    bool isCascadeColorEnabled() const { return cascadeColorEnabled_; }

    // ---- transforms
    const AffineTransform& getNodeToParentTransform() const;
    AffineTransform getParentToNodeTransform() const { return getNodeToParentTransform().inverse(); }
    AffineTransform getNodeToWorldTransform() const;
    AffineTransform getWorldToNodeTransform() const { return getNodeToWorldTransform().inverse(); }
    Vec2 convertToNodeSpace(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpace(const Vec2& nodePoint) const;
    // The same, with node points measured from the anchor instead of the bottom-left corner.
    Vec2 convertToNodeSpaceAR(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpaceAR(const Vec2& nodePoint) const;
    // The content rectangle in the parent's coordinates.
    Rect getBoundingBox() const;

    // ---- children
    virtual void addChild(Node* child);
    virtual void addChild(Node* child, int localZOrder);
    virtual void addChild(Node* child, int localZOrder, int tag);
    virtual void addChild(Node* child, int localZOrder, const std::string& name);
    // Removes the child; with cleanup its actions and callbacks are stopped for good.
    virtual void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeChildByName(const std::string& name, bool cleanup = true);
    virtual void removeAllChildren() { removeAllChildrenWithCleanup(true); }
    virtual void removeAllChildrenWithCleanup(bool cleanup);
    virtual void removeFromParent() { removeFromParentAndCleanup(true); }
    virtual void removeFromParentAndCleanup(bool cleanup);
    virtual void reorderChild(Node* child, int localZOrder);
    Node* getChildByTag(int tag) const;
    Node* getChildByName(const std::string& name) const;
    template <class T>
    T getChildByName(const std::string& name) const {
        return dynamic_cast<T>(getChildByName(name));
    }
    // Children in the order they were added, or in drawing order after sortAllChildren.
    const std::vector<Node*>& getChildren() const { return children_; }
    // A stamp that changes whenever a node joins or leaves the tree under this node, a node
    // of it (this one included) is renamed, or children of it change order; no two nodes
    // ever share a stamp, so a search of this tree stays right while the stamp does.
    unsigned long long getTreeStamp() const { return treeStamp_; }
    size_t getChildrenCount() const { return children_.size(); }
    Node* getParent() const { return parent_; }
    // The scene at the root of this node's tree, or null when the root is no scene.
    Scene* getScene() const;
    // Sorts the children by z-order, equal z-orders by arrival (the drawing order).
    virtual void sortAllChildren();

    // ---- life in the running scene
    // Called when the node joins (or leaves) the running scene; overrides call the base.
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExit();
    // Stops every action and callback of the node and its children for good.
    virtual void cleanup();
    bool isRunning() const { return running_; }
    // Pauses (resumes) the node's actions, scheduled callbacks and event listeners.
    virtual void pause();
    virtual void resume();

    // ---- actions
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    void stopAllActionsByTag(int tag);
    Action* getActionByTag(int tag) const;
    size_t getNumberOfRunningActions() const;

    // ---- scheduled callbacks
    // Calls update(dt) once per frame; lower priority values run first.
    void scheduleUpdate();
    void scheduleUpdateWithPriority(int priority);
    void unscheduleUpdate();
    virtual void update(float dt);
    // Calls the callback every `interval` seconds (0: every frame) under the given key.
    void schedule(const std::function<void(float)>& callback, float interval, const std::string& key);
    void schedule(const std::function<void(float)>& callback, const std::string& key);
    // `repeat` extra calls after the first (kRepeatForever: no end); the first after `delay`.
    void schedule(const std::function<void(float)>& callback, float interval, unsigned int repeat, float delay,
                  const std::string& key);
    // One call after `delay` seconds.
    void scheduleOnce(const std::function<void(float)>& callback, float delay, const std::string& key);
    void unschedule(const std::string& key);
    void unscheduleAllCallbacks();
    bool isScheduled(const std::string& key) const;

    // ---- drawing
    // Walks this node and its children in drawing order (invisible nodes are skipped).
    virtual void visit(Renderer& renderer, const VisitState& parent);
    // Emits this node's own command; a plain node shows nothing.
    virtual void draw(Renderer& renderer, const VisitState& state);

    // Public so game subclasses can build themselves in their own factories; prefer create().
    Node();
    ~Node() override;

protected:
    void setParent(Node* parent) { parent_ = parent; }
    // A command of `kind` placed as this node is drawn: its world transform, content size,
    // tint and displayed opacity.
    DrawCommand placedCommand(DrawCommand::Kind kind, const VisitState& state) const;
    // The same written over `command`, every other field back to its default: a command kept
    // from draw to draw keeps its strings' storage, so filling it again allocates nothing.
    void placeCommand(DrawCommand& command, DrawCommand::Kind kind, const VisitState& state) const;
    // A command for one draw of this thread to fill and submit (the renderer copies what it
    // keeps), kept so that its strings' storage serves every draw.
    static DrawCommand& scratchCommand();
    void markTransformDirty();
    // Hook for subclasses that derive state from the content size (labels, widgets).
    virtual void onContentSizeChanged() {}

private:
    void insertChild(Node* child, int z);
    void detachChild(Node* child, bool cleanup);
    static unsigned long long nextArrival();
    // A new stamp for this node and every ancestor.
    void treeChanged();

    // What a frame reads and writes of hundreds of moving nodes (a walk's position, the
    // depth placed from it, a scale by weight) comes first, in the object's first cache line.
    Vec2 position_;
    Size contentSize_;
    float scaleX_ = 1.0f;
    float scaleY_ = 1.0f;
    int localZOrder_ = 0;
    mutable bool transformDirty_ = true;
    bool ignoreAnchorPointForPosition_ = false;
    bool visible_ = true;
    uint8_t realOpacity_ = 255;
    unsigned long long orderOfArrival_ = 0;
    Node* parent_ = nullptr;

    float rotation_ = 0.0f;
    int tag_ = INVALID_TAG;
    Vec2 anchorPoint_;
    std::string name_;

    Color3B realColor_;
    bool cascadeOpacityEnabled_ = false;
    bool cascadeColorEnabled_ = false;

    mutable AffineTransform transform_;

    std::vector<Node*> children_;
    unsigned long long treeStamp_;
    // Listeners bound to this node in the event dispatcher's list (kept by the dispatcher),
    // and to this node or any below it.
    friend class EventDispatcher;
    unsigned int graphListeners_ = 0;
    unsigned int subtreeListeners_ = 0;
    // Set while this node or one below it has children to sort; the dispatcher, which walks
    // the tree for every touch, passes over subtrees with neither listeners nor sorting due.
    bool subtreeSortDue_ = false;
    // Counts the times a node with a listener at or below it was shown or hidden, in any
    // tree: the dispatcher keeps its delivery order while this and the scene's tree stamp
    // stay the same.
    static unsigned long long listenerVisibilityChanges_;
    void sortDue();
    void markSortDueUp();
    // Adds `delta` listeners to this node's and every ancestor's count below them.
    void addSubtreeListeners(int delta);
    // The action manager's record of this node's actions, while it has any (kept by the
    // manager, which looks it up at every action started, stopped, paused or resumed).
    friend class ActionManager;
    void* actionRecord_ = nullptr;
    bool reorderChildDirty_ = false;
    bool running_ = false;
};

}  // namespace engine
