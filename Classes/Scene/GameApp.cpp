/*
 * Starts the game and follows the application's life cycle. Launching sets up the view, the search
 * paths, sound and language, then registers the factories and callbacks that later code relies on,
 * and only then runs the splash scene. Going to the background stops the animation, notes the time
 * for the farm and suspends the sound; returning undoes this in turn and may show an interstitial
 * ad. inBackground_ keeps the background steps from running twice when the application ends.
 */
#include "Classes/Scene/GameApp.h"

#include "Classes/Pigs/Enemy.h"
#include "Classes/Pigs/GameManager.h"
#include "Classes/Pigs/Pigs.h"
#include "Classes/Popup/PopupBonus.h"
#include "Classes/Popup/PopupDog.h"
#include "Classes/Popup/PopupGold.h"
#include "Classes/Popup/PopupGoldPig.h"
#include "Classes/Popup/PopupNewPig.h"
#include "Classes/Popup/PopupSilver.h"
#include "Classes/Popup/PopupTutorial.h"
#include "Classes/Scene/MainScene.h"
#include "Classes/Scene/SplashScene.h"
#include "Classes/System/Advertising/AdUtils.h"
#include "Classes/System/AudioManager/AudioManager.h"
#include "Classes/System/Common/Common.h"
#include "Classes/System/Data/GameData.h"
#include "Classes/System/Data/LocalizeManager.h"
#include "engine/actions/Actions.h"
#include "engine/director/Director.h"
#include "engine/platform/Application.h"
#include "engine/platform/FileUtils.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widget.h"

// The instance is built on the first call and lives until the program exits; callers get a pointer
// they must not delete.
GameApp* GameApp::getInstance() {
    static GameApp app;
    return &app;
}

GLContextAttrs GameApp::initGLContextAttrs() { return GLContextAttrs{8, 8, 8, 8, 24, 8, 0}; }

float GameApp::chooseDesignWidth(float w, float h, bool& tablet) {
    switch (engine::Application::getInstance()->getTargetPlatform()) {
        case engine::Platform::IPHONE:
            tablet = false;
            return kPhoneWidth;
        case engine::Platform::IPAD:
            tablet = true;
            return kTabletWidth;
        default: {
            // Other platforms are judged by shape. A 768 by 1024 view gives 1024 / 768, about
            // 1.33; a ratio above kPhoneAspect means a phone, while an equal or smaller one means
            // a tablet.
            float ratio = h / w;
            tablet = !(static_cast<double>(ratio) > kPhoneAspect);
            return tablet ? kTabletWidth : kPhoneWidth;
        }
    }
}

// The order matters, because a name found in two directories resolves to the earlier one. The
// writable path comes last, so a file saved there does not replace a bundled file of the same
// name.
std::vector<std::string> GameApp::searchPaths() {
    return {"res",
            "res/img",
            "fonts",
            "sound",
            "res/img/common",
            "res/img/enemy",
            "res/img/enemylist",
            "res/img/kouhai",
            "res/img/main",
            "res/img/main/food",
            "res/img/main/foodshop",
            "res/img/main/pighouse",
            "res/img/main/porkhouse",
            "res/img/main/master",
            "res/img/menu",
            "res/img/pig",
            "res/img/piglist",
            "res/img/pigsns",
            "res/img/shop",
            "res/img/shop/shopitem",
            "res/img/status",
            engine::FileUtils::getInstance()->getWritablePath()};
}

