/*
 * Holds the scene tree together: children are retained by their parent, entered and exited with
 * it, sorted lazily and drawn in z-order. Changes are recorded as flags, counts and stamps, and
 * the costly work waits until someone needs it: a transform is rebuilt when read, children are
 * sorted when visited. Sort marks, listener counts and tree stamps are passed up through the
 * ancestors, so a walk from the root can skip subtrees and a cached search can tell that it is
 * stale. Actions, callbacks and listeners live in the director's services, keyed by the node;
 * entering resumes them, exiting pauses them, and cleanup ends the actions and callbacks.
 */
#include "engine/scene/Node.h"

#include <algorithm>

#include "engine/actions/Action.h"
#include "engine/actions/ActionManager.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/director/Scheduler.h"
#include "engine/events/EventDispatcher.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Scene.h"

namespace engine {

namespace {
// One counter serves all trees and starts handing out at 1, so a new stamp differs from every
// earlier one, even one read from another tree.
unsigned long long nextTreeStamp() {
    static unsigned long long counter = 0;
    return ++counter;
}
}  // namespace

unsigned long long Node::listenerVisibilityChanges_ = 0;

// A stamp of its own from birth keeps a new node from passing for a destroyed one that had the
// same address.
Node::Node() : treeStamp_(nextTreeStamp()) {}

Node::~Node() {
    // Someone else may still hold a reference to a child, so its parent pointer is cleared before
    // the release; otherwise it would point at this destroyed node.
    for (Node* child : children_) {
        child->setParent(nullptr);
        child->release();
    }
    children_.clear();
    // The services may already be gone when a node outlives the director (a test keeping a
    // node across a reset); then there is nothing left to unregister from.
    if (Director* director = Director::getInstanceIfExists()) {
        director->getScheduler()->unscheduleAllForTarget(this);
        director->getEventDispatcher()->removeEventListenersForTarget(this);
    }
}

Node* Node::create() {
    auto* node = new Node();
    if (node->init()) {
        node->autorelease();
        return node;
    }
    delete node;
    return nullptr;
}

bool Node::init() { return true; }

// The same new stamp goes to this node and every ancestor, because a search started at any of them
// covers the change. Nodes below and beside this path keep theirs.
void Node::treeChanged() {
    const unsigned long long stamp = nextTreeStamp();
    for (Node* node = this; node; node = node->parent_) node->treeStamp_ = stamp;
}

// Two marks with different reach: reorderChildDirty_ says that this node's own children need
// sorting, subtreeSortDue_ tells a walk from above that there is something to sort here or deeper.
void Node::sortDue() {
    reorderChildDirty_ = true;
    markSortDueUp();
}

void Node::markSortDueUp() {
    // The ancestors of a marked node are marked too, up to the first hidden one, so the walk
    // up ends at the first node marked.
    for (Node* node = this; node && !node->subtreeSortDue_; node = node->parent_) node->subtreeSortDue_ = true;
}

// The count goes through int so that a negative delta subtracts: 5 listeners with a delta of -2
// leave 3. A delta must never take away more than was added, or the unsigned count wraps.
void Node::addSubtreeListeners(int delta) {
    if (delta == 0) return;
    for (Node* node = this; node; node = node->parent_)
        node->subtreeListeners_ = static_cast<unsigned int>(static_cast<int>(node->subtreeListeners_) + delta);
}

void Node::setName(const std::string& name) {
    // A rename counts as a tree change since it can alter what a search by name finds; setting the
    // same name again leaves cached searches valid.
    if (name == name_) return;
    name_ = name;
    treeChanged();
}

unsigned long long Node::nextArrival() {
    static unsigned long long counter = 0;
    return ++counter;
}

// ---------------------------------------------------------------- place in the parent

void Node::markTransformDirty() { transformDirty_ = true; }

void Node::setPosition(const Vec2& position) {
    if (position_ != position) {
        position_ = position;
        markTransformDirty();
    }
}

void Node::setAnchorPoint(const Vec2& anchor) {
    if (anchorPoint_ != anchor) {
        anchorPoint_ = anchor;
        markTransformDirty();
    }
}

Vec2 Node::getAnchorPointInPoints() const {
    // A 100 x 50 node with anchor (0.5, 0.5) gives (50, 25), before scale and rotation.
    return {anchorPoint_.x * contentSize_.width, anchorPoint_.y * contentSize_.height};
}

void Node::setContentSize(const Size& size) {
    if (contentSize_ != size) {
        contentSize_ = size;
        // The anchor is a fraction of the size, so a new size shifts the anchor's offset and with
        // it the transform. The hook runs last and sees the new size.
        markTransformDirty();
        onContentSizeChanged();
    }
}

void Node::setIgnoreAnchorPointForPosition(bool ignore) {
    if (ignoreAnchorPointForPosition_ != ignore) {
        ignoreAnchorPointForPosition_ = ignore;
        markTransformDirty();
    }
}

void Node::setScale(float scale) {
    // Goes through the virtual per-axis setters, so a subclass overriding those also sees a
    // uniform scale.
    setScaleX(scale);
    setScaleY(scale);
}

void Node::setScale(float scaleX, float scaleY) {
    setScaleX(scaleX);
    setScaleY(scaleY);
}

void Node::setScaleX(float scaleX) {
    if (scaleX_ != scaleX) {
        scaleX_ = scaleX;
        markTransformDirty();
    }
}

void Node::setScaleY(float scaleY) {
    if (scaleY_ != scaleY) {
        scaleY_ = scaleY;
        markTransformDirty();
    }
}

void Node::setRotation(float degrees) {
    if (rotation_ != degrees) {
        rotation_ = degrees;
        markTransformDirty();
    }
}

void Node::setLocalZOrder(int z) {
    if (localZOrder_ == z) {
        return;
    }
    // The parent writes localZOrder_ itself, gives the child a new arrival stamp and marks the
    // sort. Writing the field here alone would leave the siblings in their old order.
    if (parent_) {
        parent_->reorderChild(this, z);
    } else {
        localZOrder_ = z;
    }
}

// ---------------------------------------------------------------- look

void Node::setVisible(bool visible) {
    // A touch's walk passes over hidden nodes and does not count what waits to be sorted
    // below them; shown again, that counts for the ancestors once more.
    if (visible && !visible_ && subtreeSortDue_ && parent_) parent_->markSortDueUp();
    // Compares with the old visible_, so this has to come before the assignment. Subtrees without
    // listeners are not counted, as showing or hiding them cannot affect event delivery.
    if (visible != visible_ && subtreeListeners_ != 0) ++listenerVisibilityChanges_;
    visible_ = visible;
}

void Node::setOpacity(uint8_t opacity) { realOpacity_ = opacity; }

// Climbs as long as each parent cascades and stops at the first that does not. Own opacity 128
// under a cascading parent displayed at 128 gives 128 * 128 / 255 = 64, rounded down; the product
// is an int, so it does not overflow.
uint8_t Node::getDisplayedOpacity() const {
    if (parent_ && parent_->isCascadeOpacityEnabled()) {
        return static_cast<uint8_t>(realOpacity_ * parent_->getDisplayedOpacity() / 255);
    }
    return realOpacity_;
}

void Node::setColor(const Color3B& color) { realColor_ = color; }

Color3B Node::getDisplayedColor() const {
    if (parent_ && parent_->isCascadeColorEnabled()) {
        return multiplyColors(realColor_, parent_->getDisplayedColor());
    }
    return realColor_;
}

// ---------------------------------------------------------------- transforms

const AffineTransform& Node::getNodeToParentTransform() const {
    // The cache covers only this node's step to its parent, which is why moving a parent does not
    // have to mark its children.
    if (transformDirty_) {
        Vec2 anchor = getAnchorPointInPoints();
        Vec2 position = position_;
        if (ignoreAnchorPointForPosition_) {
            position += anchor;
        }
        // Applied from right to left: the anchor goes to the origin, then scale, rotation and
        // position. A 100 x 50 node, anchor (0.5, 0.5), at (200, 100), unscaled and unrotated, has
        // its corner at (150, 75); with the anchor ignored, the position becomes (250, 125) and
        // the corner lands at (200, 100).
        transform_ = AffineTransform::translation(position.x, position.y) *
                     AffineTransform::rotationDegrees(rotation_) * AffineTransform::scaling(scaleX_, scaleY_) *
                     AffineTransform::translation(-anchor.x, -anchor.y);
        transformDirty_ = false;
    }
    return transform_;
}

AffineTransform Node::getNodeToWorldTransform() const {
    // A copy, since the getter returns a reference to the cached matrix. Each ancestor is
    // multiplied on the left so that its transform applies after those below it. The product is
    // not cached and costs one step per level on every call.
    AffineTransform t = getNodeToParentTransform();
    for (const Node* p = parent_; p; p = p->parent_) {
        t = p->getNodeToParentTransform() * t;
    }
    return t;
}

Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const { return getWorldToNodeTransform().apply(worldPoint); }

Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const { return getNodeToWorldTransform().apply(nodePoint); }

Vec2 Node::convertToNodeSpaceAR(const Vec2& worldPoint) const {
    // With an anchor at (50, 25), the node point (50, 25) comes out as (0, 0).
    return convertToNodeSpace(worldPoint) - getAnchorPointInPoints();
}

Vec2 Node::convertToWorldSpaceAR(const Vec2& nodePoint) const {
    return convertToWorldSpace(nodePoint + getAnchorPointInPoints());
}

Rect Node::getBoundingBox() const {
    // The rectangle starts at (0, 0) because the transform already accounts for the anchor.
    return getNodeToParentTransform().apply(Rect(0, 0, contentSize_.width, contentSize_.height));
}

// ---------------------------------------------------------------- children

void Node::addChild(Node* child) { addChild(child, child ? child->localZOrder_ : 0); }

void Node::addChild(Node* child, int localZOrder) {
    if (!child) {
        log("Node::addChild: null child ignored");
        return;
    }
    if (child->parent_) {
        log("Node::addChild: node \"%s\" already has a parent; ignored", child->name_.c_str());
        return;
    }
    if (child == this) {
        log("Node::addChild: a node cannot be its own child");
        return;
    }
    // Inserted before it enters, so the child's onEnter can already reach its parent and scene. In
    // a node that is not running, the child waits for this node's own onEnter.
    insertChild(child, localZOrder);
    if (running_) {
        child->onEnter();
        child->onEnterTransitionDidFinish();
    }
}

void Node::addChild(Node* child, int localZOrder, int tag) {
    if (child) {
        child->setTag(tag);
    }
    addChild(child, localZOrder);
}

void Node::addChild(Node* child, int localZOrder, const std::string& name) {
    if (child) {
        // Named before the insertion, so the child's onEnter can already rely on the name.
        child->setName(name);
    }
    addChild(child, localZOrder);
}

void Node::insertChild(Node* child, int z) {
    // This reference belongs to children_ and is given back in detachChild or the destructor.
    child->retain();
    // Appended whatever its z; the next sortAllChildren moves it into place.
    children_.push_back(child);
    child->localZOrder_ = z;
    child->orderOfArrival_ = nextArrival();
    child->setParent(this);
    // Marks this node and its ancestors, so a marked child stays below marked nodes only.
    sortDue();
    // The child's count includes its whole subtree, so adding a branch with 3 listeners raises
    // every ancestor by 3 in one walk.
    addSubtreeListeners(static_cast<int>(child->subtreeListeners_));
    treeChanged();
}

void Node::removeChild(Node* child, bool cleanup) {
    if (!child) {
        return;
    }
    auto it = std::find(children_.begin(), children_.end(), child);
    // A node that is not a child here is ignored. The iterator serves only as this check, because
    // the exit callbacks in detachChild may change the list.
    if (it == children_.end()) {
        return;
    }
    detachChild(child, cleanup);
}

void Node::detachChild(Node* child, bool cleanup) {
    // Keep the child alive through its exit callbacks, which may release the last outside
    // reference.
    child->retain();
    // Exit and cleanup run while the child is still linked, so its callbacks can still reach the
    // parent and the scene.
    if (running_) {
        child->onExit();
    }
    if (cleanup) {
        child->cleanup();
    }
    // The exit callbacks may have reordered or removed siblings; find the child again.
    auto it = std::find(children_.begin(), children_.end(), child);
    // If a callback has already removed the child, its list reference and listener count are
    // settled, and only the reference taken above remains to be released.
    if (it != children_.end()) {
        children_.erase(it);
        // Read after the callbacks, which may have added or removed listeners on the child.
        addSubtreeListeners(-static_cast<int>(child->subtreeListeners_));
        child->setParent(nullptr);
        treeChanged();
        child->release();
    }
    // This may destroy the child, so nothing may use it afterwards.
    child->release();
}

void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* child = getChildByTag(tag)) {
        removeChild(child, cleanup);
    }
}

