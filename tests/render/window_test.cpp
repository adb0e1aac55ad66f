// The window's event translation, on SDL's dummy video driver (no display needed): mouse
// press, drag and release become touches at design coordinates, Escape and Backspace the
// back key, minimising and focus changes the application's background and foreground.
#include <gtest/gtest.h>

#include <cstdlib>

#include "RenderFixture.h"
#include "engine/director/Director.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "engine/events/Touch.h"
#include "engine/render/sdl/SdlGraphics.h"
#include "engine/render/sdl/SdlRenderer.h"
#include "engine/render/sdl/SdlWindow.h"
#include "engine/scene/Scene.h"

namespace {

using namespace engine;

// Each test starts with an open 320x568 window, a running scene and listeners that write into one
// list. The helpers hand events straight to handleEvent instead of going through SDL's queue, so
// their order is exact. Touches and keys reach the listeners with the next mainLoop, while the
// background and foreground handlers run inside handleEvent.
class WindowTest : public rendertest::RenderTest {
protected:
    void SetUp() override {
        // SDL reads the variable when video starts, so it has to be set before the window opens.
        // The final 1 replaces a value already in the environment.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        RenderTest::SetUp();
        director = Director::getInstance();
        // The width is held at 640 and the height follows the window's shape: 568 * 640 / 320 =
        // 1136.
        director->setDesignResolutionSize(640, 0, ResolutionPolicy::FIXED_WIDTH);
        window = SdlWindow::open("render test", 320, 568);
        // Skipping returns from here at once, but gtest still runs TearDown, with scene null and
        // no window.
        if (!window) GTEST_SKIP() << "no SDL video driver";
        director->setRenderer(&window->getRenderer());
        scene = Scene::create();
        director->runWithScene(scene);
        director->mainLoop();

        auto* touches = EventListenerTouchOneByOne::create();
        touches->onTouchBegan = [this](Touch* t, Event*) {
            seen.push_back("began " + where(t));
            return true;
        };
        touches->onTouchMoved = [this](Touch* t, Event*) { seen.push_back("moved " + where(t)); };
        touches->onTouchEnded = [this](Touch* t, Event*) { seen.push_back("ended " + where(t)); };
        touches->onTouchCancelled = [this](Touch*, Event*) { seen.push_back("cancelled"); };
        director->getEventDispatcher()->addEventListenerWithFixedPriority(touches, 1);

        SdlWindow::Handlers handlers;
        handlers.didEnterBackground = [this] { seen.push_back("background"); };
        handlers.willEnterForeground = [this] { seen.push_back("foreground"); };
        window->setHandlers(handlers);
    }
    void TearDown() override {
        // The director holds a bare pointer to a renderer that belongs to the window, so it has to
        // let go before the window is destroyed. The pointer is null if SetUp stopped early.
        if (director) director->setRenderer(nullptr);
        RenderTest::TearDown();
        // Left to the member's destructor, the window would close only after the SDL shutdown
        // below.
        window.reset();
        // The other suites run without video, as the headless program does.
        SdlGraphics::shutdown();
    }
    static std::string where(Touch* t) {
        // Rounding rather than truncating keeps a float such as 135.9999 from being recorded as
        // 135.
        Vec2 p = t->getLocation();
        return std::to_string(static_cast<int>(std::lround(p.x))) + "," +
               std::to_string(static_cast<int>(std::lround(p.y)));
    }
    // Takes window pixels with y down. SDL_Event is a union, so the type decides which member is
    // filled. A motion event carries no button state here, so a drag can be told from hovering
    // only by the press before it.
    void mouse(Uint32 type, int x, int y) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = x;
            e.motion.y = y;
        } else {
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = x;
            e.button.y = y;
        }
        window->handleEvent(e);
    }
    void key(SDL_Keycode sym) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = sym;
        window->handleEvent(e);
        // Only the type changes; the key code stays in the event for the release, which is what
        // the back key test listens for.
        e.type = SDL_KEYUP;
        window->handleEvent(e);
    }
    void windowEvent(Uint8 what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = what;
        window->handleEvent(e);
    }

    Director* director = nullptr;
    std::unique_ptr<SdlWindow> window;
    Scene* scene = nullptr;
    // Touches, keys and window changes share one list, so the tests can check their order against
    // each other and an unexpected extra entry fails the comparison.
    std::vector<std::string> seen;
};

TEST_F(WindowTest, MouseDragIsOneTouchInDesignCoordinates) {
    // The 320-wide window shows the 640-wide design area: two units per pixel, y up.
    mouse(SDL_MOUSEMOTION, 10, 10);  // hovering is no touch
    // x is 100 * 2 = 200 and y is (568 - 500) * 2 = 136, the first entry expected below.
    mouse(SDL_MOUSEBUTTONDOWN, 100, 500);
    mouse(SDL_MOUSEMOTION, 110, 490);
    mouse(SDL_MOUSEBUTTONUP, 120, 480);
    director->mainLoop();
    EXPECT_EQ(seen, (std::vector<std::string>{"began 200,136", "moved 220,156", "ended 240,176"}));
}

