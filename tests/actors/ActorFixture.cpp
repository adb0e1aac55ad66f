/*
 * Builds the farm the actor tests play on and drives it frame by frame. SetUp prepares the
 * environment, the factories and the sprite frames; buildFarm then lays out the nodes and starts
 * the scene, and must run before anything is spawned, since the manager is created there. The
 * spawn helpers go through the manager, while placePig assembles a pig itself. Time passes only
 * through frames and framesUntil, which move the director and the clock together.
 */
#include "tests/actors/ActorFixture.h"

#include "Classes/Pigs/GameManagerKeys.h"
#include "Classes/Pigs/PigActorSupport.h"
#include "Classes/System/Common/Common.h"
#include "Classes/System/Common/UserDefaultCache.h"
#include "engine/director/Director.h"
#include "engine/platform/Clock.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/SpriteFrameCache.h"
#include "tests/support/FarmStage.h"
#include "tests/support/HeadlessGameEnvironment.h"

namespace actortest {

// Three rows of two, from the top down. With areas of 260 x 200 the left column spans x 40 to 300
// and the right one 340 to 600, while neighbouring rows touch, as at y 600.
const engine::Vec2 kAreaCentres[6] = {{170, 700}, {470, 700}, {170, 500}, {470, 500}, {170, 300}, {470, 300}};
const engine::Vec2 kPigStart(320, 900);
const engine::Vec2 kPorkHouseBefore(90, 1000);
const engine::Vec2 kPorkHouse(60, 1050);
const engine::Vec2 kTapCentre(320, 500);

namespace {

// Runs the manager's frame step as a node update, as the main scene does: registered before
// any actor, so it runs first in each frame.
class FarmStepper : public engine::Node {
public:
    static FarmStepper* create(GameManager* manager) {
        auto* node = new FarmStepper();
        node->init();
        node->autorelease();
        node->manager_ = manager;
        return node;
    }
    void update(float) override { manager_->update(); }

private:
    // Not owned: the fixture's manager_ holds the manager.
    GameManager* manager_ = nullptr;
};

// Each frame of a sheet gets the same rectangle at the origin, as the tests depend only on its
// name and size.
void addFrame(const std::string& name, const std::string& texture, float w, float h) {
    engine::SpriteFrame* frame = engine::SpriteFrame::create(texture, engine::Rect(0, 0, w, h));
    engine::SpriteFrameCache::getInstance()->addSpriteFrame(frame, name);
}

// The frames of the generated sheets, at their sizes.
void addSheets() {
    for (int kind = 0; kind < kPigKindCount; ++kind)
        for (int f = 0; f < 8; ++f) addFrame(sret("pig_%03d_%02d.png", kind, f), "pig.png", kPigSize, kPigSize);
    for (int kind = 0; kind < kEnemyKindCount; ++kind)
        for (int f = 0; f < 5; ++f) addFrame(sret("enemy%02d_%02d.png", kind, f), "enemy.png", kEnemySize, kEnemySize);
    for (int f = 0; f < 2; ++f) addFrame(sret("dogatk%02d.png", f), "dogatk.png", kDogWidth, 128);
    for (int f = 0; f < 5; ++f) addFrame(sret("dash%03d.png", f), "dash.png", 80, 80);
    for (int f = 0; f < 4; ++f) addFrame(sret("coin_%02d.png", f), "coin.png", 64, 64);
    addFrame("balloon000.png", "main.png", kBalloonWidth, kBalloonHeight);
}

engine::Node* layoutNode(const std::string& name, const engine::Vec2& position, const engine::Size& size) {
    engine::Node* node = engine::Node::create();
    node->setName(name);
    // The middle anchor makes the position the node's centre, which is how the k... constants
    // above give it.
    node->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);
    node->setContentSize(size);
    node->setPosition(position);
    return node;
}

// Shared by all tests of the program; SetUp and TearDown bring it up and down around each one.
testsupport::HeadlessGameEnvironment environment;

}  // namespace

void ActorTest::SetUp() {
    testsupport::HeadlessOptions options;
    options.tempPrefix = "pigfarm-actors";
    // The actors draw on the synthetic frames below, never on the game's files.
    options.gameSearchPaths = false;
    // Collects the lines that logged() searches; the sink refers to this fixture.
    options.logSink = [this](const std::string& line) { logs.push_back(line); };
    options.seed = 7;
    // The language table stays empty, so every text is its key (only a launch loads a
    // translation).
    ASSERT_TRUE(environment.setUp(options)) << "no temporary data directory";
    dataDir = environment.dataDir();
    recorder = environment.recorder();
    actors::forgetLoggedForTests();
    // createPigs and createEnemy make their actors through these factories, so they are registered
    // before a test can spawn anything.
    Pigs::registerFactory();
    Enemy::registerFactory();
    addSheets();
}

void ActorTest::TearDown() {
    // The manager's destruction is handed over as a callback, so its place in the shutdown order
    // is set by the environment and not here.
    environment.tearDown([this] { manager_.reset(); });
}