void Node::removeChildByName(const std::string& name, bool cleanup) {
    if (Node* child = getChildByName(name)) {
        removeChild(child, cleanup);
    }
}

void Node::removeAllChildrenWithCleanup(bool cleanup) {
    // The list is read afresh on each pass, since exit callbacks may remove siblings or add new
    // children; those added are removed as well.
    while (!children_.empty()) {
        detachChild(children_.back(), cleanup);
    }
}

void Node::removeFromParentAndCleanup(bool cleanup) {
    if (parent_) {
        // The parent may have held the last reference, so this node may be gone when the call
        // returns.
        parent_->removeChild(this, cleanup);
    }
}

void Node::reorderChild(Node* child, int localZOrder) {
    if (!child || child->parent_ != this) {
        return;
    }
    child->localZOrder_ = localZOrder;
    // A new arrival stamp even at an unchanged z, so the child moves behind its equals in the list
    // and is drawn over them.
    child->orderOfArrival_ = nextArrival();
    // Nothing moves yet, and the tree stamp changes only once sorting really alters the order.
    sortDue();
}

Scene* Node::getScene() const {
    const Node* root = this;
    while (root->parent_) {
        root = root->parent_;
    }
    // The cast tells a scene from a plain root: in a detached branch the topmost node is usually
    // no Scene and the result is null.
    return dynamic_cast<Scene*>(const_cast<Node*>(root));
}

