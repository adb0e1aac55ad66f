// A minute of play (3600 frames) of the farm's main scene, headless: the director's frame,
// the game manager's step and the drawing walk into the null renderer.
#include <benchmark/benchmark.h>

#include "Classes/Pigs/GameManager.h"
#include "Classes/Pigs/GameManagerKeys.h"
#include "Classes/Scene/MainScene.h"
#include "Classes/System/Common/Random.h"
#include "Classes/System/Common/UserDefaultCache.h"
#include "engine/director/Director.h"
#include "engine/platform/Clock.h"
#include "tests/support/HeadlessGameEnvironment.h"

namespace {

void runMinute(benchmark::State& state, int tutorial) {
    // The tests' headless ground: a temporary data folder, the null sound device, a recording
    // host, and every server on a port held closed.
    testsupport::HeadlessGameEnvironment environment;
    testsupport::HeadlessOptions options;
    options.tempPrefix = "pigfarm-bench";
    options.clockIsMorning = false;
    options.clock = 1767607200.0;
    if (!environment.setUp(options)) {
        state.SkipWithError("no temporary directory");
        return;
    }
    UserDefaultCache::getInstance()->setIntegerForKey(gmkey::kTutorial, tutorial);
    for (auto _ : state) {
        state.PauseTiming();
        engine::Director::reset();
        engine::Clock::setFixed(1767607200.0);
        Random::setSeed(1);
        engine::Director* director = engine::Director::getInstance();
        director->setFrameSize(640, 1136);
        director->setDesignResolutionSize(640, 1136, engine::ResolutionPolicy::FIXED_WIDTH);
        director->runWithScene(MainScene::createScene());
        state.ResumeTiming();
        for (int frame = 0; frame < 3600; ++frame) {
            director->mainLoop();
            engine::Clock::advance(1.0 / 60.0);
        }
    }
    environment.tearDown();
}

void BM_MinuteOfTutorialFarm(benchmark::State& state) { runMinute(state, 0); }
void BM_MinuteOfProducingFarm(benchmark::State& state) { runMinute(state, kTutorialFinished); }

BENCHMARK(BM_MinuteOfTutorialFarm)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MinuteOfProducingFarm)->Unit(benchmark::kMillisecond);

}  // namespace
