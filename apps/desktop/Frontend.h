#pragma once
// What stands between the program loop and the machine: the window and its events, and the
// pacing of frames. The headless frontend has no window and steps frames as fast as the
// machine allows; a windowed frontend (SDL) plugs in behind the same interface.
#include <memory>

namespace desktop {

class Frontend {
public:
    virtual ~Frontend() = default;
    // Opens the window (if any) and installs the renderer; false when it cannot.
    virtual bool open(float frameWidth, float frameHeight) = 0;
    // Delivers the window's pending input to the director; false when the user closed it.
    virtual bool pumpEvents() = 0;
    // Shows the frame just drawn and waits for the next one (real time) or returns at once.
    virtual void present() = 0;
    // Whether the device clock follows the frames (headless) or the wall clock (a window).
    virtual bool stepsClock() const = 0;
    // The game has ended: the window goes from the screen at once, before the program takes
    // down the network, the sound device and the scene.
    virtual void hide() {}
};

class HeadlessFrontend : public Frontend {
public:
    bool open(float, float) override { return true; }
    bool pumpEvents() override { return true; }
    void present() override {}
    bool stepsClock() const override { return true; }
};

// The windowed frontend of this build, or null when it has none.
std::unique_ptr<Frontend> makeWindowFrontend();

}  // namespace desktop