Node* Node::getChildByTag(int tag) const {
    // Looks at direct children only and returns the first match in list order, so with duplicate
    // tags a sort can change which child is found.
    for (Node* child : children_) {
        if (child->tag_ == tag) {
            return child;
        }
    }
    return nullptr;
}

Node* Node::getChildByName(const std::string& name) const {
    for (Node* child : children_) {
        if (child->name_ == name) {
            return child;
        }
    }
    return nullptr;
}

void Node::sortAllChildren() {
    if (!reorderChildDirty_) {
        return;
    }
    // Clears only this node's own mark; subtreeSortDue_ stays, since nodes further down may still
    // wait to be sorted.
    reorderChildDirty_ = false;
    // Arrival stamps are unique, so the order is total and any sort gives the same result.
    // The children are mostly in order already (a few changed z-order since the last sort):
    // insertion handles that in about one pass; far out of order, the general sort takes over.
    auto before = [](const Node* a, const Node* b) {
        if (a->localZOrder_ != b->localZOrder_) {
            return a->localZOrder_ < b->localZOrder_;
        }
        return a->orderOfArrival_ < b->orderOfArrival_;
    };
    // Eight shifts per child for the whole pass: 100 children may use 800 between them before
    // std::sort takes over.
    size_t budget = 8 * children_.size();
    bool moved = false;
    for (size_t i = 1; i < children_.size(); ++i) {
        Node* child = children_[i];
        size_t j = i;
        // Shifts larger siblings up until the child's slot is open: with z-orders 0, 0, 5, 1 only
        // the 5 moves, and one shift is spent.
        for (; j > 0 && budget > 0 && before(child, children_[j - 1]); --j, --budget) children_[j] = children_[j - 1];
        if (j != i) {
            // Needed even when the budget ran out halfway: it puts the child into the open slot,
            // so the list holds each child exactly once before std::sort sees it.
            children_[j] = child;
            moved = true;
        }
        if (budget == 0) {
            std::sort(children_.begin(), children_.end(), before);
            moved = true;
            break;
        }
    }
    // A pass that moved nothing leaves the stamps alone, so cached searches survive it.
    if (moved) treeChanged();
}

