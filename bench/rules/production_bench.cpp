// The farm's frame under load: 500 pigs wandering and an enemy on the farm, stepped headless
// (actions, the actors' updates, the game manager's step and the drawing walk into the null
// renderer); the manager's step alone; and the production pieces that run once per second
// or on a tap (the production figure, the release list).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "Classes/Pigs/Enemy.h"
#include "Classes/Pigs/GameManager.h"
#include "Classes/Pigs/GameManagerKeys.h"
#include "Classes/Pigs/GameParts.h"
#include "Classes/Pigs/Pigs.h"
#include "Classes/System/Common/Common.h"
#include "Classes/System/Common/UserDefaultCache.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/director/Director.h"
#include "engine/director/Scheduler.h"
#include "engine/platform/Clock.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "tests/support/FarmStage.h"
#include "tests/support/HeadlessGameEnvironment.h"

namespace {

constexpr int kPigCount = 500;

engine::Node* named(const std::string& name, float x, float y, float w, float h) {
    engine::Node* node = engine::Node::create();
    node->setName(name);
    node->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    node->setContentSize(engine::Size(w, h));
    node->setPosition(x, y);
    return node;
}

// A headless farm with the nodes the pigs and the enemy walk between, its manager stepping
// once per frame. Dogs on guard keep the enemy from eating the pigs, so the farm stays full.
class LoadedFarm {
public:
    LoadedFarm() {
        testsupport::HeadlessOptions options;
        options.tempPrefix = "pigfarm-rules-bench";
        if (!environment_.setUp(options)) {
            std::fprintf(stderr, "rules_bench: cannot make a temporary data directory\n");
            std::exit(1);
        }
        UserDefaultCache* store = UserDefaultCache::getInstance();
        store->setIntegerForKey(gmkey::kTutorial, kTutorialFinished);
        store->setIntegerForKey(gmkey::kDogCount, 9);
        Pigs::registerFactory();
        Enemy::registerFactory();

        engine::Director* director = engine::Director::getInstance();
        director->setFrameSize(640, 1136);
        director->setDesignResolutionSize(640, 1136, engine::ResolutionPolicy::FIXED_WIDTH);
        engine::Scene* scene = engine::Scene::create();
        engine::Node* base = engine::Node::create();
        scene->addChild(base);
        engine::Node* farm = engine::Node::create();
        farm->setName("MainScene");
        farm->setContentSize(engine::Size(640, 1136));
        engine::Node* tap = engine::Node::create();
        tap->setName("tap");
        tap->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        tap->setContentSize(engine::Size(640, 600));
        tap->setPosition(320, 600);
        farm->addChild(tap);
        for (int i = 0; i < 6; ++i)
            farm->addChild(named(sret("area%02d", i), 120.0f + 200.0f * static_cast<float>(i % 3),
                                 450.0f + 250.0f * static_cast<float>(i / 3), 160, 160));
        farm->addChild(named("pigstart", 540, 950, 10, 10));
        farm->addChild(named("pighouse", 540, 1000, 200, 160));
        farm->addChild(named("porkhouse", 100, 200, 180, 160));
        farm->addChild(named("porkhouse_before", 160, 260, 10, 10));
        farm->addChild(named("track", 560, 200, 160, 100));
        for (const char* sprite : {"master", "bg_dog", "cutin"}) {
            engine::Sprite* s = engine::Sprite::create();
            s->setName(sprite);
            farm->addChild(s);
        }
        engine::Node* menu = testsupport::menuWithPopupLayer();
        manager_ = std::make_unique<GameManager>();
        manager_->init(farm, nullptr);
        base->addChild(farm);
        base->addChild(menu, 4);
        manager_->Setting();
        base->schedule(
                [this](float) {
                    if (stepping_) manager_->update();
                },
                0.0f, "farm");
        director->runWithScene(scene);
        frame();
    }

    ~LoadedFarm() {
        environment_.tearDown([this] { manager_.reset(); });
    }

    // Tops the farm up to 500 pigs and brings the enemy back when it has left; the new pigs
    // get a few seconds to walk out into their areas.
    void fill() {
        bool added = false;
        while (manager_->getPigsNum() < kPigCount) {
            manager_->createPigs(manager_->getPigsNum() % 40, true);
            added = true;
        }
        if (!manager_->isEnemy()) {
            manager_->createEnemy(0);
            added = true;
        }
        if (added)
            for (int i = 0; i < 240; ++i) frame();
    }

    void frame() {
        engine::Director::getInstance()->mainLoop();
        engine::Clock::advance(1.0 / 60.0);
    }

    // The frame without drawing: the scheduler's step (actions, the actors' updates, the
    // manager's step) and the autorelease pool.
    void step() {
        engine::Director::getInstance()->getScheduler()->update(1.0f / 60.0f);
        engine::PoolManager::getInstance()->getCurrentPool()->clear();
        engine::Clock::advance(1.0 / 60.0);
    }