bool GameApp::applicationDidFinishLaunching() {
    engine::Director* director = engine::Director::getInstance();
    // The view: the program sets the window or screen size; without one, the phone size.
    if (director->getFrameSize().width <= 0 || director->getFrameSize().height <= 0)
        director->setFrameSize(kDefaultViewWidth, kDefaultViewHeight);
    // Frame interval.
    director->setAnimationInterval(kFrameInterval);
    // Design width by aspect ratio; fixed-width policy derives the height.
    engine::Size frame = director->getFrameSize();
    bool tablet = false;
    float width = chooseDesignWidth(frame.width, frame.height, tablet);
    set_iPad(tablet);
    director->setContentScaleFactor(1.0f);
    float unusedHeight = frame.height * (frame.width / (tablet ? 1136.0f : kPhoneWidth));
    // FIXED_WIDTH keeps the given width and derives the height from the frame's shape: a design
    // width of 640 on a 750 by 1334 frame gives about 640 * 1334 / 750 = 1138.
    director->setDesignResolutionSize(width, unusedHeight, engine::ResolutionPolicy::FIXED_WIDTH);
    // Search paths, first match wins.
    engine::FileUtils::getInstance()->setSearchPaths(searchPaths());
    // Sound and language.
    AudioManager::getInstance()->init();
    // The file is named without a directory, so the search paths have to be set before this call.
    LocalizeManager::getInstance()->init(1, "language.csv");
    installTranslator();
    // Every button press plays the button sound.
    engine::ui::setButtonFunc([] { AudioManager::getInstance()->playSe(SoundEffect::Button, 1.0f, false); });
    // The farm's actors and the tutorial's hints, created by the manager through these.
    registerGameParts();
    // The settings step starts the ad bridge once the settings are applied.
    GameData::setAdStarter([] { AdUtils::initAd(); });
    // The splash scene.
    director->runWithScene(SplashScene::createScene());
    return true;
}

// Gives the engine's text widget the game's own lookup, so the engine needs no knowledge of the
// language table. It is installed before the first scene creates any text.
void GameApp::installTranslator() {
    engine::ui::Text::setTranslator([](const std::string& text) { return localized(text); });
}

// Each class stores its own creation function, so the manager can open actors and popups without
// including their headers. This has to run before the first scene, and another class opened that
// way needs its line here.
void GameApp::registerGameParts() {
    Pigs::registerFactory();
    Enemy::registerFactory();
    PopupTutorial::registerFactory();
    PopupNewPig::registerFactory();
    PopupGold::registerFactory();
    PopupSilver::registerFactory();
    PopupGoldPig::registerFactory();
    PopupBonus::registerFactory();
    PopupDog::registerFactory();
    MainScene::registerFactory();
}

void GameApp::applicationDidEnterBackground() {
    inBackground_ = true;
    engine::Director::getInstance()->stopAnimation();
    if (GameManager* manager = GameManager::getInstance()) manager->setBackgroundTimeInit();
    // s_die is a static flag, so it can be tested without calling getInstance() on a sound manager
    // that is already gone.
    if (!AudioManager::s_die) AudioManager::getInstance()->suspned();
}

void GameApp::applicationWillEnterForeground() {
    inBackground_ = false;
    // Animation and sound come back before the manager is looked up, so they resume even when no
    // farm exists yet.
    engine::Director::getInstance()->startAnimation();
    if (!AudioManager::s_die) AudioManager::getInstance()->resume();
    GameManager* manager = GameManager::getInstance();
    if (!manager) return;
    // Counterpart of setBackgroundTimeInit(), called on the way out; the two calls bracket the
    // time spent away.
    manager->setBackgroundTime();
    // No ad is planned while the movie status is nonzero, so returning from a video does not lead
    // straight into an interstitial. The farm is also needed because its node runs the delay.
    if (manager->getMovieStatus() != 0 || !manager->getFarm()) return;
    manager->getFarm()->runAction(
            engine::Sequence::create(engine::DelayTime::create(0.1f), engine::CallFunc::create([] {
                                         // Availability is asked when the 0.1 second delay is
                                         // over, not when it is set up, so the answer is current
                                         // at the moment of showing.
                                         if (AdUtils::isInterstitial()) AdUtils::showInterstitial(false);
                                     })));
}

void GameApp::applicationWillTerminate() {
    // Ending from the foreground still has to note the time and suspend the sound. If the
    // application is already in the background this is skipped, so the time noted on leaving is
    // not overwritten by a later one.
    if (!inBackground_) applicationDidEnterBackground();
}

void GameApp::applicationDestroy() { AudioManager::getInstance()->destroy(); }
