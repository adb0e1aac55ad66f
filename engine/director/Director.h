#pragma once
// The engine's one director: it owns the scheduler, the action manager, the event
// dispatcher and the renderer, holds the running scene, knows the screen geometry (design
// resolution, frame size, visible area) and runs the frame.
//
// One frame is one call of mainLoop():
//   1. switch to a scene requested by runWithScene/replaceScene (the old one is destroyed),
//   2. run the work other threads queued for the main thread,
//   3. deliver the queued touches and keys,
//   4. run the scheduler: actions first, then node updates, then interval callbacks,
//   5. draw the running scene through the renderer,
//   6. drain the autorelease pool.
// A stopped or ending director does not step frames.
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "engine/events/KeyCode.h"
#include "engine/math/Size.h"
#include "engine/math/Vec2.h"

namespace engine {

class ActionManager;
class EventDispatcher;
class Renderer;
class Scene;
class Scheduler;
class Touch;

enum class ResolutionPolicy {
    EXACT_FIT,     // design size stretched to the frame
    NO_BORDER,     // one scale, the frame filled, the design area cropped
    SHOW_ALL,      // one scale, the whole design area shown, bars where the aspects differ
    FIXED_HEIGHT,  // design height kept, width follows the frame's aspect ratio
    FIXED_WIDTH,   // design width kept, height follows the frame's aspect ratio
};

class Director {
public:
    static Director* getInstance();
    // The director if one exists, without creating one.
    static Director* getInstanceIfExists();
    // Tears everything down (scenes, actions, callbacks, listeners, queued work, the
    // autorelease pool, the sprite-frame and animation caches) so the next getInstance()
    // starts from nothing. For tests and process exit.
    static void reset();

    Scheduler* getScheduler() const { return _scheduler.get(); }
    ActionManager* getActionManager() const { return _actionManager.get(); }
    EventDispatcher* getEventDispatcher() const { return _eventDispatcher.get(); }
    Renderer* getRenderer() const { return _renderer; }
    // Draws through `renderer` from now on (not owned; null restores the null renderer).
    void setRenderer(Renderer* renderer);

    // ---- geometry
    // The window or screen size in pixels.
    void setFrameSize(float width, float height);
    Size getFrameSize() const { return _frameSize; }
    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    Size getDesignResolutionSize() const { return _designSize; }
    ResolutionPolicy getResolutionPolicy() const { return _policy; }
    // The design-unit area the game lays out in (for FIXED_WIDTH: the design width and the
    // height the frame's aspect ratio gives it).
    Size getWinSize() const { return _winSize; }
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const;
    // Pixels per design unit on each axis.
    float getScaleX() const { return _scaleX; }
    float getScaleY() const { return _scaleY; }
    // A point in the frame (pixels, origin top-left, y down) in design coordinates.
    Vec2 convertFrameToDesign(const Vec2& pixel) const;
    void setContentScaleFactor(float factor);
    float getContentScaleFactor() const { return _contentScaleFactor; }

    // ---- the loop
    void setAnimationInterval(float seconds);
    float getAnimationInterval() const { return _animationInterval; }
    void stopAnimation() { _animating = false; }
    void startAnimation() { _animating = true; }
    bool isAnimating() const { return _animating; }
    // Whether a frame walks the scene into the renderer. A headless run that nobody watches
    // switches it off; a screenshot draws the scene on its own.
    void setDrawing(bool drawing) { _drawing = drawing; }
    bool isDrawing() const { return _drawing; }
    // One frame with the fixed delta of the animation interval.
    void mainLoop();
    // One frame with the given delta in seconds (a real-time driver).
    void mainLoop(float dt);
    // Asks the loop to finish; no frame runs after it.
    void end() { _ending = true; }
    bool isEnding() const { return _ending; }
    unsigned int getTotalFrames() const { return _totalFrames; }
    float getDeltaTime() const { return _deltaTime; }

    // ---- scenes
    // The scene becomes the running one at the start of the next frame.
    void runWithScene(Scene* scene);
    void replaceScene(Scene* scene);
    Scene* getRunningScene() const { return _runningScene; }

    // ---- input, queued by the program and delivered in the next frame (design coordinates)
    void dispatchTouchBegan(int id, const Vec2& location);
    void dispatchTouchMoved(int id, const Vec2& location);
    void dispatchTouchEnded(int id, const Vec2& location);
    void dispatchTouchCancelled(int id, const Vec2& location);
    void dispatchKey(KeyCode key, bool pressed);
    // A key press followed by its release.
    void dispatchKeyTap(KeyCode key);
    size_t getQueuedInputCount() const;

private:
    Director();
    ~Director();
    Director(const Director&) = delete;
    Director& operator=(const Director&) = delete;

    struct InputEvent {
        enum class Kind { TouchBegan, TouchMoved, TouchEnded, TouchCancelled, Key } kind;
        int id;
        Vec2 location;
        KeyCode key;
        bool pressed;
    };

    void updateGeometry();
    void setNextScene();
    void dispatchInput();
    void drawScene();
    void queueInput(const InputEvent& event);
    void purge();

    std::unique_ptr<Scheduler> _scheduler;
    std::unique_ptr<ActionManager> _actionManager;
    std::unique_ptr<EventDispatcher> _eventDispatcher;
    std::unique_ptr<Renderer> _nullRenderer;
    Renderer* _renderer = nullptr;

    Size _frameSize;
    Size _designSize;
    Size _winSize;
    ResolutionPolicy _policy = ResolutionPolicy::FIXED_WIDTH;
    float _scaleX = 1.0f;
    float _scaleY = 1.0f;
    float _contentScaleFactor = 1.0f;

    float _animationInterval = 1.0f / 60.0f;
    bool _animating = true;
    bool _drawing = true;
    bool _ending = false;
    unsigned int _totalFrames = 0;
    float _deltaTime = 0.0f;

    Scene* _runningScene = nullptr;
    Scene* _nextScene = nullptr;

    mutable std::mutex _inputMutex;
    std::vector<InputEvent> _input;
    std::unordered_map<int, Touch*> _touches;
};

}  // namespace engine
