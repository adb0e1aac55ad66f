/*
 * Drives the game one frame at a time and turns pixels into design units. Scene changes and input
 * are only recorded when requested; mainLoop later applies them in a fixed order, so scene hooks
 * and input handlers run at known points of the frame. Frame size, design size and policy feed
 * updateGeometry, whose scales and window size the visible-area and conversion methods then read.
 * The director holds one reference to the running scene, one to the waiting scene and one to each
 * touch in progress.
 */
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
// Null until the first getInstance() and again after reset().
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
        // Runs while getInstance() still returns this director, so exit and cleanup hooks can
        // reach its services.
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
    : scheduler_(new Scheduler()),
      actionManager_(new ActionManager()),
      eventDispatcher_(new EventDispatcher()),
      nullRenderer_(new NullRenderer()) {
    // From here on renderer_ is not null, since setRenderer swaps null for this one too; drawScene
    // relies on that.
    renderer_ = nullRenderer_.get();
    // Actions advance before every node's own update.
    ActionManager* actions = actionManager_.get();
    // The director's own address serves as the target, which keeps this entry apart from those of
    // nodes.
    scheduler_->scheduleUpdate(this, Scheduler::PRIORITY_SYSTEM, false, [actions](float dt) { actions->update(dt); });
}

Director::~Director() = default;

void Director::purge() {
    // Leave the running scene the way a replacement would, so every node runs its exit and
    // cleanup and lets go of its actions and callbacks.
    if (runningScene_) {
        runningScene_->onExit();
        runningScene_->cleanup();
    }
    ENGINE_SAFE_RELEASE_NULL(runningScene_);
    ENGINE_SAFE_RELEASE_NULL(nextScene_);
    // Touches still down are dropped without a CANCELLED event; only the reference held by the map
    // is given back.
    for (auto& entry : touches_) {
        entry.second->release();
    }
    touches_.clear();
    input_.clear();
    scheduler_->removeAllFunctionsToBePerformedInMainThread();
    actionManager_->removeAllActions();
    eventDispatcher_->removeAllEventListeners();
    SpriteFrameCache::destroyInstance();
    AnimationCache::destroyInstance();
    // Release what the frame left in the pool while the services still exist: destructors
    // of nodes unregister from them. Draining may free objects that autorelease others.
    AutoreleasePool* pool = PoolManager::getInstance()->getCurrentPool();
    while (pool->size() > 0) {
        pool->clear();
    }
    // This also removes the action update set up in the constructor, so a purged director no
    // longer advances actions and is fit only for deletion.
    scheduler_->unscheduleAll();
}

// ---------------------------------------------------------------- renderer

void Director::setRenderer(Renderer* renderer) { renderer_ = renderer ? renderer : nullRenderer_.get(); }

// ---------------------------------------------------------------- geometry

void Director::setFrameSize(float width, float height) {
    if (width <= 0.0f || height <= 0.0f) {
        log("Director::setFrameSize: %gx%g is not a screen size; ignored", width, height);
        return;
    }
    frameSize_ = Size(width, height);
    updateGeometry();
}

void Director::setDesignResolutionSize(float width, float height, ResolutionPolicy policy) {
    // FIXED_WIDTH may leave the height at zero, because updateGeometry derives it from the frame;
    // the other policies need both sides.
    if (width <= 0.0f || (height <= 0.0f && policy != ResolutionPolicy::FIXED_WIDTH)) {
        log("Director::setDesignResolutionSize: %gx%g is not a design size; ignored", width, height);
        return;
    }
    designSize_ = Size(width, height);
    policy_ = policy;
    updateGeometry();
}

