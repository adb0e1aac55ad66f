/*
 * Sets up and takes down the headless game in which each test runs, and gives tests two ways to a
 * running farm: the start through GameApp, or a small hand-made scene around a manager the fixture
 * owns. A single environment object at file scope serves every test, and SetUp copies its data
 * directory, recorder and clock into place, so those values mean nothing before it has run. Each
 * pass of the main loop is paired with a clock step, which ties game time to the frame count.
 */
#include "tests/game/GameFixture.h"

#include "Classes/Scene/GameApp.h"
#include "Classes/Scene/MainScene.h"
#include "Classes/System/Common/Common.h"
#include "engine/director/Director.h"
#include "engine/platform/Clock.h"
#include "tests/support/FarmStage.h"
#include "tests/support/HeadlessGameEnvironment.h"

namespace gametest {

double kMorning = 0;
int TestActor::alive = 0;
int CountedNode::alive = 0;

TestActor* TestActor::create(int kind, float y, float height) {
    auto* actor = new TestActor();
    actor->init();
    // The creating reference goes to the autorelease pool, so a parent or a retain must hold the
    // actor if it is to outlive the pool's next drain.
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

namespace {

testsupport::HeadlessGameEnvironment environment;

}  // namespace

void GameTest::SetUp() {
    testsupport::HeadlessOptions options;
    options.tempPrefix = "pigfarm-game";
    // The sink keeps a pointer to this fixture and may only be called while the fixture lives.
    options.logSink = [this](const std::string& line) { logs.push_back(line); };
    // Japanese texts, whatever the machine's language (the keys are the Japanese texts).
    options.japanese = true;
    ASSERT_TRUE(environment.setUp(options)) << "no temporary data directory";
    dataDir = environment.dataDir();
    recorder = environment.recorder();
    kMorning = environment.clock();
    // These counters are static and outlast a test, so counting has to start again from zero here.
    TestActor::alive = 0;
    CountedNode::alive = 0;
}

void GameTest::TearDown() {
    // Handing over a callback lets the environment destroy the manager in the course of its own
    // teardown rather than later, with the fixture's members. Without a bareFarm() call the
    // pointer is null and the reset does nothing.
    environment.tearDown([this] { ownManager.reset(); });
}

void GameTest::frames(int n) {
    for (int i = 0; i < n; ++i) {
        engine::Director::getInstance()->mainLoop();
        engine::Clock::advance(1.0 / 60.0);
    }
}

void GameTest::launch(float w, float h) {
    engine::Director::getInstance()->setFrameSize(w, h);
    // A failed ASSERT leaves only this helper; the calling test goes on unless it checks for a
    // fatal failure.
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
    // A frame size the test has already set is kept.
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
    engine::Node* menu = testsupport::menuWithPopupLayer();
    // The fixture keeps ownership; the pointer returned is good until TearDown.
    ownManager = std::make_unique<GameManager>();
    ownManager->init(farm, nullptr);
    base->addChild(menu, 4);
    base->addChild(farm, 0);
    ownManager->Setting();
    // The manager advances through this schedule, so its state moves only when the director runs
    // the scene.
    base->schedule([this](float) { ownManager->update(); }, 0.0f, "farm");
    director->runWithScene(scene);
    return ownManager.get();
}

bool GameTest::logged(const std::string& part) const { return loggedCount(part) > 0; }

// Counts lines, not hits: a line holding the text twice adds one.
int GameTest::loggedCount(const std::string& part) const {
    int count = 0;
    for (const auto& line : logs)
        if (line.find(part) != std::string::npos) ++count;
    return count;
}

}  // namespace gametest
