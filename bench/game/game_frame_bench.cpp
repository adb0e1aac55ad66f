// A minute of play (3600 frames) of the farm's main scene, headless: the director's frame,
// the game manager's step and the drawing walk into the null renderer.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "Classes/Pigs/GameManager.h"
#include "Classes/Pigs/GameManagerKeys.h"
#include "Classes/Scene/GameApp.h"
#include "Classes/Scene/MainScene.h"
#include "Classes/System/AudioManager/AudioManager.h"
#include "Classes/System/Common/Random.h"
#include "Classes/System/Common/UserDefaultCache.h"
#include "audio/Studio.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/platform/Clock.h"
#include "engine/platform/FileUtils.h"
#include "host/HostBridge.h"
#include "host/RecordingHost.h"

namespace {

void runMinute(benchmark::State& state, int tutorial) {
    char pattern[] = "/tmp/pigfarm-bench-XXXXXX";
    if (!mkdtemp(pattern)) {
        state.SkipWithError("no temporary directory");
        return;
    }
    engine::setLogSink([](const std::string&) {});
    engine::FileUtils::getInstance()->setWritablePath(pattern);
    engine::FileUtils::getInstance()->setSearchPaths(GameApp::searchPaths());
    audio::RuntimeOptions options = audio::defaultRuntimeOptions();
    options.backend = audio::Backend::Null;
    audio::setDefaultRuntimeOptions(options);
    host::setHost(std::make_shared<host::RecordingHost>());
    UserDefaultCache::getInstance()->resetForTests();
    UserDefaultCache::getInstance()->loadSql();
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
    engine::Director::reset();
    AudioManager::getInstance()->resetForTests();
    host::setHost(nullptr);
    engine::setLogSink({});
    std::filesystem::remove_all(pattern);
}

void BM_MinuteOfTutorialFarm(benchmark::State& state) { runMinute(state, 0); }
void BM_MinuteOfProducingFarm(benchmark::State& state) { runMinute(state, kTutorialFinished); }

BENCHMARK(BM_MinuteOfTutorialFarm)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MinuteOfProducingFarm)->Unit(benchmark::kMillisecond);

}  // namespace