// Recomputes scales and window size from scratch, so the frame size and the design size may be set
// in either order. For a 1920x1080 frame and a 960x640 design the raw scales are 2 and 1.6875,
// which the policy then reconciles.
void Director::updateGeometry() {
    // No design size has been set: one design unit is one pixel.
    if (designSize_.width <= 0.0f) {
        winSize_ = frameSize_;
        scaleX_ = scaleY_ = 1.0f;
        return;
    }
    // Without a known frame, the design size is the frame (headless runs).
    Size frame = frameSize_.width > 0.0f ? frameSize_ : designSize_;
    // Reached when neither a frame nor a design height is known; a square is assumed, so 960x0
    // becomes 960x960 at scale 1.
    if (frame.height <= 0.0f) {
        frame.height = frame.width;
    }
    Size design = designSize_;
    // A 960x0 design in a 1920x1080 frame gets the height 960 * 1080 / 1920 = 540.
    if (design.height <= 0.0f) {
        design.height = design.width * frame.height / frame.width;
    }
    float sx = frame.width / design.width;
    float sy = frame.height / design.height;
    switch (policy_) {
        case ResolutionPolicy::EXACT_FIT:
            break;
        // The larger scale, 2 in the example, makes the design 1280 pixels high, so 200 of them
        // fall outside the frame.
        case ResolutionPolicy::NO_BORDER:
            sx = sy = std::max(sx, sy);
            break;
        // The smaller scale, 1.6875, makes the design 1620 pixels wide and leaves a bar of 150 on
        // each side.
        case ResolutionPolicy::SHOW_ALL:
            sx = sy = std::min(sx, sy);
            break;
        // Scale 1.6875 on both axes; the width grows from 960 to about 1137.8 units.
        case ResolutionPolicy::FIXED_HEIGHT:
            sx = sy;
            design.width = frame.width / sx;
            break;
        // Scale 2 on both axes; the height shrinks from 640 to 540 units.
        case ResolutionPolicy::FIXED_WIDTH:
            sy = sx;
            design.height = frame.height / sy;
            break;
    }
    scaleX_ = sx;
    scaleY_ = sy;
    winSize_ = design;
}

// Only NO_BORDER crops the design area, so for the other policies the visible size is the window
// size. In the example it is 1920 / 2 by 1080 / 2, that is 960x540.
Size Director::getVisibleSize() const {
    if (policy_ == ResolutionPolicy::NO_BORDER) {
        Size frame = frameSize_.width > 0.0f ? frameSize_ : winSize_;
        return {frame.width / scaleX_, frame.height / scaleY_};
    }
    return winSize_;
}

// Half of the cropped part lies below the visible area: (640 - 540) / 2 gives the origin (0, 50)
// in the example.
Vec2 Director::getVisibleOrigin() const {
    if (policy_ == ResolutionPolicy::NO_BORDER) {
        Size visible = getVisibleSize();
        return {(winSize_.width - visible.width) * 0.5f, (winSize_.height - visible.height) * 0.5f};
    }
    return Vec2::ZERO;
}

Vec2 Director::convertFrameToDesign(const Vec2& pixel) const {
    Size frame = frameSize_.width > 0.0f ? frameSize_ : winSize_;
    // The design area is centred in the frame (bars for SHOW_ALL, cropping for NO_BORDER).
    float offsetX = (frame.width - winSize_.width * scaleX_) * 0.5f;
    // Negative under NO_BORDER, where the design is taller or wider than the frame: (1080 - 640 *
    // 2) / 2 = -100.
    float offsetY = (frame.height - winSize_.height * scaleY_) * 0.5f;
    float x = (pixel.x - offsetX) / scaleX_;
    // Flips the axis, since design y grows upwards. With the SHOW_ALL figures above, pixel (150,
    // 0) becomes (0, 640), the top left corner of the design.
    float y = (frame.height - pixel.y - offsetY) / scaleY_;
    return {x, y};
}

void Director::setContentScaleFactor(float factor) {
    if (factor <= 0.0f) {
        log("Director::setContentScaleFactor: %g ignored", factor);
        return;
    }
    contentScaleFactor_ = factor;
}

// ---------------------------------------------------------------- the loop

void Director::setAnimationInterval(float seconds) {
    if (seconds <= 0.0f) {
        log("Director::setAnimationInterval: %g ignored", seconds);
        return;
    }
    animationInterval_ = seconds;
}

void Director::mainLoop() { mainLoop(animationInterval_); }

void Director::mainLoop(float dt) {
    // Nothing is consumed while stopped: a requested scene, queued input and queued functions wait
    // until frames run again. A call to end() or stopAnimation() from inside a frame still lets
    // that frame finish.
    if (!animating_ || ending_) {
        return;
    }
    // A negative delta counts as zero, so callbacks do not see time run backwards.
    deltaTime_ = std::max(0.0f, dt);
    setNextScene();
    scheduler_->runFunctionsFromMainThread();
    dispatchInput();
    scheduler_->update(deltaTime_);
    if (drawing_) drawScene();
    // Counted after drawing, so the first frame reaches the renderer as number 0.
    ++totalFrames_;
    PoolManager::getInstance()->getCurrentPool()->clear();
}

