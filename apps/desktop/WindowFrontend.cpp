// The windowed frontend on SDL2: a window showing the design area scaled to fit, its
// events delivered to the director (mouse as touches, Escape and Backspace as the back key,
// minimising and focus as background and foreground), frames paced to the animation
// interval. Also the program's screenshots, drawn offscreen so they work headless.
#include <cmath>
#include <cstdio>
#include <memory>

#include "Classes/Scene/GameApp.h"
#include "apps/desktop/Display.h"
#include "apps/desktop/Frontend.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/render/Renderer.h"
#include "engine/render/sdl/OffscreenTarget.h"
#include "engine/render/sdl/SdlGraphics.h"
#include "engine/render/sdl/SdlRenderer.h"
#include "engine/render/sdl/SdlWindow.h"
#include "engine/scene/Scene.h"

namespace desktop {

namespace {

DisplaySettings& settings() {
    static DisplaySettings s;
    return s;
}

class SdlFrontend : public Frontend {
public:
    ~SdlFrontend() override {
        if (engine::Director* director = engine::Director::getInstanceIfExists()) {
            if (window_ && director->getRenderer() == &window_->getFrameRenderer()) director->setRenderer(nullptr);
        }
    }

    bool open(float frameWidth, float frameHeight) override {
        int width = settings().windowWidth, height = settings().windowHeight;
        if (width <= 0 || height <= 0) {
            engine::defaultWindowSize(static_cast<int>(frameWidth), static_cast<int>(frameHeight), width, height);
        }
        window_ = engine::SdlWindow::open("pigfarm", width, height, settings().drawing);
        if (!window_) return false;
        engine::SdlWindow::Handlers handlers;
        handlers.didEnterBackground = [] { GameApp::getInstance()->applicationDidEnterBackground(); };
        handlers.willEnterForeground = [] { GameApp::getInstance()->applicationWillEnterForeground(); };
        window_->setHandlers(handlers);
        engine::Director::getInstance()->setRenderer(&window_->getFrameRenderer());
        return true;
    }

    bool pumpEvents() override {
        // The window's size is the frame and touches map through it; the play area the game
        // laid itself out for (the phone's shape) stays whole whatever the window's shape,
        // with bars beside or above it.
        int w = 0, h = 0;
        SDL_GetWindowSize(window_->getSdlWindow(), &w, &h);
        engine::Director* director = engine::Director::getInstance();
        if (playArea_.width <= 0.0f) playArea_ = director->getVisibleSize();
        engine::Size frame = director->getFrameSize();
        if (w > 0 && h > 0 &&
            (frame.width != static_cast<float>(w) || frame.height != static_cast<float>(h) ||
             director->getResolutionPolicy() != engine::ResolutionPolicy::SHOW_ALL)) {
            director->setFrameSize(static_cast<float>(w), static_cast<float>(h));
            director->setDesignResolutionSize(playArea_.width, playArea_.height, engine::ResolutionPolicy::SHOW_ALL);
        }
        return window_->pumpEvents();
    }

    void present() override {
        // The frame was shown when the director drew it; wait for the next one.
        window_->waitForNextFrame(engine::Director::getInstance()->getAnimationInterval());
    }

    bool stepsClock() const override { return false; }

    void hide() override {
        SDL_HideWindow(window_->getSdlWindow());
        window_->pumpEvents();
    }

private:
    std::unique_ptr<engine::SdlWindow> window_;
    engine::Size playArea_;  // the design area the game chose at launch
};

}  // namespace

std::unique_ptr<Frontend> makeWindowFrontend() { return std::make_unique<SdlFrontend>(); }

void setDisplaySettings(const DisplaySettings& s) { settings() = s; }

const DisplaySettings& getDisplaySettings() { return settings(); }

bool parseWindowOption(const std::string& text, DisplaySettings& s) {
    return engine::parseWindowSize(text, s.windowWidth, s.windowHeight);
}

bool parseRendererOption(const std::string& text, DisplaySettings& s) {
    return engine::parseWindowDrawing(text, s.drawing);
}

bool startGraphics() { return engine::SdlGraphics::init(false); }

bool saveScreenshot(const std::string& file) {
    engine::Director* director = engine::Director::getInstanceIfExists();
    engine::Scene* scene = director ? director->getRunningScene() : nullptr;
    if (!scene) {
        engine::log("Screenshot: no scene to take \"%s\" of", file.c_str());
        return false;
    }
    if (!engine::SdlGraphics::init(false)) return false;
    engine::Size frame = director->getFrameSize();
    int width = static_cast<int>(std::lround(frame.width)), height = static_cast<int>(std::lround(frame.height));
    if (width <= 0 || height <= 0) {
        engine::Size visible = director->getVisibleSize();
        width = static_cast<int>(std::lround(visible.width));
        height = static_cast<int>(std::lround(visible.height));
    }
    engine::OffscreenTarget target(width, height);
    if (!target.isValid()) return false;
    engine::FrameInfo info;
    info.designSize = director->getVisibleSize();
    info.frameSize = engine::Size(static_cast<float>(width), static_cast<float>(height));
    info.frameNumber = director->getTotalFrames();
    engine::SdlRenderer& renderer = target.getRenderer();
    renderer.beginFrame(info);
    scene->visit(renderer, engine::VisitState{});
    renderer.endFrame();
    return target.savePng(file);
}

}  // namespace desktop