    GameManager* manager() { return manager_.get(); }
    // Whether the director's frame steps the manager (off to time the manager alone).
    void setStepping(bool on) { stepping_ = on; }
    bool stepping() const { return stepping_; }

private:
    testsupport::HeadlessGameEnvironment environment_;
    std::unique_ptr<GameManager> manager_;
    bool stepping_ = true;
};

// Refills the farm (untimed) when pigs were shipped or eaten or the enemy left, so every
// timed step runs on the full load. The fill runs with the manager stepping in the frames.
void keepFull(LoadedFarm& farm, benchmark::State& state) {
    if (farm.manager()->getPigsNum() >= kPigCount && farm.manager()->isEnemy()) return;
    state.PauseTiming();
    const bool stepping = farm.stepping();
    farm.setStepping(true);
    farm.fill();
    farm.setStepping(stepping);
    state.ResumeTiming();
}

// One whole frame: actions, every actor's update, the manager's step, the drawing walk.
void BM_FrameWith500PigsAndAnEnemy(benchmark::State& state) {
    LoadedFarm farm;
    farm.fill();
    for (auto _ : state) {
        keepFull(farm, state);
        farm.frame();
    }
    state.counters["pigs"] = farm.manager()->getPigsNum();
}

// The game manager's step and its actors' (their actions and updates), without the drawing.
void BM_StepWith500PigsAndAnEnemy(benchmark::State& state) {
    LoadedFarm farm;
    farm.fill();
    for (auto _ : state) {
        keepFull(farm, state);
        farm.step();
    }
    state.counters["pigs"] = farm.manager()->getPigsNum();
}

// The game manager's step alone (production, releases, lucky pigs, enemies, drawing order,
// removals), on the same farm; the director's frames run between steps untimed.
void BM_ManagerStepWith500PigsAndAnEnemy(benchmark::State& state) {
    LoadedFarm farm;
    farm.fill();
    farm.setStepping(false);
    for (auto _ : state) {
        keepFull(farm, state);
        farm.manager()->update();
    }
    state.counters["pigs"] = farm.manager()->getPigsNum();
}

// The same farm without the enemy, producing: the manager's step of the frame that rebuilds
// the queue (frame counter 0) for a large production (1274 queue entries per second).
void BM_ManagerStepThatRebuildsTheQueue(benchmark::State& state) {
    LoadedFarm farm;
    GameManager* gm = farm.manager();
    gm->setEsaNum(10, 600);
    gm->setEsaRank(10, 3);
    GameParts::get().pig = [](int, bool) -> FarmActor* { return nullptr; };
    GameParts::get().enemy = nullptr;
    for (auto _ : state) {
        state.PauseTiming();
        while (gm->getFrameCounter() != 0) gm->update();
        state.ResumeTiming();
        gm->update();
    }
    state.counters["queue"] = static_cast<double>(gm->getSpawnQueue().size());
}

// The production figure recomputed (a feed bought), with all eleven feeds owned.
void BM_ProductionFigureRecomputed(benchmark::State& state) {
    LoadedFarm farm;
    GameManager* gm = farm.manager();
    for (int esa = 0; esa < kEsaCount; ++esa) {
        gm->setEsaNum(esa, 120 + esa);
        gm->setEsaRank(esa, esa % kEsaRankCount);
    }
    for (auto _ : state) {
        GameManager::invalidateMps();
        benchmark::DoNotOptimize(gm->getMps());
    }
}

// One second's release list for production of the given size.
void BM_ReleaseList(benchmark::State& state) {
    LoadedFarm farm;
    GameManager* gm = farm.manager();
    const Coin amount = Coin(state.range(0)) * Coin("500000000000000000") + Coin("123456789012345678");
    std::vector<int> list;
    for (auto _ : state) {
        gm->makeCoin(list, amount);
        benchmark::DoNotOptimize(list.data());
    }
    state.counters["entries"] = static_cast<double>(list.size());
}

BENCHMARK(BM_FrameWith500PigsAndAnEnemy)->Unit(benchmark::kMicrosecond)->MinTime(2.0);
BENCHMARK(BM_StepWith500PigsAndAnEnemy)->Unit(benchmark::kMicrosecond)->MinTime(2.0);
BENCHMARK(BM_ManagerStepWith500PigsAndAnEnemy)->Unit(benchmark::kMicrosecond)->MinTime(2.0);
BENCHMARK(BM_ManagerStepThatRebuildsTheQueue)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ProductionFigureRecomputed)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReleaseList)->Arg(0)->Arg(100)->Arg(2000)->Unit(benchmark::kMicrosecond);

}  // namespace
