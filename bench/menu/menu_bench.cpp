// The bottom menu's share of a frame on the real main scene: every feed row re-formats its
// count, name and production each frame, the counters roll and the pile follows the count.
// Measured: a whole headless frame of the main scene with the feed window open and every
// feed owned, and the rows' and the menu's refresh alone (the piles stay: they are rebuilt
// only when a count or a rank changes, which also writes the player store); the shop
// screen's refresh with two purchase popups open; the status screen's refresh; and money of
// any size costing the same: frames with coins and stock of 10, 72 (the largest the units
// name) and 100,000 digits, and numSeparate alone at those sizes.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "Classes/Menu/Esa.h"
#include "Classes/Menu/GUIMenu.h"
#include "Classes/Menu/Shop.h"
#include "Classes/Pigs/GameManager.h"
#include "Classes/Pigs/GameManagerKeys.h"
#include "Classes/Pigs/MasterTables.h"
#include "Classes/Popup/PopupPighouse.h"
#include "Classes/Popup/PopupShop.h"
#include "Classes/Scene/MainScene.h"
#include "Classes/System/Common/UserDefaultCache.h"
#include "engine/director/Director.h"
#include "engine/platform/Clock.h"
#include "engine/scene/NodeSearch.h"
#include "tests/support/HeadlessGameEnvironment.h"

namespace {

// The main scene of a farm owning 150 units of every feed, its feed window open, holding
// `coin` as its coins and its stock.
class MenuFarm {
public:
    explicit MenuFarm(const std::string& coin = "0") {
        testsupport::HeadlessOptions options;
        options.tempPrefix = "pigfarm-menu-bench";
        options.japanese = true;
        if (!environment_.setUp(options)) {
            std::fprintf(stderr, "menu_bench: cannot make a temporary data directory\n");
            std::exit(1);
        }
        UserDefaultCache* store = UserDefaultCache::getInstance();
        store->setIntegerForKey(gmkey::kTutorial, kTutorialFinished);
        store->setStringForKey(gmkey::kLoginUserId, "menu-bench");
        for (int esa = 0; esa < kEsaCount; ++esa) store->setIntegerForKey(gmkey::storedKey(gmkey::kEsaNum, esa), 150);
        store->setStringForKey(gmkey::kCoin, coin);
        store->setStringForKey(gmkey::kStockCoin, coin);
        engine::Director* director = engine::Director::getInstance();
        director->setFrameSize(640, 1136);
        director->setDesignResolutionSize(640, 1136, engine::ResolutionPolicy::FIXED_WIDTH);
        engine::Scene* scene = MainScene::createScene();
        if (!scene) {
            std::fprintf(stderr, "menu_bench: the main scene cannot be built\n");
            std::exit(1);
        }
        director->runWithScene(scene);
        frame();
        menu = dynamic_cast<GUIMenu*>(engine::findNodeByName(scene, "menu"));
        if (!menu) {
            std::fprintf(stderr, "menu_bench: the main scene has no menu\n");
            std::exit(1);
        }
        menu->scrollMain(GUIMenu::ESA);
        collectRows(menu);
    }
    ~MenuFarm() { environment_.tearDown(); }

    void frame() {
        engine::Director::getInstance()->mainLoop();
        engine::Clock::advance(1.0 / 60.0);
    }

    GUIMenu* menu = nullptr;
    std::vector<Esa*> rows;

private:
    void collectRows(engine::Node* root) {
        engine::findNodeIf(root, [this](engine::Node* node) {
            if (auto* row = dynamic_cast<Esa*>(node)) rows.push_back(row);
            return false;
        });
    }
    testsupport::HeadlessGameEnvironment environment_;
};

void BM_MainSceneFrameWithTheFeedWindowOpen(benchmark::State& state) {
    MenuFarm farm;
    for (auto _ : state) farm.frame();
}
BENCHMARK(BM_MainSceneFrameWithTheFeedWindowOpen)->Unit(benchmark::kMicrosecond);

// The rows' and the menu's refresh alone.
void BM_MenuAndRowsRefresh(benchmark::State& state) {
    MenuFarm farm;
    for (auto _ : state) {
        for (Esa* row : farm.rows) row->update(1.0f / 60.0f);
        farm.menu->update(1.0f / 60.0f);
    }
    state.counters["rows"] = static_cast<double>(farm.rows.size());
}
BENCHMARK(BM_MenuAndRowsRefresh)->Unit(benchmark::kMicrosecond);

// A number of `digits` digits, all nines.
std::string ninesOf(int64_t digits) { return std::string(static_cast<size_t>(digits), '9'); }

// Whole frames while the counters roll towards coins and stock of state.range(0) digits.
void BM_MainSceneFrameWithCoinsOfDigits(benchmark::State& state) {
    MenuFarm farm(ninesOf(state.range(0)));
    for (auto _ : state) farm.frame();
}
BENCHMARK(BM_MainSceneFrameWithCoinsOfDigits)->Arg(10)->Arg(72)->Arg(100000)->Unit(benchmark::kMicrosecond);

void BM_NumSeparate(benchmark::State& state) {
    const Coin amount(ninesOf(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(numSeparate(amount));
}
BENCHMARK(BM_NumSeparate)->Arg(10)->Arg(72)->Arg(73)->Arg(100000)->Unit(benchmark::kMicrosecond);

// The shop open with a feed-rank popup and a pig-house popup over it: the menu's refresh
// (which refreshes the shop) and both popups' refreshes; with argument 1 the coins cross the
// prices every frame, so the pulses and buy buttons change each time. Target: under 0.2 ms.
void BM_ShopAndTwoPopupsRefresh(benchmark::State& state) {
    MenuFarm farm;
    GameManager* manager = GameManager::getInstance();
    farm.menu->scrollMain(GUIMenu::SHOP);
    PopupShop* feed = PopupShop::create();
    feed->Setting(3, 1, farm.menu->getShop());
    manager->setPopup(feed, true);
    PopupPighouse* house = PopupPighouse::create();
    house->Setting(2, farm.menu->getShop());
    manager->setPopup(house, true);
    farm.frame();
    int64_t coins = 0;
    for (auto _ : state) {
        if (state.range(0)) {
            // The purchase writes the player store; only the refresh is measured.
            state.PauseTiming();
            manager->addCoin(Coin(++coins % 2 ? 30000 : -30000));
            state.ResumeTiming();
        }
        farm.menu->update(1.0f / 60.0f);
        feed->update(1.0f / 60.0f);
        house->update(1.0f / 60.0f);
    }
}
BENCHMARK(BM_ShopAndTwoPopupsRefresh)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The status screen's refresh alone, as the menu runs it each frame while the screen is shown.
void BM_StatusScreenRefresh(benchmark::State& state) {
    MenuFarm farm;
    farm.menu->scrollMain(GUIMenu::STATUS);
    for (auto _ : state) farm.menu->getStatus().update();
}
BENCHMARK(BM_StatusScreenRefresh)->Unit(benchmark::kMicrosecond);

}  // namespace
