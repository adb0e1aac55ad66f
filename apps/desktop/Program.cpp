#include "apps/desktop/Program.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>

#include "Classes/Pigs/GameManager.h"
#include "Classes/Scene/GameApp.h"
#include "Classes/Scene/SplashScene.h"
#include "Classes/System/AudioManager/AudioManager.h"
#include "Classes/System/Common/Random.h"
#include "Classes/System/Network/NetworkSetup.h"
#include "Classes/System/Network/ServerSettings.h"
#include "Classes/System/SQLite/DataManager.h"
#include "apps/desktop/AdSettings.h"
#include "apps/desktop/Autoplay.h"
#include "apps/desktop/BalanceReport.h"
#include "apps/desktop/CrashLog.h"
#include "apps/desktop/DesktopHost.h"
#include "apps/desktop/Display.h"
#include "apps/desktop/Frontend.h"
#include "apps/desktop/ProgressBar.h"
#include "apps/desktop/RendererSetting.h"
#include "apps/desktop/Script.h"
#include "apps/desktop/StateJson.h"
#include "audio/AudioLog.h"
#include "audio/Studio.h"
#include "audio/sdl/SdlDevice.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/platform/Application.h"
#include "engine/platform/Clock.h"
#include "engine/platform/FileUtils.h"
#include "engine/ui/WidgetPath.h"
#include "host/HostBridge.h"