// ---------------------------------------------------------------- life in the running scene

void Node::onEnter() {
    // Set before the children enter, because runAction and the schedule calls read it to decide
    // whether new work starts paused.
    running_ = true;
    // Index loop: a child's onEnter may add further children.
    for (size_t i = 0; i < children_.size(); ++i) {
        children_[i]->onEnter();
    }
    // Wakes what was registered while the node was outside the running scene or was paused by
    // onExit.
    resume();
}

void Node::onEnterTransitionDidFinish() {
    for (size_t i = 0; i < children_.size(); ++i) {
        children_[i]->onEnterTransitionDidFinish();
    }
}

void Node::onExit() {
    // Exiting only pauses. A node removed without cleanup keeps its actions and callbacks and goes
    // on with them when it enters again.
    pause();
    running_ = false;
    for (size_t i = 0; i < children_.size(); ++i) {
        children_[i]->onExit();
    }
}

void Node::cleanup() {
    // Event listeners are not touched here; they stay bound until removed, at the latest in the
    // destructor.
    stopAllActions();
    unscheduleAllCallbacks();
    for (size_t i = 0; i < children_.size(); ++i) {
        children_[i]->cleanup();
    }
}

void Node::pause() {
    // Covers this node alone. Children are reached only through onEnter and onExit, so pausing a
    // node directly leaves its children running.
    Director* director = Director::getInstance();
    director->getScheduler()->pauseTarget(this);
    director->getActionManager()->pauseTarget(this);
    director->getEventDispatcher()->pauseEventListenersForTarget(this);
}

