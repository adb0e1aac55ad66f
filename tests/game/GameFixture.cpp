#include "tests/game/GameFixture.h"

#include <cstdlib>
#include <filesystem>

#include "Classes/Scene/GameApp.h"
#include "Classes/Scene/MainScene.h"
#include "Classes/System/Advertising/AdUtils.h"
#include "Classes/System/Alert/AlertViewManager.h"
#include "Classes/System/AudioManager/AudioManager.h"
#include "Classes/System/Common/Common.h"
#include "Classes/System/Common/Random.h"
#include "Classes/System/Common/UserDefaultCache.h"
#include "Classes/System/Data/LocalizeManager.h"
#include "engine/platform/Application.h"
#include "audio/Studio.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/platform/Clock.h"
#include "engine/platform/FileUtils.h"
#include "host/HostBridge.h"

namespace gametest {

double kMorning = 0;
int TestActor::alive = 0;
int CountedNode::alive = 0;

TestActor* TestActor::create(int kind, float y, float height) {
    auto* actor = new TestActor();
    actor->init();
    actor->autorelease();
    actor->setKind(kind);
    actor->setPosition(0, y);
    actor->setContentSize(engine::Size(10, height));
    return actor;
}

CountedNode* CountedNode::create(const std::string& name) {
    auto* node = new CountedNode();
    node->init();
    node->autorelease();
    node->setName(name);
    return node;
}

void GameTest::SetUp() {
    char pattern[] = "/tmp/pigfarm-game-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dataDir = pattern;
    engine::FileUtils::getInstance()->setWritablePath(dataDir);
    engine::FileUtils::getInstance()->setSearchPaths(GameApp::searchPaths());
    engine::Director::reset();
    engine::setLogSink([this](const std::string& line) { logs.push_back(line); });
    recorder = std::make_shared<host::RecordingHost>();
    host::setHost(recorder);
    std::tm tm{};
    tm.tm_year = 2026 - 1900;
    tm.tm_mon = 0;
    tm.tm_mday = 5;
    tm.tm_hour = 10;
    tm.tm_isdst = -1;
    kMorning = static_cast<double>(std::mktime(&tm));
    engine::Clock::setFixed(kMorning);
    Random::setSeed(1);
    // Japanese texts, whatever the machine's language (the keys are the Japanese texts).
    engine::Application::getInstance()->setLanguageOverride("ja");
    resetCurrentLanguageCode();
    LocalizeManager::getInstance()->initMap({});
    audio::RuntimeOptions audioOptions = audio::defaultRuntimeOptions();
    audioOptions.backend = audio::Backend::Null;
    audio::setDefaultRuntimeOptions(audioOptions);
    UserDefaultCache::getInstance()->resetForTests();
    UserDefaultCache::getInstance()->loadSql();
    AlertViewManager::getInstance()->resetForTests();
    AdUtils::resetForTests();
    GameManager::setPigFactory(nullptr);
    GameManager::setEnemyFactory(nullptr);
    GameManager::setTutorialHintFactory(nullptr);
    GameManager::invalidateMps();
    set_iPad(false);
    TestActor::alive = 0;
    CountedNode::alive = 0;
}

void GameTest::TearDown() {
    engine::Director::reset();
    ownManager.reset();
    AudioManager::getInstance()->resetForTests();
    UserDefaultCache::getInstance()->resetForTests();
    host::setHost(nullptr);
    engine::setLogSink({});
    engine::Clock::useSystemClock();
    engine::Application::getInstance()->setLanguageOverride("");
    resetCurrentLanguageCode();
    LocalizeManager::getInstance()->initMap({});
    std::error_code ignored;
    std::filesystem::remove_all(dataDir, ignored);
}

void GameTest::frames(int n) {
    for (int i = 0; i < n; ++i) {
        engine::Director::getInstance()->mainLoop();
        engine::Clock::advance(1.0 / 60.0);
    }
}

void GameTest::launch(float w, float h) {
    engine::Director::getInstance()->setFrameSize(w, h);
    ASSERT_TRUE(GameApp::getInstance()->applicationDidFinishLaunching());
    handOverToFarm();
}

void GameTest::handOverToFarm() {
    // What the splash does once the clock check and the settings are done (these need the
    // network and are tested with it).
    engine::Scene* scene = MainScene::createScene();
    ASSERT_NE(scene, nullptr);
    engine::Director::getInstance()->replaceScene(scene);
    frames(2);
    ASSERT_NE(GameManager::getInstance(), nullptr);
}

GameManager* GameTest::bareFarm() {
    engine::Director* director = engine::Director::getInstance();
    if (director->getFrameSize().width <= 0) {
        director->setFrameSize(640, 1136);
        director->setDesignResolutionSize(640, 1136, engine::ResolutionPolicy::FIXED_WIDTH);
    }
    engine::Scene* scene = engine::Scene::create();
    engine::Node* base = engine::Node::create();
    scene->addChild(base);
    engine::Node* farm = engine::Node::create();
    farm->setName("MainScene");
    farm->setContentSize(engine::Size(640, 1136));
    engine::Node* menu = engine::Node::create();
    menu->setName("menu");
    engine::Node* popups = engine::Node::create();
    popups->setName("popupmenu");
    menu->addChild(popups);
    ownManager = std::make_unique<GameManager>();
    ownManager->init(farm, nullptr);
    base->addChild(menu, 4);
    base->addChild(farm, 0);
    ownManager->Setting();
    base->schedule([this](float) { ownManager->update(); }, 0.0f, "farm");
    director->runWithScene(scene);
    return ownManager.get();
}

bool GameTest::logged(const std::string& part) const { return loggedCount(part) > 0; }

int GameTest::loggedCount(const std::string& part) const {
    int count = 0;
    for (const auto& line : logs)
        if (line.find(part) != std::string::npos) ++count;
    return count;
}

}  // namespace gametest
