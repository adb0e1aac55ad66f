#pragma once
// The application object: what the engine calls when launching has finished, when the
// application goes to the background and when it returns. Launching fixes the screen
// geometry, the file search order, the audio runtime and the language table, and starts the
// splash scene.
#include <string>
#include <vector>

struct GLContextAttrs {
    int redBits, greenBits, blueBits, alphaBits, depthBits, stencilBits, multisamplingCount;
};

class GameApp {
public:
    static constexpr float kFrameInterval = 1.0f / 60.0f;  // 0.016666668
    static constexpr float kPhoneWidth = 640.0f;
    static constexpr float kTabletWidth = 854.0f;
    // Screens taller than this ratio (height / width) get the phone layout.
    static constexpr double kPhoneAspect = 1.765;
    // The window size used when the engine has no view yet.
    static constexpr float kDefaultViewWidth = 640.0f;
    static constexpr float kDefaultViewHeight = 1136.0f;

    static GameApp* getInstance();

    // Colour, depth and stencil bits the rendering surface is created with.
    static GLContextAttrs initGLContextAttrs();

    bool applicationDidFinishLaunching();
    void applicationDidEnterBackground();
    void applicationWillEnterForeground();
    // The program is about to end (window closed, quit confirmed, a signal, the end of a
    // timed run): the background steps, unless the application is in the background
    // already, so what is stored is what the farm holds at the end.
    void applicationWillTerminate();
    bool isInBackground() const { return inBackground_; }
    // The activity is being destroyed: shuts the sound down.
    static void applicationDestroy();

    // The design width the launch chooses for a frame of w x h pixels, and the tablet flag.
    static float chooseDesignWidth(float w, float h, bool& tablet);
    // Registers the factories the game manager creates pigs, enemies and tutorial hints
    // with (part of the launch).
    // Every text set on a text widget or a button title, from a layout or from code, shows
    // through the language table.
    static void installTranslator();
    static void registerGameParts();
    // The search paths of the launch, in order (the writable directory last).
    static std::vector<std::string> searchPaths();

private:
    GameApp() = default;

    bool inBackground_ = false;
};
