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
const char* const kUpdateKey = "engine.node.update";
}

Node::Node() = default;

Node::~Node() {
    for (Node* child : _children) {
        child->setParent(nullptr);
        child->release();
    }
    _children.clear();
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

unsigned long long Node::nextArrival() {
    static unsigned long long counter = 0;
    return ++counter;
}

// ---------------------------------------------------------------- place in the parent

void Node::markTransformDirty() { _transformDirty = true; }

void Node::setPosition(const Vec2& position) {
    if (_position != position) {
        _position = position;
        markTransformDirty();
    }
}

void Node::setAnchorPoint(const Vec2& anchor) {
    if (_anchorPoint != anchor) {
        _anchorPoint = anchor;
        markTransformDirty();
    }
}

Vec2 Node::getAnchorPointInPoints() const {
    return {_anchorPoint.x * _contentSize.width, _anchorPoint.y * _contentSize.height};
}

void Node::setContentSize(const Size& size) {
    if (_contentSize != size) {
        _contentSize = size;
        markTransformDirty();
        onContentSizeChanged();
    }
}

void Node::setIgnoreAnchorPointForPosition(bool ignore) {
    if (_ignoreAnchorPointForPosition != ignore) {
        _ignoreAnchorPointForPosition = ignore;
        markTransformDirty();
    }
}

void Node::setScale(float scale) {
    setScaleX(scale);
    setScaleY(scale);
}

void Node::setScale(float scaleX, float scaleY) {
    setScaleX(scaleX);
    setScaleY(scaleY);
}

void Node::setScaleX(float scaleX) {
    if (_scaleX != scaleX) {
        _scaleX = scaleX;
        markTransformDirty();
    }
}

void Node::setScaleY(float scaleY) {
    if (_scaleY != scaleY) {
        _scaleY = scaleY;
        markTransformDirty();
    }
}

void Node::setRotation(float degrees) {
    if (_rotation != degrees) {
        _rotation = degrees;
        markTransformDirty();
    }
}

void Node::setLocalZOrder(int z) {
    if (_localZOrder == z) {
        return;
    }
    if (_parent) {
        _parent->reorderChild(this, z);
    } else {
        _localZOrder = z;
    }
}

// ---------------------------------------------------------------- look

void Node::setVisible(bool visible) { _visible = visible; }

void Node::setOpacity(uint8_t opacity) { _realOpacity = opacity; }

uint8_t Node::getDisplayedOpacity() const {
    if (_parent && _parent->isCascadeOpacityEnabled()) {
        return static_cast<uint8_t>(_realOpacity * _parent->getDisplayedOpacity() / 255);
    }
    return _realOpacity;
}

void Node::setColor(const Color3B& color) { _realColor = color; }

Color3B Node::getDisplayedColor() const {
    if (_parent && _parent->isCascadeColorEnabled()) {
        return multiplyColors(_realColor, _parent->getDisplayedColor());
    }
    return _realColor;
}

// ---------------------------------------------------------------- transforms

const AffineTransform& Node::getNodeToParentTransform() const {
    if (_transformDirty) {
        Vec2 anchor = getAnchorPointInPoints();
        Vec2 position = _position;
        if (_ignoreAnchorPointForPosition) {
            position += anchor;
        }
        _transform = AffineTransform::translation(position.x, position.y) *
                     AffineTransform::rotationDegrees(_rotation) * AffineTransform::scaling(_scaleX, _scaleY) *
                     AffineTransform::translation(-anchor.x, -anchor.y);
        _transformDirty = false;
    }
    return _transform;
}

AffineTransform Node::getNodeToWorldTransform() const {
    AffineTransform t = getNodeToParentTransform();
    for (const Node* p = _parent; p; p = p->_parent) {
        t = p->getNodeToParentTransform() * t;
    }
    return t;
}

Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const { return getWorldToNodeTransform().apply(worldPoint); }

Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const { return getNodeToWorldTransform().apply(nodePoint); }

Vec2 Node::convertToNodeSpaceAR(const Vec2& worldPoint) const {
    return convertToNodeSpace(worldPoint) - getAnchorPointInPoints();
}

Vec2 Node::convertToWorldSpaceAR(const Vec2& nodePoint) const {
    return convertToWorldSpace(nodePoint + getAnchorPointInPoints());
}

Rect Node::getBoundingBox() const {
    return getNodeToParentTransform().apply(Rect(0, 0, _contentSize.width, _contentSize.height));
}

// ---------------------------------------------------------------- children

void Node::addChild(Node* child) { addChild(child, child ? child->_localZOrder : 0); }

void Node::addChild(Node* child, int localZOrder) {
    if (!child) {
        log("Node::addChild: null child ignored");
        return;
    }
    if (child->_parent) {
        log("Node::addChild: node \"%s\" already has a parent; ignored", child->_name.c_str());
        return;
    }
    if (child == this) {
        log("Node::addChild: a node cannot be its own child");
        return;
    }
    insertChild(child, localZOrder);
    if (_running) {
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
        child->setName(name);
    }
    addChild(child, localZOrder);
}

void Node::insertChild(Node* child, int z) {
    child->retain();
    _children.push_back(child);
    child->_localZOrder = z;
    child->_orderOfArrival = nextArrival();
    child->setParent(this);
    _reorderChildDirty = true;
}

void Node::removeChild(Node* child, bool cleanup) {
    if (!child) {
        return;
    }
    auto it = std::find(_children.begin(), _children.end(), child);
    if (it == _children.end()) {
        return;
    }
    detachChild(child, cleanup);
}

void Node::detachChild(Node* child, bool cleanup) {
    // Keep the child alive through its exit callbacks, which may release the last outside
    // reference.
    child->retain();
    if (_running) {
        child->onExit();
    }
    if (cleanup) {
        child->cleanup();
    }
    // The exit callbacks may have reordered or removed siblings; find the child again.
    auto it = std::find(_children.begin(), _children.end(), child);
    if (it != _children.end()) {
        _children.erase(it);
        child->setParent(nullptr);
        child->release();
    }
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
    while (!_children.empty()) {
        detachChild(_children.back(), cleanup);
    }
}

void Node::removeFromParentAndCleanup(bool cleanup) {
    if (_parent) {
        _parent->removeChild(this, cleanup);
    }
}

void Node::reorderChild(Node* child, int localZOrder) {
    if (!child || child->_parent != this) {
        return;
    }
    child->_localZOrder = localZOrder;
    child->_orderOfArrival = nextArrival();
    _reorderChildDirty = true;
}

Scene* Node::getScene() const {
    const Node* root = this;
    while (root->_parent) {
        root = root->_parent;
    }
    return dynamic_cast<Scene*>(const_cast<Node*>(root));
}

Node* Node::getChildByTag(int tag) const {
    for (Node* child : _children) {
        if (child->_tag == tag) {
            return child;
        }
    }
    return nullptr;
}

Node* Node::getChildByName(const std::string& name) const {
    for (Node* child : _children) {
        if (child->_name == name) {
            return child;
        }
    }
    return nullptr;
}

void Node::sortAllChildren() {
    if (!_reorderChildDirty) {
        return;
    }
    std::sort(_children.begin(), _children.end(), [](const Node* a, const Node* b) {
        if (a->_localZOrder != b->_localZOrder) {
            return a->_localZOrder < b->_localZOrder;
        }
        return a->_orderOfArrival < b->_orderOfArrival;
    });
    _reorderChildDirty = false;
}

// ---------------------------------------------------------------- life in the running scene

void Node::onEnter() {
    _running = true;
    // Index loop: a child's onEnter may add further children.
    for (size_t i = 0; i < _children.size(); ++i) {
        _children[i]->onEnter();
    }
    resume();
}

void Node::onEnterTransitionDidFinish() {
    for (size_t i = 0; i < _children.size(); ++i) {
        _children[i]->onEnterTransitionDidFinish();
    }
}

void Node::onExit() {
    pause();
    _running = false;
    for (size_t i = 0; i < _children.size(); ++i) {
        _children[i]->onExit();
    }
}

void Node::cleanup() {
    stopAllActions();
    unscheduleAllCallbacks();
    for (size_t i = 0; i < _children.size(); ++i) {
        _children[i]->cleanup();
    }
}

void Node::pause() {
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
    Director::getInstance()->getActionManager()->addAction(action, this, !_running);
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
    Director::getInstance()->getScheduler()->scheduleUpdate(this, priority, !_running,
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
    Director::getInstance()->getScheduler()->schedule(callback, this, interval, repeat, delay, !_running, key);
}

void Node::scheduleOnce(const std::function<void(float)>& callback, float delay, const std::string& key) {
    schedule(callback, 0.0f, 0, delay, key);
}

void Node::unschedule(const std::string& key) { Director::getInstance()->getScheduler()->unschedule(key, this); }

void Node::unscheduleAllCallbacks() { Director::getInstance()->getScheduler()->unscheduleAllForTarget(this); }

bool Node::isScheduled(const std::string& key) const {
    return Director::getInstance()->getScheduler()->isScheduled(key, this);
}

// ---------------------------------------------------------------- drawing

void Node::visit(Renderer& renderer, const VisitState& parent) {
    if (!_visible) {
        return;
    }
    VisitState mine;
    mine.transform = parent.transform * getNodeToParentTransform();
    mine.opacity = static_cast<uint8_t>(_realOpacity * parent.opacity / 255);
    mine.color = multiplyColors(_realColor, parent.color);

    // What the children inherit: only what this node cascades.
    VisitState forChildren = mine;
    if (!_cascadeOpacityEnabled) {
        forChildren.opacity = 255;
    }
    if (!_cascadeColorEnabled) {
        forChildren.color = Color3B::WHITE;
    }

    sortAllChildren();
    size_t i = 0;
    for (; i < _children.size() && _children[i]->_localZOrder < 0; ++i) {
        _children[i]->visit(renderer, forChildren);
    }
    draw(renderer, mine);
    for (; i < _children.size(); ++i) {
        _children[i]->visit(renderer, forChildren);
    }
}

void Node::draw(Renderer&, const VisitState&) {}

}  // namespace engine
