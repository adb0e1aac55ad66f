#include "engine/render/sdl/SdlWindow.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/events/KeyCode.h"
#include "engine/render/sdl/SdlGraphics.h"
#include "engine/render/sdl/SdlRenderer.h"

namespace engine {

namespace {
constexpr int kMinWindowSide = 64;
// What a window manager takes above a window for its title bar.
constexpr int kTitleBarRoom = 40;
constexpr int kMaxWindowSide = 8192;
enum TouchPhase { kBegan, kMoved, kEnded, kCancelled };
// Helper threads of the window's rasterizer: enough to draw a full farm well within a frame
// in a large window; they join only frames that the drawing thread alone draws slowly.
constexpr unsigned int kWindowRasterizerHelpers = 2;
// Mesa's software OpenGL reads its number of drawing threads from this variable.
constexpr const char* kMesaThreads = "LP_NUM_THREADS";
// glGetString's name for the renderer string (GL_RENDERER).
constexpr unsigned int kGlRenderer = 0x1F01;

// GL_RENDERER of the OpenGL context an SDL renderer has just made current; empty for
// renderers on other interfaces.
std::string glRendererOf(const SDL_RendererInfo& info) {
    if (std::strncmp(info.name, "opengl", 6) != 0 || !SDL_GL_GetCurrentContext()) return "";
    using GetString = const unsigned char* (*)(unsigned int);
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned char* text = getString ? getString(kGlRenderer) : nullptr;
    return text ? reinterpret_cast<const char*>(text) : "";
}
}  // namespace

void defaultWindowSize(int designWidth, int designHeight, int& width, int& height) {
    height = kDefaultWindowHeight;
    if (designWidth <= 0 || designHeight <= 0) {
        width = kDefaultWindowHeight * 9 / 16;
        return;
    }
    width = static_cast<int>(std::lround(static_cast<double>(kDefaultWindowHeight) * designWidth / designHeight));
}

bool parseWindowSize(const std::string& text, int& width, int& height) {
    int w = 0, h = 0;
    char extra = 0;
    if (std::sscanf(text.c_str(), "%dx%d%c", &w, &h, &extra) != 2) {
        return false;
    }
    if (w < kMinWindowSide || h < kMinWindowSide || w > kMaxWindowSide || h > kMaxWindowSide) {
        return false;
    }
    width = w;
    height = h;
    return true;
}

void fitWindowToScreen(int screenWidth, int screenHeight, int& width, int& height) {
    if (screenWidth <= 0 || screenHeight <= 0 || width <= 0 || height <= 0) return;
    const double scale = std::min(
            1.0, std::min(static_cast<double>(screenWidth) / width, static_cast<double>(screenHeight) / height));
    if (scale >= 1.0) return;
    width = std::max(kMinWindowSide, static_cast<int>(std::floor(width * scale)));
    height = std::max(kMinWindowSide, static_cast<int>(std::floor(height * scale)));
}

std::unique_ptr<SdlWindow> SdlWindow::open(const std::string& title, int width, int height, WindowDrawing drawing) {
    if (!SdlGraphics::init(true)) {
        return nullptr;
    }
    // Never taller or wider than the room the desktop leaves for windows (less the title bar).
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0) {
        const int before = height;
        fitWindowToScreen(usable.w, usable.h - kTitleBarRoom, width, height);
        if (height != before)
            log("SdlWindow: the screen has room for %dx%d; the window opens that size", width, height);
    }
    std::unique_ptr<SdlWindow> window(new SdlWindow());
    window->window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                       SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window->window_) {
        log("SdlWindow: cannot open a %dx%d window: %s", width, height, SDL_GetError());
        return nullptr;
    }
    bool software = drawing == WindowDrawing::Software;
    std::string why = "as the settings ask";
    std::string accelerated;  // the accelerated renderer, as the log names it
    if (!software) {
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
        // Mesa's software OpenGL (llvmpipe) starts a pool of drawing threads, one a core, with
        // its first context, and they stay for the life of the process. Asked only whether the
        // renderer draws on the CPU, it needs none of them: automatic mode asks Mesa for none
        // while it looks (a graphics card's driver ignores the variable). A value the user set
        // is kept.
        const bool quietMesa = drawing == WindowDrawing::Automatic && !std::getenv(kMesaThreads);
        if (quietMesa) setenv(kMesaThreads, "0", 1);
        window->sdlRenderer_ = SDL_CreateRenderer(window->window_, -1, SDL_RENDERER_ACCELERATED);
        SDL_RendererInfo info{};
        if (!window->sdlRenderer_ || SDL_GetRendererInfo(window->sdlRenderer_, &info) != 0) {
            software = true;
            why = std::string("SDL has no accelerated renderer here (") + SDL_GetError() + ")";
        } else {
            const std::string gl = glRendererOf(info);
            accelerated = std::string("SDL's ") + info.name + " renderer" + (gl.empty() ? "" : " on " + gl);
            const bool cpu = drawsOnCpu(info.name, gl);
            if (drawing == WindowDrawing::Automatic) {
                software = cpu;
                why = cpu ? accelerated + " draws on the CPU" : "it draws on the graphics card";
            }
        }
        if (quietMesa) unsetenv(kMesaThreads);
    }
    if (software && window->sdlRenderer_) {
        SDL_DestroyRenderer(window->sdlRenderer_);
        window->sdlRenderer_ = nullptr;
    }
    if (window->sdlRenderer_) {
        window->renderer_ = std::make_unique<SdlRenderer>(window->sdlRenderer_, SdlGraphics::fonts());
        window->drawingReason_ = "drawing with " + accelerated + ": " + why;
    } else {
        // The window surface as plain memory shown by the window system (on X11 shared
        // memory), not a texture of the accelerated renderer that was just refused.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        if (!window->useSoftwareDrawing()) {
            SDL_DestroyWindow(window->window_);
            window->window_ = nullptr;
            return nullptr;
        }
        window->drawingReason_ = "drawing with the engine's rasterizer (" +
                                 std::to_string(window->renderer_->getRasterizerHelpers()) +
                                 " helper threads for frames that take long) into the window surface: " + why;
    }
    log("SdlWindow: %s", window->drawingReason_.c_str());
    window->filter_ = std::make_unique<RedrawFilter>(*window->renderer_);
    window->renderer_->setPresentOnEndFrame(true);
    int w = width, h = height;
    SDL_GetWindowSize(window->window_, &w, &h);
    Director::getInstance()->setFrameSize(static_cast<float>(w), static_cast<float>(h));
    return window;
}