void Node::resume() {
    Director* director = Director::getInstance();
    director->getScheduler()->resumeTarget(this);
    director->getActionManager()->resumeTarget(this);
    director->getEventDispatcher()->resumeEventListenersForTarget(this);
}

// ---------------------------------------------------------------- actions

Action* Node::runAction(Action* action) {
    if (!action) {
        log("Node::runAction: null action ignored");
        return nullptr;
    }
    // An action started before the node enters is added paused, and the resume in onEnter sets it
    // going.
    Director::getInstance()->getActionManager()->addAction(action, this, !running_);
    return action;
}

void Node::stopAllActions() { Director::getInstance()->getActionManager()->removeAllActionsFromTarget(this); }

void Node::stopAction(Action* action) { Director::getInstance()->getActionManager()->removeAction(action); }

void Node::stopActionByTag(int tag) { Director::getInstance()->getActionManager()->removeActionByTag(tag, this); }

void Node::stopAllActionsByTag(int tag) {
    Director::getInstance()->getActionManager()->removeAllActionsByTag(tag, this);
}

Action* Node::getActionByTag(int tag) const {
    return Director::getInstance()->getActionManager()->getActionByTag(tag, this);
}

size_t Node::getNumberOfRunningActions() const {
    return Director::getInstance()->getActionManager()->getNumberOfRunningActionsInTarget(this);
}

// ---------------------------------------------------------------- scheduled callbacks

void Node::scheduleUpdate() { scheduleUpdateWithPriority(0); }

void Node::scheduleUpdateWithPriority(int priority) {
    // The callback captures the raw node, so the entry must not outlive it; the destructor
    // unschedules everything for this target.
    Director::getInstance()->getScheduler()->scheduleUpdate(this, priority, !running_,
                                                            [this](float dt) { update(dt); });
}

void Node::unscheduleUpdate() { Director::getInstance()->getScheduler()->unscheduleUpdate(this); }

void Node::update(float) {}

void Node::schedule(const std::function<void(float)>& callback, float interval, const std::string& key) {
    schedule(callback, interval, kRepeatForever, 0.0f, key);
}

void Node::schedule(const std::function<void(float)>& callback, const std::string& key) {
    schedule(callback, 0.0f, kRepeatForever, 0.0f, key);
}

