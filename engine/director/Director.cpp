#include "engine/director/Director.h"

#include <algorithm>

#include "engine/actions/ActionManager.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/director/Scheduler.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/Touch.h"
#include "engine/render/NullRenderer.h"
#include "engine/scene/AnimationCache.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SpriteFrameCache.h"

namespace engine {

namespace {
Director* s_director = nullptr;
}

Director* Director::getInstance() {
    if (!s_director) {
        s_director = new Director();
    }
    return s_director;
}

Director* Director::getInstanceIfExists() { return s_director; }

void Director::reset() {
    if (s_director) {
        Director* director = s_director;
        director->purge();
        // Gone before its parts are destroyed: a late node destructor then finds no director
        // instead of half-destroyed services.
        s_director = nullptr;
        delete director;
    }
    // Objects autoreleased after the director went (by caches emptied above) go now too.
    PoolManager::getInstance()->getCurrentPool()->clear();
}

Director::Director()
    : _scheduler(new Scheduler()),
      _actionManager(new ActionManager()),
      _eventDispatcher(new EventDispatcher()),
      _nullRenderer(new NullRenderer()) {
    _renderer = _nullRenderer.get();
    // Actions advance before every node's own update.
    ActionManager* actions = _actionManager.get();
    _scheduler->scheduleUpdate(this, Scheduler::PRIORITY_SYSTEM, false, [actions](float dt) { actions->update(dt); });
}

Director::~Director() = default;

void Director::purge() {
    // Leave the running scene the way a replacement would, so every node runs its exit and
    // cleanup and lets go of its actions and callbacks.
    if (_runningScene) {
        _runningScene->onExit();
        _runningScene->cleanup();
    }
    ENGINE_SAFE_RELEASE_NULL(_runningScene);
    ENGINE_SAFE_RELEASE_NULL(_nextScene);
    for (auto& entry : _touches) {
        entry.second->release();
    }
    _touches.clear();
    _input.clear();
    _scheduler->removeAllFunctionsToBePerformedInMainThread();
    _actionManager->removeAllActions();
    _eventDispatcher->removeAllEventListeners();
    SpriteFrameCache::destroyInstance();
    AnimationCache::destroyInstance();
    // Release what the frame left in the pool while the services still exist: destructors
    // of nodes unregister from them. Draining may free objects that autorelease others.
    AutoreleasePool* pool = PoolManager::getInstance()->getCurrentPool();
    while (pool->size() > 0) {
        pool->clear();
    }
    _scheduler->unscheduleAll();
}

// ---------------------------------------------------------------- renderer

void Director::setRenderer(Renderer* renderer) { _renderer = renderer ? renderer : _nullRenderer.get(); }

// ---------------------------------------------------------------- geometry

void Director::setFrameSize(float width, float height) {
    if (width <= 0.0f || height <= 0.0f) {
        log("Director::setFrameSize: %gx%g is not a screen size; ignored", width, height);
        return;
    }
    _frameSize = Size(width, height);
    updateGeometry();
}

void Director::setDesignResolutionSize(float width, float height, ResolutionPolicy policy) {
    if (width <= 0.0f || (height <= 0.0f && policy != ResolutionPolicy::FIXED_WIDTH)) {
        log("Director::setDesignResolutionSize: %gx%g is not a design size; ignored", width, height);
        return;
    }
    _designSize = Size(width, height);
    _policy = policy;
    updateGeometry();
}

void Director::updateGeometry() {
    if (_designSize.width <= 0.0f) {
        _winSize = _frameSize;
        _scaleX = _scaleY = 1.0f;
        return;
    }
    // Without a known frame, the design size is the frame (headless runs).
    Size frame = _frameSize.width > 0.0f ? _frameSize : _designSize;
    if (frame.height <= 0.0f) {
        frame.height = frame.width;
    }
    Size design = _designSize;
    if (design.height <= 0.0f) {
        design.height = design.width * frame.height / frame.width;
    }
    float sx = frame.width / design.width;
    float sy = frame.height / design.height;
    switch (_policy) {
        case ResolutionPolicy::EXACT_FIT:
            break;
        case ResolutionPolicy::NO_BORDER:
            sx = sy = std::max(sx, sy);
            break;
        case ResolutionPolicy::SHOW_ALL:
            sx = sy = std::min(sx, sy);
            break;
        case ResolutionPolicy::FIXED_HEIGHT:
            sx = sy;
            design.width = frame.width / sx;
            break;
        case ResolutionPolicy::FIXED_WIDTH:
            sy = sx;
            design.height = frame.height / sy;
            break;
    }
    _scaleX = sx;
    _scaleY = sy;
    _winSize = design;
}

Size Director::getVisibleSize() const {
    if (_policy == ResolutionPolicy::NO_BORDER) {
        Size frame = _frameSize.width > 0.0f ? _frameSize : _winSize;
        return {frame.width / _scaleX, frame.height / _scaleY};
    }
    return _winSize;
}

Vec2 Director::getVisibleOrigin() const {
    if (_policy == ResolutionPolicy::NO_BORDER) {
        Size visible = getVisibleSize();
        return {(_winSize.width - visible.width) * 0.5f, (_winSize.height - visible.height) * 0.5f};
    }
    return Vec2::ZERO;
}

Vec2 Director::convertFrameToDesign(const Vec2& pixel) const {
    Size frame = _frameSize.width > 0.0f ? _frameSize : _winSize;
    // The design area is centred in the frame (bars for SHOW_ALL, cropping for NO_BORDER).
    float offsetX = (frame.width - _winSize.width * _scaleX) * 0.5f;
    float offsetY = (frame.height - _winSize.height * _scaleY) * 0.5f;
    float x = (pixel.x - offsetX) / _scaleX;
    float y = (frame.height - pixel.y - offsetY) / _scaleY;
    return {x, y};
}

void Director::setContentScaleFactor(float factor) {
    if (factor <= 0.0f) {
        log("Director::setContentScaleFactor: %g ignored", factor);
        return;
    }
    _contentScaleFactor = factor;
}

// ---------------------------------------------------------------- the loop

void Director::setAnimationInterval(float seconds) {
    if (seconds <= 0.0f) {
        log("Director::setAnimationInterval: %g ignored", seconds);
        return;
    }
    _animationInterval = seconds;
}

void Director::mainLoop() { mainLoop(_animationInterval); }

void Director::mainLoop(float dt) {
    if (!_animating || _ending) {
        return;
    }
    _deltaTime = std::max(0.0f, dt);
    setNextScene();
    _scheduler->runFunctionsFromMainThread();
    dispatchInput();
    _scheduler->update(_deltaTime);
    if (_drawing) drawScene();
    ++_totalFrames;
    PoolManager::getInstance()->getCurrentPool()->clear();
}

void Director::drawScene() {
    FrameInfo info;
    info.designSize = getVisibleSize();
    info.frameSize = _frameSize;
    info.frameNumber = _totalFrames;
    _renderer->beginFrame(info);
    if (_runningScene) {
        _runningScene->visit(*_renderer, VisitState{});
    }
    _renderer->endFrame();
}

// ---------------------------------------------------------------- scenes

void Director::runWithScene(Scene* scene) {
    if (_runningScene || _nextScene) {
        log("Director::runWithScene: a scene already runs; replacing it");
    }
    replaceScene(scene);
}

void Director::replaceScene(Scene* scene) {
    if (!scene) {
        log("Director::replaceScene: null scene ignored");
        return;
    }
    scene->retain();
    ENGINE_SAFE_RELEASE_NULL(_nextScene);
    _nextScene = scene;
}

void Director::setNextScene() {
    if (!_nextScene) {
        return;
    }
    Scene* old = _runningScene;
    _runningScene = _nextScene;
    _nextScene = nullptr;
    if (old) {
        old->onExit();
        old->cleanup();
        old->release();
    }
    _runningScene->onEnter();
    _runningScene->onEnterTransitionDidFinish();
}

// ---------------------------------------------------------------- input

void Director::queueInput(const InputEvent& event) {
    std::lock_guard<std::mutex> lock(_inputMutex);
    _input.push_back(event);
}

void Director::dispatchTouchBegan(int id, const Vec2& location) {
    queueInput({InputEvent::Kind::TouchBegan, id, location, KeyCode::KEY_NONE, false});
}

void Director::dispatchTouchMoved(int id, const Vec2& location) {
    queueInput({InputEvent::Kind::TouchMoved, id, location, KeyCode::KEY_NONE, false});
}

void Director::dispatchTouchEnded(int id, const Vec2& location) {
    queueInput({InputEvent::Kind::TouchEnded, id, location, KeyCode::KEY_NONE, false});
}

void Director::dispatchTouchCancelled(int id, const Vec2& location) {
    queueInput({InputEvent::Kind::TouchCancelled, id, location, KeyCode::KEY_NONE, false});
}

void Director::dispatchKey(KeyCode key, bool pressed) {
    queueInput({InputEvent::Kind::Key, 0, Vec2::ZERO, key, pressed});
}

void Director::dispatchKeyTap(KeyCode key) {
    dispatchKey(key, true);
    dispatchKey(key, false);
}

size_t Director::getQueuedInputCount() const {
    std::lock_guard<std::mutex> lock(_inputMutex);
    return _input.size();
}

void Director::dispatchInput() {
    std::vector<InputEvent> events;
    {
        std::lock_guard<std::mutex> lock(_inputMutex);
        events.swap(_input);
    }
    for (const InputEvent& e : events) {
        if (e.kind == InputEvent::Kind::Key) {
            _eventDispatcher->dispatchKeyboard(e.key, e.pressed);
            continue;
        }
        auto it = _touches.find(e.id);
        if (e.kind == InputEvent::Kind::TouchBegan) {
            if (it != _touches.end()) {
                // A begin without an end for the same finger: finish the old touch first.
                log("Director: touch %d began twice; cancelling the first", e.id);
                Touch* stale = it->second;
                _touches.erase(it);
                _eventDispatcher->dispatchTouch(EventTouch::EventCode::CANCELLED, stale);
                stale->release();
            }
            auto* touch = new Touch(e.id, e.location);
            _touches[e.id] = touch;
            _eventDispatcher->dispatchTouch(EventTouch::EventCode::BEGAN, touch);
            continue;
        }
        if (it == _touches.end()) {
            log("Director: touch %d moved or ended without beginning; ignored", e.id);
            continue;
        }
        Touch* touch = it->second;
        touch->moveTo(e.location);
        if (e.kind == InputEvent::Kind::TouchMoved) {
            _eventDispatcher->dispatchTouch(EventTouch::EventCode::MOVED, touch);
        } else {
            _touches.erase(it);
            _eventDispatcher->dispatchTouch(e.kind == InputEvent::Kind::TouchEnded ? EventTouch::EventCode::ENDED
                                                                                   : EventTouch::EventCode::CANCELLED,
                                            touch);
            touch->release();
        }
    }
}

}  // namespace engine