SdlWindow::~SdlWindow() {
    filter_.reset();
    renderer_.reset();
    if (backBuffer_) {
        SDL_FreeSurface(backBuffer_);
    }
    if (sdlRenderer_) {
        SDL_DestroyRenderer(sdlRenderer_);
    }
    if (window_) {
        SDL_DestroyWindow(window_);
    }
}

bool SdlWindow::pumpEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        handleEvent(event);
    }
    updateVisibility();
    return !closed_;
}

void SdlWindow::touch(int phase, int x, int y) {
    Director* director = Director::getInstance();
    Vec2 at = director->convertFrameToDesign(Vec2(static_cast<float>(x), static_cast<float>(y)));
    switch (phase) {
        case kBegan:
            director->dispatchTouchBegan(0, at);
            break;
        case kMoved:
            director->dispatchTouchMoved(0, at);
            break;
        case kEnded:
            director->dispatchTouchEnded(0, at);
            break;
        default:
            director->dispatchTouchCancelled(0, at);
            break;
    }
}

void SdlWindow::handleEvent(const SDL_Event& e) {
    switch (e.type) {
        case SDL_QUIT:
            closed_ = true;
            if (handlers_.closeRequested) handlers_.closeRequested();
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.button == SDL_BUTTON_LEFT && !pressed_) {
                pressed_ = true;
                touch(kBegan, e.button.x, e.button.y);
            }
            break;
        case SDL_MOUSEMOTION:
            if (pressed_) {
                touch(kMoved, e.motion.x, e.motion.y);
            }
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.button == SDL_BUTTON_LEFT && pressed_) {
                pressed_ = false;
                touch(kEnded, e.button.x, e.button.y);
            }
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            SDL_Keycode key = e.key.keysym.sym;
            if ((key == SDLK_ESCAPE || key == SDLK_BACKSPACE || key == SDLK_AC_BACK) && !e.key.repeat) {
                Director::getInstance()->dispatchKey(KeyCode::KEY_BACK, e.type == SDL_KEYDOWN);
            }
            break;
        }
        case SDL_APP_WILLENTERBACKGROUND:
            enterBackground();
            break;
        case SDL_APP_WILLENTERFOREGROUND:
            enterForeground();
            break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_MINIMIZED:
                    enterBackground();
                    break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    // A window that never had the focus (no window manager, as under Xvfb)
                    // has not gone anywhere.
                    if (hadFocus_) enterBackground();
                    break;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    hadFocus_ = true;
                    enterForeground();
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                    enterForeground();
                    break;
                case SDL_WINDOWEVENT_EXPOSED:
                case SDL_WINDOWEVENT_SHOWN:
                    // The window system may have dropped what the window showed.
                    pictureLost();
                    break;
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    pictureLost();
                    if (renderer_ && renderer_->isSoftware()) {
                        // The old surface is gone with the old size.
                        useSoftwareDrawing();
                    }
                    if (e.window.data1 > 0 && e.window.data2 > 0) {
                        Director::getInstance()->setFrameSize(static_cast<float>(e.window.data1),
                                                              static_cast<float>(e.window.data2));
                    }
                    break;
                case SDL_WINDOWEVENT_CLOSE:
                    closed_ = true;
                    if (handlers_.closeRequested) handlers_.closeRequested();
                    break;
                default:
                    break;
            }
            break;
        default:
            break;
    }
}