// The renderer gets a begin and an end even without a running scene. The size passed as the design
// size is the visible part, not the whole window size.
void Director::drawScene() {
    FrameInfo info;
    info.designSize = getVisibleSize();
    info.frameSize = frameSize_;
    info.frameNumber = totalFrames_;
    renderer_->beginFrame(info);
    if (runningScene_) {
        runningScene_->visit(*renderer_, VisitState{});
    }
    renderer_->endFrame();
}

// ---------------------------------------------------------------- scenes

void Director::runWithScene(Scene* scene) {
    if (runningScene_ || nextScene_) {
        log("Director::runWithScene: a scene already runs; replacing it");
    }
    replaceScene(scene);
}

void Director::replaceScene(Scene* scene) {
    if (!scene) {
        log("Director::replaceScene: null scene ignored");
        return;
    }
    // Retained before the waiting scene is released: asking twice for the same scene could
    // otherwise delete it in between. Of several requests before one frame, the last wins.
    scene->retain();
    ENGINE_SAFE_RELEASE_NULL(nextScene_);
    nextScene_ = scene;
}

void Director::setNextScene() {
    if (!nextScene_) {
        return;
    }
    // The reference moves from nextScene_ to runningScene_ without a retain. Both fields are
    // settled before any hook runs, so a replaceScene() call from a hook is kept for the next
    // frame.
    Scene* old = runningScene_;
    runningScene_ = nextScene_;
    nextScene_ = nullptr;
    if (old) {
        // The old scene has left completely before the new one enters, so the two are not active
        // together.
        old->onExit();
        old->cleanup();
        old->release();
    }
    runningScene_->onEnter();
    runningScene_->onEnterTransitionDidFinish();
}

// ---------------------------------------------------------------- input

void Director::queueInput(const InputEvent& event) {
    // The lock lets another thread queue input while the loop takes the queue over.
    std::lock_guard<std::mutex> lock(inputMutex_);
    input_.push_back(event);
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

// Both halves land in the same frame when queued together, so a handler polling once per frame may
// see the key already up.
void Director::dispatchKeyTap(KeyCode key) {
    dispatchKey(key, true);
    dispatchKey(key, false);
}

size_t Director::getQueuedInputCount() const {
    std::lock_guard<std::mutex> lock(inputMutex_);
    return input_.size();
}

void Director::dispatchInput() {
    std::vector<InputEvent> events;
    {
        std::lock_guard<std::mutex> lock(inputMutex_);
        // Handlers run without the lock and may queue input themselves; those events go into the
        // emptied queue and wait for the next frame.
        events.swap(input_);
    }
    for (const InputEvent& e : events) {
        if (e.kind == InputEvent::Kind::Key) {
            eventDispatcher_->dispatchKeyboard(e.key, e.pressed);
            continue;
        }
        auto it = touches_.find(e.id);
        if (e.kind == InputEvent::Kind::TouchBegan) {
            if (it != touches_.end()) {
                // A begin without an end for the same finger: finish the old touch first.
                log("Director: touch %d began twice; cancelling the first", e.id);
                Touch* stale = it->second;
                // Leaves the map before the handlers run; the reference is then held here until
                // the release below.
                touches_.erase(it);
                eventDispatcher_->dispatchTouch(EventTouch::EventCode::CANCELLED, stale);
                stale->release();
            }
            auto* touch = new Touch(e.id, e.location);
            // The map takes over the creation reference; it is given back when the touch ends, is
            // cancelled or is replaced.
            touches_[e.id] = touch;
            eventDispatcher_->dispatchTouch(EventTouch::EventCode::BEGAN, touch);
            continue;
        }
        if (it == touches_.end()) {
            log("Director: touch %d moved or ended without beginning; ignored", e.id);
            continue;
        }
        Touch* touch = it->second;
        // Done before the kinds are told apart, so an ended or cancelled touch also reports its
        // final position.
        touch->moveTo(e.location);
        if (e.kind == InputEvent::Kind::TouchMoved) {
            eventDispatcher_->dispatchTouch(EventTouch::EventCode::MOVED, touch);
        } else {
            touches_.erase(it);
            eventDispatcher_->dispatchTouch(e.kind == InputEvent::Kind::TouchEnded ? EventTouch::EventCode::ENDED
                                                                                   : EventTouch::EventCode::CANCELLED,
                                            touch);
            touch->release();
        }
    }
}

}  // namespace engine
