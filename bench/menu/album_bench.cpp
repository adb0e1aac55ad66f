// The mating screen's and the album's share of a frame on the real main scene: the menu's
// refresh with each of them current (the album with half the kinds found and its pig popup
// up, whose refresh runs as well), so the cost of reading the discovery record, the mating
// date and the host's video state every frame shows.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

#include "Classes/Menu/GUIMenu.h"
#include "Classes/Pigs/GameManager.h"
#include "Classes/Pigs/GameManagerKeys.h"
#include "Classes/Pigs/PigActorSupport.h"
#include "Classes/Popup/PopupPig.h"
#include "Classes/Scene/MainScene.h"
#include "Classes/System/Common/UserDefaultCache.h"
#include "engine/director/Director.h"
#include "engine/platform/Clock.h"
#include "engine/scene/NodeSearch.h"
#include "host/RecordingHost.h"
#include "tests/support/HeadlessGameEnvironment.h"

namespace {

// Sets up a headless main scene with one menu screen current, ready for a benchmark to time
// refreshes on it. The constructor fills the player store before the scene is built, so the scene
// starts from those values. A failed step ends the program, so a finished ScreenFarm has a
// non-null menu.
class ScreenFarm {
public:
    explicit ScreenFarm(GUIMenu::UI screen) {
        testsupport::HeadlessOptions options;
        options.tempPrefix = "pigfarm-album-bench";
        options.japanese = true;
        if (!environment_.setUp(options)) {
            std::fprintf(stderr, "album_bench: cannot make a temporary data directory\n");
            std::exit(1);
        }
        environment_.recorder()->answer("isMovie", true);
        UserDefaultCache* store = UserDefaultCache::getInstance();
        store->setIntegerForKey(gmkey::kTutorial, kTutorialFinished);
        store->setStringForKey(gmkey::kLoginUserId, "album-bench");
        // Steps by two from 0 to 46, which marks 24 of the 48 kinds.
        for (int kind = 0; kind < 48; kind += 2) store->setBoolForKey(gmkey::storedKey(gmkey::kPigHistory, kind), true);
        engine::Director* director = engine::Director::getInstance();
        director->setFrameSize(640, 1136);
        director->setDesignResolutionSize(640, 1136, engine::ResolutionPolicy::FIXED_WIDTH);
        engine::Scene* scene = MainScene::createScene();
        if (!scene) {
            std::fprintf(stderr, "album_bench: the main scene cannot be built\n");
            std::exit(1);
        }
        director->runWithScene(scene);
        frame();
        menu = dynamic_cast<GUIMenu*>(engine::findNodeByName(scene, "menu"));
        if (!menu) {
            std::fprintf(stderr, "album_bench: the main scene has no menu\n");
            std::exit(1);
        }
        menu->scrollMain(screen);
        // Only this screen gets a popup; with another one the pointer stays null.
        if (screen == GUIMenu::ZUKOLO) {
            popup = PopupPig::create();
            popup->Setting(4);
            GameManager::getInstance()->setPopup(popup, true);
        }
        // Lets the new screen and the popup go through one frame before any timing starts.
        frame();
    }
    ~ScreenFarm() { environment_.tearDown(); }

    // The clock moves after the loop, so a frame runs at the time the previous one left.
    void frame() {
        engine::Director::getInstance()->mainLoop();
        engine::Clock::advance(1.0 / 60.0);
    }

    // Found in the scene, not owned here, so it is usable only while the scene lives.
    GUIMenu* menu = nullptr;
    PopupPig* popup = nullptr;

private:
    testsupport::HeadlessGameEnvironment environment_;
};

// Calls the menu's update() directly, without the director's frame, and the clock stands still
// between rounds.
void BM_MenuRefreshWithTheMatingScreen(benchmark::State& state) {
    ScreenFarm farm(GUIMenu::KOUHAI);
    for (auto _ : state) farm.menu->update(1.0f / 60.0f);
}
BENCHMARK(BM_MenuRefreshWithTheMatingScreen)->Unit(benchmark::kMicrosecond);

// Calls the popup's update() by hand as well; that needs the ZUKOLO screen, since the constructor
// sets popup only then.
void BM_MenuRefreshWithTheAlbumAndItsPopup(benchmark::State& state) {
    ScreenFarm farm(GUIMenu::ZUKOLO);
    for (auto _ : state) {
        farm.menu->update(1.0f / 60.0f);
        farm.popup->update(1.0f / 60.0f);
    }
}
BENCHMARK(BM_MenuRefreshWithTheAlbumAndItsPopup)->Unit(benchmark::kMicrosecond);

}  // namespace