bool SdlWindow::useSoftwareDrawing() {
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (!surface) {
        log("SdlWindow: the window can be drawn neither by SDL nor into its surface: %s", SDL_GetError());
        return false;
    }
    // 32-bit xRGB surfaces take the rasterizer's pixels as they are; others get a copy.
    const Uint32 format = surface->format->format;
    const bool direct = format == SDL_PIXELFORMAT_ARGB8888 || format == SDL_PIXELFORMAT_RGB888;
    if (backBuffer_) {
        SDL_FreeSurface(backBuffer_);
        backBuffer_ = nullptr;
    }
    if (!direct) {
        backBuffer_ = SDL_CreateRGBSurfaceWithFormat(0, surface->w, surface->h, 32, SDL_PIXELFORMAT_ARGB8888);
        if (!backBuffer_) {
            log("SdlWindow: cannot make a %dx%d picture: %s", surface->w, surface->h, SDL_GetError());
            return false;
        }
    }
    SDL_Surface* target = direct ? surface : backBuffer_;
    if (!renderer_) {
        renderer_ = std::make_unique<SdlRenderer>(
                target, SdlGraphics::fonts(),
                std::min(kWindowRasterizerHelpers, SoftwareRasterizer::defaultHelperThreads()));
        renderer_->getRasterizer()->setThriftyHelpers(true);
        // The window surface is drawn by nothing else: frames redraw only the bands that change.
        renderer_->getRasterizer()->setKeepPicture(true);
    } else {
        renderer_->setTarget(target);
    }
    renderer_->getRasterizer()->invalidate();
    SDL_Window* window = window_;
    SDL_Surface* backBuffer = backBuffer_;
    SoftwareRasterizer* rasterizer = renderer_->getRasterizer();
    // Only the bands the frame redrew go to the window system.
    renderer_->setPresentHook([window, backBuffer, rasterizer] {
        const std::vector<SDL_Rect>& redrawn = rasterizer->getRedrawn();
        if (redrawn.empty()) return;
        if (backBuffer) {
            for (const SDL_Rect& rect : redrawn) {
                SDL_Rect to = rect;
                SDL_BlitSurface(backBuffer, &rect, SDL_GetWindowSurface(window), &to);
            }
        }
        SDL_UpdateWindowSurfaceRects(window, redrawn.data(), static_cast<int>(redrawn.size()));
    });
    return true;
}

void SdlWindow::enterBackground() {
    if (background_) {
        return;
    }
    background_ = true;
    if (pressed_) {
        pressed_ = false;
        int x = 0, y = 0;
        SDL_GetMouseState(&x, &y);
        touch(kCancelled, x, y);
    }
    if (handlers_.didEnterBackground) handlers_.didEnterBackground();
}

void SdlWindow::enterForeground() {
    if (!background_) {
        return;
    }
    background_ = false;
    if (handlers_.willEnterForeground) handlers_.willEnterForeground();
}

void SdlWindow::updateVisibility() {
    if (!filter_ || !window_) return;
    const Uint32 flags = SDL_GetWindowFlags(window_);
    const bool visible = (flags & (SDL_WINDOW_HIDDEN | SDL_WINDOW_MINIMIZED)) == 0;
    if (visible && !filter_->isVisible()) pictureLost();
    filter_->setVisible(visible);
}

void SdlWindow::pictureLost() {
    if (filter_) filter_->invalidate();
    if (renderer_ && renderer_->getRasterizer()) renderer_->getRasterizer()->invalidate();
}

void SdlWindow::waitForNextFrame(double interval) {
    using Clock = std::chrono::steady_clock;
    const auto step = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(interval));
    const Clock::time_point now = Clock::now();
    if (nextFrame_ == Clock::time_point{} || now > nextFrame_ + step) {
        // First frame, or far behind: start counting from now instead of racing to catch up.
        nextFrame_ = now + step;
        return;
    }
    // One sleep to the frame's time: the system's timers wake the thread within a fraction
    // of a millisecond, so nothing needs to spin for the last bit.
    std::this_thread::sleep_until(nextFrame_);
    nextFrame_ += step;
}

}  // namespace engine