TEST_F(WindowTest, EscapeAndBackspaceAreTheBackKey) {
    auto* keys = EventListenerKeyboard::create();
    keys->onKeyReleased = [this](KeyCode key, Event*) {
        if (key == KeyCode::KEY_BACK) seen.push_back("back");
    };
    director->getEventDispatcher()->addEventListenerWithFixedPriority(keys, 1);
    key(SDLK_ESCAPE);
    key(SDLK_BACKSPACE);
    // An ordinary key has to add nothing, hence two entries for three keys.
    key(SDLK_a);
    director->mainLoop();
    EXPECT_EQ(seen, (std::vector<std::string>{"back", "back"}));
}

TEST_F(WindowTest, MinimisingAndFocusAreBackgroundAndForeground) {
    windowEvent(SDL_WINDOWEVENT_FOCUS_LOST);  // never had the focus: nothing happens
    EXPECT_TRUE(seen.empty());
    windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    EXPECT_TRUE(seen.empty());  // was never away
    // Minimising and the focus loss after it give one "background", and restoring gives one
    // "foreground". The loss and gain of focus that follow make the second pair.
    windowEvent(SDL_WINDOWEVENT_MINIMIZED);
    windowEvent(SDL_WINDOWEVENT_FOCUS_LOST);  // already away: once is enough
    windowEvent(SDL_WINDOWEVENT_RESTORED);
    windowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    EXPECT_EQ(seen, (std::vector<std::string>{"background", "foreground", "background", "foreground"}));
    EXPECT_FALSE(window->isInBackground());
}

TEST_F(WindowTest, LeavingMidDragCancelsTheTouch) {
    mouse(SDL_MOUSEBUTTONDOWN, 100, 100);
    windowEvent(SDL_WINDOWEVENT_MINIMIZED);
    director->mainLoop();
    // Fatal on a wrong count, because the lines below index the list.
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0], "background");  // the handler runs at once, touches with the frame
    EXPECT_EQ(seen[1].rfind("began", 0), 0u);
    EXPECT_EQ(seen[2], "cancelled");
}

TEST_F(WindowTest, FramesReachTheWindowAndScreenshotsAreWritten) {
    window->getRenderer().requestScreenshot(outputPath("render_window.png"));
    director->mainLoop();
    EXPECT_TRUE(window->getRenderer().lastScreenshotOk());
    EXPECT_FALSE(window->pumpEvents() && window->isClosed());
}

TEST_F(WindowTest, WithoutAnAcceleratedRendererTheRasterizerDrawsAndSaysWhy) {
    // The dummy driver has no accelerated renderer: the engine's rasterizer draws into the
    // window surface, and the frames reach it through the redraw filter.
    EXPECT_TRUE(window->getRenderer().isSoftware());
    EXPECT_NE(window->getDrawingReason().find("engine's rasterizer"), std::string::npos) << window->getDrawingReason();
    EXPECT_EQ(countLogs("SdlWindow: drawing with"), 1u);
    director->setRenderer(&window->getFrameRenderer());
    // Counted after the renderer is switched, so just the two frames below can add to it.
    const uint64_t drawn = window->getFrameRenderer().getDrawnFrames();
    director->mainLoop();
    director->mainLoop();  // the empty scene again: nothing new to draw
    EXPECT_EQ(window->getFrameRenderer().getDrawnFrames(), drawn + 1);

    // Closing the window destroys the renderer the director is using, so it is detached before the
    // second window is opened.
    director->setRenderer(nullptr);
    window.reset();
    window = SdlWindow::open("render test", 320, 568, WindowDrawing::Software);
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->getRenderer().isSoftware());
    EXPECT_NE(window->getDrawingReason().find("as the settings ask"), std::string::npos) << window->getDrawingReason();
}

TEST(WindowSizeTest, ParsesSizesAndDefaultsToThePhoneShape) {
    int w = 0, h = 0;
    EXPECT_TRUE(engine::parseWindowSize("640x1136", w, h));
    EXPECT_EQ(w, 640);
    EXPECT_EQ(h, 1136);
    // "10x10" and "99999x900" are well formed but out of range; the others break the format, the
    // capital X included.
    for (const char* bad : {"", "640", "640x", "x900", "640x900x2", "10x10", "640X900", "-5x900", "99999x900"}) {
        EXPECT_FALSE(engine::parseWindowSize(bad, w, h)) << bad;
    }
    engine::defaultWindowSize(640, 1136, w, h);
    EXPECT_EQ(h, 900);
    // The height is fixed first and the width follows the design's shape: 900 * 640 / 1136 =
    // 507.04, cut to 507.
    EXPECT_EQ(w, 507);
}

}  // namespace
