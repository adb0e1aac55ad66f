#pragma once
// The desktop's window: an SDL window with its renderer and the engine renderer drawing into
// it, plus the translation of the window's events into the engine's input and the
// application's life:
//  - the picture is drawn by SDL's accelerated renderer when a graphics card draws it, and
//    otherwise (no accelerated renderer, SDL's own software one, or OpenGL drawn on the CPU
//    by llvmpipe, softpipe or swrast) by the engine's rasterizer, whose finished picture is
//    shown in one update of the window surface; a setting may force either. One log line at
//    opening says which path draws and why,
//  - frames that show nothing new are not drawn again, and nothing is drawn while the
//    window is hidden or minimised (RedrawFilter); the rasterizer redraws and shows only
//    the bands of the window whose quads changed,
//  - the left mouse button pressed, dragged and released is touch 0 began, moved, ended
//    (at the point in design coordinates); losing the window mid-drag cancels it,
//  - Escape, Backspace and the Android back key are the back key,
//  - minimising or losing the focus (after having had it) is going to the background,
//    restoring or regaining it is coming back to the foreground,
//  - a resized window changes the director's frame size, closing it ends the program.
#include <SDL.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "engine/render/sdl/RedrawFilter.h"
#include "engine/render/sdl/WindowDrawing.h"

namespace engine {

class SdlRenderer;

// The window height when none is asked for, and the width that shows the phone's shape.
constexpr int kDefaultWindowHeight = 900;
void defaultWindowSize(int designWidth, int designHeight, int& width, int& height);
// Reads "WxH" (such as "640x1136"); false for anything else or sizes out of 64..8192.
bool parseWindowSize(const std::string& text, int& width, int& height);
// Shrinks a window of width x height, keeping its shape, until it fits a screen area of
// screenWidth x screenHeight (the room the desktop leaves for windows); a size that fits, or
// an unknown screen (0 or less), stays as it is.
void fitWindowToScreen(int screenWidth, int screenHeight, int& width, int& height);

class SdlWindow {
public:
    struct Handlers {
        std::function<void()> didEnterBackground;
        std::function<void()> willEnterForeground;
        std::function<void()> closeRequested;
    };

    // Opens the window (SdlGraphics::init(true) first); null (logged) when there is no
    // display or the window cannot be made. The director's frame size becomes its size.
    static std::unique_ptr<SdlWindow> open(const std::string& title, int width, int height,
                                           WindowDrawing drawing = WindowDrawing::Automatic);
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    // The engine renderer of the window (shows every frame at its end).
    SdlRenderer& getRenderer() { return *renderer_; }
    // What the director draws through: the window's renderer behind the redraw filter.
    RedrawFilter& getFrameRenderer() { return *filter_; }
    // Why the picture is drawn the way it is (the log line of opening, without its prefix).
    const std::string& getDrawingReason() const { return drawingReason_; }
    SDL_Window* getSdlWindow() const { return window_; }
    void setHandlers(Handlers handlers) { handlers_ = std::move(handlers); }

    // Handles every waiting event; false once the window has been closed.
    bool pumpEvents();
    // Handles one event (pumpEvents calls it; tests feed it made-up events).
    void handleEvent(const SDL_Event& event);
    bool isClosed() const { return closed_; }
    bool isInBackground() const { return background_; }

    // Sleeps (without spinning) until `interval` seconds have passed since the previous
    // call, so the loop runs at the animation interval; a late frame starts the next at once.
    void waitForNextFrame(double interval);

private:
    SdlWindow() = default;
    // Draws with the engine's rasterizer into the window surface (again after a resize).
    bool useSoftwareDrawing();
    // Tells the redraw filter whether the window can be seen now.
    void updateVisibility();
    // What the window showed is gone: the next frame is drawn and shown whole.
    void pictureLost();
    void enterBackground();
    void enterForeground();
    void touch(int phase, int x, int y);

    SDL_Window* window_ = nullptr;
    SDL_Renderer* sdlRenderer_ = nullptr;
    std::unique_ptr<SdlRenderer> renderer_;
    std::unique_ptr<RedrawFilter> filter_;
    std::string drawingReason_;
    SDL_Surface* backBuffer_ = nullptr;  // software drawing for surfaces of other layouts
    Handlers handlers_;
    bool closed_ = false;
    bool background_ = false;
    bool hadFocus_ = false;
    bool pressed_ = false;
    std::chrono::steady_clock::time_point nextFrame_{};
};

}  // namespace engine