namespace desktop {

namespace {

constexpr float kFrameWidth = 640.0f;
constexpr float kFrameHeight = 1136.0f;
constexpr double kFrameSeconds = 1.0 / 60.0;
constexpr int kDragSteps = 8;
// Headless runs let the network answer between two frames, so a run does not depend on how
// fast the network is; a transfer that hangs ends by its own time-out well before this.
constexpr std::chrono::milliseconds kNetworkWaitLimit{75000};

// SIGTERM and SIGINT end the run the way closing the window does: the frame loop stops at the
// next frame and the program leaves through the departure steps.
volatile std::sig_atomic_t g_stopSignal = 0;

void onStopSignal(int signal) { g_stopSignal = signal; }

void installStopSignals() {
    struct sigaction action {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

class ScriptPlayer {
public:
    explicit ScriptPlayer(Script script) : script_(std::move(script)) {}

    void apply(long long frame) {
        engine::Director* director = engine::Director::getInstance();
        for (const ScriptEvent& event : script_.take(frame)) {
            switch (event.kind) {
                case ScriptEvent::Kind::Tap: {
                    int id = nextTouch_++;
                    director->dispatchTouchBegan(id, engine::Vec2(event.x1, event.y1));
                    director->dispatchTouchEnded(id, engine::Vec2(event.x1, event.y1));
                    break;
                }
                case ScriptEvent::Kind::Drag: {
                    int id = nextTouch_++;
                    engine::Vec2 from(event.x1, event.y1), to(event.x2, event.y2);
                    director->dispatchTouchBegan(id, from);
                    for (int step = 1; step < kDragSteps; ++step)
                        director->dispatchTouchMoved(id, from + (to - from) * (static_cast<float>(step) / kDragSteps));
                    director->dispatchTouchEnded(id, to);
                    break;
                }
                case ScriptEvent::Kind::Back:
                    director->dispatchKeyTap(engine::KeyCode::KEY_BACK);
                    break;
                case ScriptEvent::Kind::Background:
                    GameApp::getInstance()->applicationDidEnterBackground();
                    break;
                case ScriptEvent::Kind::Foreground:
                    GameApp::getInstance()->applicationWillEnterForeground();
                    break;
                case ScriptEvent::Kind::Wait:
                    engine::Clock::advance(event.seconds);
                    break;
                case ScriptEvent::Kind::Press: {
                    const engine::ui::PressResult result = engine::ui::pressPath(nullptr, event.path);
                    if (result != engine::ui::PressResult::PRESSED)
                        engine::log("script line %d: press %s: the widget is %s; line skipped", event.line,
                                    event.path.c_str(), engine::ui::toString(result));
                    break;
                }
            }
        }
    }

private:
    Script script_;
    int nextTouch_ = 1;
};

// The program's file options name files as the user sees them: relative to the working
// folder, not to the game's resource root that the game's own lookups use.
Options withAbsolutePaths(Options options) {
    for (std::string* path : {&options.dataDir, &options.settingsFile, &options.scriptFile, &options.stateJson,
                              &options.screenshot, &options.audioLog, &options.report, &options.reportPlot}) {
        if (!path->empty()) *path = std::filesystem::absolute(*path).lexically_normal().string();
    }
    return options;
}

}  // namespace

int runProgram(const Options& givenOptions) {
    const Options options = withAbsolutePaths(givenOptions);
    engine::FileUtils* files = engine::FileUtils::getInstance();
    if (!options.dataDir.empty()) {
        files->createDirectory(options.dataDir);
        files->setWritablePath(options.dataDir);
    }
    installCrashLog(files->getWritablePath());
    if (!options.language.empty()) engine::Application::getInstance()->setLanguageOverride(options.language);
    if (options.seed) Random::setSeed(*options.seed);
    if (!options.settingsFile.empty() &&
        !DataManager::getInstance()->usePassphraseFromSettingsFile(options.settingsFile))
        return 1;
    // Refused before anything is opened: an empty pass phrase would store the player's data
    // in the clear.
    if (std::string problem = DataManager::getInstance()->passphraseProblem(); !problem.empty()) {
        std::fprintf(stderr, "pigfarm: %s\n", problem.c_str());
        return 2;
    }
    // The servers: the settings file may move them away from their loopback defaults.
    if (!options.settingsFile.empty() && !ServerSettings::getInstance()->loadFromFile(options.settingsFile)) return 1;

    Script script;
    if (!options.scriptFile.empty()) {
        std::string text = files->getStringFromFile(options.scriptFile);
        if (text.empty() && !files->isFileExist(options.scriptFile)) {
            std::fprintf(stderr, "pigfarm: cannot read the script \"%s\"\n", options.scriptFile.c_str());
            return 1;
        }
        script = Script(parseScript(text, options.scriptFile));
    }

    AdSettings ads;
    if (!options.settingsFile.empty()) {
        std::string error;
        if (!loadAdSettings(options.settingsFile, ads, error)) {
            std::fprintf(stderr, "pigfarm: %s\n", error.c_str());
            return 1;
        }
    }
    // The report's files are checked before any frame runs.
    BalanceReport report;
    {
        std::string error;
        if (!report.open(options.report, options.reportPlot, error)) {
            std::fprintf(stderr, "pigfarm: %s\n", error.c_str());
            return 1;
        }
    }

    // Real image sizes and text metrics in every mode, so all modes lay out alike.
    startGraphics();

    std::unique_ptr<Frontend> frontend;
    if (!options.headless) {
        // Who draws the window: the option, else the settings file, else the choice by the machine.
        engine::WindowDrawing drawing = engine::WindowDrawing::Automatic;
        if (!options.settingsFile.empty()) loadRendererSetting(options.settingsFile, drawing);
        if (options.drawing) drawing = *options.drawing;
        setDisplaySettings(DisplaySettings{options.windowWidth, options.windowHeight, drawing});
        frontend = makeWindowFrontend();
        if (!frontend) std::fprintf(stderr, "pigfarm: no window is available in this build; running headless\n");
    }
    if (!frontend) frontend = std::make_unique<HeadlessFrontend>();
    // The sound runtime: the null device in headless runs, and the audio log when asked for.
    long long frame = 0;
    std::ofstream audioLog;
    {
        audio::useSdlAudio();
        audio::RuntimeOptions audioOptions = audio::defaultRuntimeOptions();
        if (frontend->stepsClock()) {
            // Nobody hears a headless run: the null device moves the sounds on without mixing.
            audioOptions.backend = audio::Backend::Null;
            audioOptions.nullDeviceMixes = false;
        }
        if (!options.audioLog.empty()) {
            audioLog.open(options.audioLog, std::ios::out | std::ios::trunc);
            if (!audioLog) {
                std::fprintf(stderr, "pigfarm: cannot write the audio log \"%s\"\n", options.audioLog.c_str());
                return 1;
            }
            audioOptions.audioLog = audio::makeAudioLogWriter(audioLog, [&frame] { return frame; });
        }
        audio::setDefaultRuntimeOptions(audioOptions);
    }
    if (!frontend->open(kFrameWidth, kFrameHeight)) {
        std::fprintf(stderr, "pigfarm: the window cannot be opened\n");
        return 1;
    }

    // The device clock: fixed and stepped with the frames in headless runs, so a run is
    // reproducible from its seed, clock and script.
    if (frontend->stepsClock()) {
        engine::Clock::setFixed(options.clock ? *options.clock : engine::Clock::now());
    } else if (options.clock) {
        engine::Clock::useSystemClock();
        engine::Clock::advance(*options.clock - engine::Clock::now());
    }

    auto desktopHost = std::make_shared<DesktopHost>(ads);
    host::setHost(desktopHost);

    engine::Director* director = engine::Director::getInstance();
    // Network responses run on the main thread's queue; TLS against the configured CA file.
    NetworkSetup::start();
    director->setFrameSize(kFrameWidth, kFrameHeight);
    // Nobody sees a headless frame; a screenshot draws the last one by itself. The player
    // database does not wait for the disk at each commit (a stopped run still loses nothing).
    if (frontend->stepsClock()) {
        director->setDrawing(false);
        DataManager::getInstance()->setWaitForDisk(false);
    }
    GameApp::getInstance()->applicationDidFinishLaunching();

    ScriptPlayer player(std::move(script));
    std::unique_ptr<Autoplay> bot;
    if (options.autoplay)
        bot = std::make_unique<Autoplay>(options.seed.value_or(1), stdout,
                                         options.autoplayResetAfter.value_or(Autoplay::kResetAfterFrames),
                                         options.autoplayTrace);
    ProgressBar bar(options.frames && frontend->stepsClock() ? stderr : nullptr, options.frames.value_or(0),
                    1.0 / kFrameSeconds);
    installStopSignals();
    for (frame = 0; !options.frames || frame < *options.frames; ++frame) {
        if (g_stopSignal) break;
        // Reports the host made during the last frame reach the queue before this one.
        desktopHost->drain();
        report.step(frame, desktopHost->moviesWatched());
        player.apply(frame);
        if (bot) {
            if (frame % Autoplay::kProgressFrames == 0) bar.clear();
            bot->step(frame);
        }
        if (director->isEnding() || !frontend->pumpEvents()) break;
        if (frontend->stepsClock()) NetworkSetup::awaitResponses(kNetworkWaitLimit);
        director->mainLoop();
        frontend->present();
        if (frontend->stepsClock()) engine::Clock::advance(kFrameSeconds);
        bar.update(frame + 1);
        if (director->isEnding()) break;
    }
    frontend->hide();
    desktopHost->drain();
    if (bot) bot->finish(frame);
    // However the run ended, the farm leaves as it does for the background: the stock is
    // stored, so a later start does not find the stock of an earlier departure.
    GameApp::getInstance()->applicationWillTerminate();
    desktopHost->drain();
    bar.finish(frame);
    if (g_stopSignal) std::fprintf(stderr, "pigfarm: stopped by signal %d at frame %lld\n", g_stopSignal, frame);
    if (bot) std::printf("%s\n", bot->summaryLine(frame).c_str());
    // A headless run that never reached the farm says what held the splash.
    if (frontend->stepsClock() && !GameManager::getInstance())
        std::fprintf(stderr, "pigfarm: the run ended at the splash after %lld frames: %s\n",
                     static_cast<long long>(frame), SplashScene::waitReason().c_str());

    int status = 0;
    if (!report.finish(frame, desktopHost->moviesWatched())) status = 1;
    if (!options.stateJson.empty() && !writeStateJson(options.stateJson)) status = 1;
    if (!options.screenshot.empty() && !saveScreenshot(options.screenshot)) status = 1;

    // No transfer may reach the main thread's queue once the director is gone.
    NetworkSetup::stop();
    engine::Director::reset();
    AudioManager::getInstance()->destroy();
    audio::setDefaultRuntimeOptions({});
    host::setHost(nullptr);
    // A stopped run has written what it had, and says it did not finish.
    if (g_stopSignal) return 128 + g_stopSignal;
    return status;
}

}  // namespace desktop