void ActorTest::buildFarm(int tutorial, bool managerSteps) {
    // Stored before the manager is created, so that the manager finds the requested phase from its
    // first step.
    UserDefaultCache::getInstance()->setIntegerForKey(gmkey::kTutorial, tutorial);
    engine::Director* director = engine::Director::getInstance();
    director->setFrameSize(kFarmWidth, kFarmHeight);
    // Equal to the frame size, so farm coordinates and screen coordinates have the same scale.
    director->setDesignResolutionSize(kFarmWidth, kFarmHeight, engine::ResolutionPolicy::FIXED_WIDTH);

    engine::Scene* scene = engine::Scene::create();
    engine::Node* base = engine::Node::create();
    scene->addChild(base);
    farm = engine::Node::create();
    farm->setName("MainScene");
    farm->setContentSize(engine::Size(kFarmWidth, kFarmHeight));
    for (int k = 0; k < 6 && withAreas; ++k)
        farm->addChild(layoutNode(sret("area%02d", k), kAreaCentres[k], engine::Size(kAreaWidth, kAreaHeight)));
    farm->addChild(layoutNode("pigstart", kPigStart, engine::Size(10, 10)));
    farm->addChild(layoutNode("porkhouse_before", kPorkHouseBefore, engine::Size(10, 10)));
    farm->addChild(layoutNode("porkhouse", kPorkHouse, engine::Size(120, 120)));
    farm->addChild(layoutNode("tap", kTapCentre, engine::Size(kTapWidth, kTapHeight)));
    engine::Node* menu = testsupport::menuWithPopupLayer();

    manager_ = std::make_unique<TestManager>();
    // The layout nodes must already hang on the farm here, as the manager and its actors look them
    // up by name.
    manager_->init(farm, nullptr);
    base->addChild(menu, 4);
    base->addChild(farm, 0);
    manager_->Setting();
    pigLayer = manager_->getPigLayer();
    ASSERT_NE(pigLayer, nullptr);
    if (managerSteps) {
        FarmStepper* stepper = FarmStepper::create(manager_.get());
        base->addChild(stepper);
        // Scheduled before the test can spawn an actor, which gives the manager's step its place
        // ahead of theirs.
        stepper->scheduleUpdate();
    }
    director->runWithScene(scene);
    // The clock does not advance for this loop, unlike those run by frames().
    director->mainLoop();  // the scene starts running
}

void ActorTest::frames(int n) {
    for (int i = 0; i < n; ++i) {
        engine::Director::getInstance()->mainLoop();
        engine::Clock::advance(1.0 / 60.0);
    }
}

int ActorTest::framesUntil(const std::function<bool()>& done, int limit) {
    // The condition is tested only after a frame, so one that already holds still costs a frame
    // and returns 1.
    for (int i = 1; i <= limit; ++i) {
        frames(1);
        if (done()) return i;
    }
    return -1;
}

Pigs* ActorTest::spawnPig(int kind, bool fromTap) {
    size_t before = manager_->getPigs().size();
    manager_->createPigs(kind, fromTap);
    // The list must have grown by exactly one; otherwise the manager made no pig, and the last
    // element would be an older one.
    if (manager_->getPigs().size() != before + 1) return nullptr;
    return dynamic_cast<Pigs*>(manager_->getPigs().back());
}

Pigs* ActorTest::placePig(int kind, const engine::Vec2& position) {
    Pigs* pig = Pigs::create();
    pig->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);
    pig->setPosition(position);
    // Taken before the pig joins the list, so the first pig placed gets type 0, the second type 1,
    // wrapping after the last area.
    pig->setType(manager_->getPigsNum() % Pigs::kAreaCount);
    pig->setKind(kind);
    pig->Setting();
    pig->setOpacity(255);
    manager_->addPigActor(pig);
    return pig;
}

Enemy* ActorTest::spawnEnemy(int kind) {
    size_t before = manager_->getEnemies().size();
    manager_->createEnemy(kind);
    if (manager_->getEnemies().size() != before + 1) return nullptr;
    return dynamic_cast<Enemy*>(manager_->getEnemies().back());
}

void ActorTest::tapEnemies() {
    // A leaving enemy is passed over, so extra taps neither restart its hit state nor cost it hit
    // points.
    for (FarmActor* enemy : manager_->getEnemies())
        if (enemy->getAi() != Enemy::kLeave) enemy->startAi(Enemy::kHit);
}

engine::Rect ActorTest::areaRect(int type) {
    const engine::Vec2& c = kAreaCentres[type];
    // Shrunk by half a pig on each side so that the whole pig stays inside the area. For area 0
    // the margins are (260 - 128) / 2 = 66 and (200 - 128) / 2 = 36, giving a rectangle from (104,
    // 664) that is 132 wide and 72 high.
    const float halfX = (kAreaWidth - kPigSize) / 2.0f;
    const float halfY = (kAreaHeight - kPigSize) / 2.0f;
    return engine::Rect(c.x - halfX, c.y - halfY, 2 * halfX, 2 * halfY);
}

bool ActorTest::logged(const std::string& part) const {
    // Matches any part of a line, over everything logged since SetUp installed the sink.
    for (const auto& line : logs)
        if (line.find(part) != std::string::npos) return true;
    return false;
}

}  // namespace actortest
