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

    Scheduler* getScheduler() const { return scheduler_.get(); }
    ActionManager* getActionManager() const { return actionManager_.get(); }
    EventDispatcher* getEventDispatcher() const { return eventDispatcher_.get(); }
    Renderer* getRenderer() const { return renderer_; }
    // Draws through `renderer` from now on (not owned; null restores the null renderer).
    void setRenderer(Renderer* renderer);

    // ---- geometry
    // The window or screen size in pixels.
    void setFrameSize(float width, float height);
    Size getFrameSize() const { return frameSize_; }
    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    Size getDesignResolutionSize() const { return designSize_; }
    ResolutionPolicy getResolutionPolicy() const { return policy_; }
    // The design-unit area the game lays out in (for FIXED_WIDTH: the design width and the
    // height the frame's aspect ratio gives it).
    Size getWinSize() const { return winSize_; }
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const;
    // Pixels per design unit on each axis.
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }
    // A point in the frame (pixels, origin top-left, y down) in design coordinates.
    Vec2 convertFrameToDesign(const Vec2& pixel) const;
    void setContentScaleFactor(float factor);
    float getContentScaleFactor() const { return contentScaleFactor_; }

    // ---- the loop
    void setAnimationInterval(float seconds);
    float getAnimationInterval() const { return animationInterval_; }
    void stopAnimation() { animating_ = false; }
    void startAnimation() { animating_ = true; }
    bool isAnimating() const { return animating_; }
    // Whether a frame walks the scene into the renderer. A headless run that nobody watches
    // switches it off; a screenshot draws the scene on its own.
    void setDrawing(bool drawing) { drawing_ = drawing; }
    bool isDrawing() const { return drawing_; }
    // One frame with the fixed delta of the animation interval.
    void mainLoop();
    // One frame with the given delta in seconds (a real-time driver).
    void mainLoop(float dt);
    // Asks the loop to finish; no frame runs after it.
    void end() { ending_ = true; }
    bool isEnding() const { return ending_; }
    unsigned int getTotalFrames() const { return totalFrames_; }
    float getDeltaTime() const { return deltaTime_; }

    // ---- scenes
    // The scene becomes the running one at the start of the next frame.
    void runWithScene(Scene* scene);
    void replaceScene(Scene* scene);
    Scene* getRunningScene() const { return runningScene_; }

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

    std::unique_ptr<Scheduler> scheduler_;
    std::unique_ptr<ActionManager> actionManager_;
    std::unique_ptr<EventDispatcher> eventDispatcher_;
    std::unique_ptr<Renderer> nullRenderer_;
    Renderer* renderer_ = nullptr;

    Size frameSize_;
    Size designSize_;
    Size winSize_;
    ResolutionPolicy policy_ = ResolutionPolicy::FIXED_WIDTH;
    float scaleX_ = 1.0f;
    float scaleY_ = 1.0f;
    float contentScaleFactor_ = 1.0f;

    float animationInterval_ = 1.0f / 60.0f;
    bool animating_ = true;
    bool drawing_ = true;
    bool ending_ = false;
    unsigned int totalFrames_ = 0;
    float deltaTime_ = 0.0f;

    Scene* runningScene_ = nullptr;
    Scene* nextScene_ = nullptr;

    mutable std::mutex inputMutex_;
    std::vector<InputEvent> input_;
    std::unordered_map<int, Touch*> touches_;
};

}  // namespace engine