void Node::schedule(const std::function<void(float)>& callback, float interval, unsigned int repeat, float delay,
                    const std::string& key) {
    // The other overloads and scheduleOnce all end here, so the paused state on a node that is not
    // running is decided in one place.
    Director::getInstance()->getScheduler()->schedule(callback, this, interval, repeat, delay, !running_, key);
}

void Node::scheduleOnce(const std::function<void(float)>& callback, float delay, const std::string& key) {
    // A repeat of 0 means a single call, so the wait is carried by delay and the interval plays no
    // part.
    schedule(callback, 0.0f, 0, delay, key);
}

void Node::unschedule(const std::string& key) { Director::getInstance()->getScheduler()->unschedule(key, this); }

void Node::unscheduleAllCallbacks() { Director::getInstance()->getScheduler()->unscheduleAllForTarget(this); }

bool Node::isScheduled(const std::string& key) const {
    return Director::getInstance()->getScheduler()->isScheduled(key, this);
}

// ---------------------------------------------------------------- drawing

void Node::visit(Renderer& renderer, const VisitState& parent) {
    // Returns before sorting, so a hidden node's whole subtree is passed over and its children
    // stay unsorted until it is shown or sorted by someone else.
    if (!visible_) {
        return;
    }
    VisitState mine;
    mine.transform = parent.transform * getNodeToParentTransform();
    mine.opacity = static_cast<uint8_t>(realOpacity_ * parent.opacity / 255);
    mine.color = multiplyColors(realColor_, parent.color);

    // What the children inherit: only what this node cascades.
    VisitState forChildren = mine;
    // Children start again from full opacity, which cuts off this node's value and everything
    // cascaded from above: a node at 100 that does not cascade still shows its children at their
    // own opacity. getDisplayedOpacity follows the same rule from below.
    if (!cascadeOpacityEnabled_) {
        forChildren.opacity = 255;
    }
    if (!cascadeColorEnabled_) {
        forChildren.color = Color3B::WHITE;
    }

    // The split below stops at the first child with z of 0 or more, so it holds only for a sorted
    // list. Children at -1, 0 and 2 draw as -1, this node, 0, 2.
    sortAllChildren();
    size_t i = 0;
    for (; i < children_.size() && children_[i]->localZOrder_ < 0; ++i) {
        children_[i]->visit(renderer, forChildren);
    }
    draw(renderer, mine);
    for (; i < children_.size(); ++i) {
        children_[i]->visit(renderer, forChildren);
    }
}

DrawCommand Node::placedCommand(DrawCommand::Kind kind, const VisitState& state) const {
    DrawCommand command;
    // Returns a command of its own that the caller may keep, at the price of new string storage;
    // scratchCommand with placeCommand avoids that.
    placeCommand(command, kind, state);
    return command;
}

void Node::placeCommand(DrawCommand& command, DrawCommand::Kind kind, const VisitState& state) const {
    // Every field back to its default one by one (cheaper than assigning a blank command),
    // the strings emptied but keeping their storage.
    command.texture.clear();
    command.frameName.clear();
    // A field added to DrawCommand needs its reset here too, or a reused command carries the
    // previous node's value into the next draw.
    command.textureRect = Rect();
    command.rotated = false;
    command.frameOffset = Vec2();
    command.flippedX = false;
    command.flippedY = false;
    command.repeatTexture = false;
    command.text.clear();
    command.fontFile.clear();
    command.fontSize = 0.0f;
    command.textColor = Color4B();
    command.outlineColor = Color4B();
    command.outlineSize = 0;
    command.hAlign = TextHAlignment::LEFT;
    command.vAlign = TextVAlignment::TOP;
    command.dimensions = Size();
    command.particles = nullptr;
    command.kind = kind;
    // The transform, tint and opacity come from the walk's state rather than the node's getters,
    // which would climb the ancestors again for each command.
    command.transform = state.transform;
    command.contentSize = getContentSize();
    command.color = state.color;
    command.opacity = state.opacity;
    command.source = this;
}

DrawCommand& Node::scratchCommand() {
    // One command per thread, overwritten by the next draw on it: fill and submit it within one
    // draw, and keep no reference to it.
    static thread_local DrawCommand command;
    return command;
}

void Node::draw(Renderer&, const VisitState&) {}

}  // namespace engine
