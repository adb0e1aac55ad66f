/*
 * Builds, steps and takes down the farm that the rule tests run on. SetUp starts the shared
 * headless environment and takes its recorder, data directory and morning time. farm and
 * layoutFarm differ in where farmRoot comes from, a hand-made tree or the layout loader, and both
 * end in startFarm, which makes the manager, hooks its update to the frame step and runs the
 * scene. From then on frames drives director and clock together, and the touch helpers turn farm
 * points into world points for the director. The touch helpers and farmNode work on farmRoot, so a
 * farm has to be built first.
 */
#include "tests/rules/support/RulesFixture.h"

#include "Classes/Pigs/GameManagerKeys.h"
#include "Classes/Pigs/GameParts.h"
#include "Classes/Pigs/PigActorSupport.h"
#include "Classes/System/Common/Common.h"
#include "Classes/System/Common/UserDefaultCache.h"
#include "engine/director/Director.h"
#include "engine/director/Scheduler.h"
#include "engine/loader/LayoutLoader.h"
#include "engine/platform/Clock.h"
#include "engine/scene/NodeSearch.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "tests/support/FarmStage.h"
#include "tests/support/HeadlessGameEnvironment.h"

namespace rulestest {

// Zero until SetUp copies the environment's clock into it, so read it inside a test and not in a
// static initializer.
double kMorning = 0;
int TestPig::alive = 0;

const engine::Vec2 RulesTest::kPigStart(540.0f, 950.0f);
const engine::Vec2 RulesTest::kPorkHouse(100.0f, 200.0f);
const engine::Vec2 RulesTest::kTruck(560.0f, 200.0f);
const engine::Vec2 RulesTest::kPigHouse(540.0f, 1000.0f);

// The pig is handed to the autorelease pool before it is returned, so whoever wants to keep it
// must retain it or add it to a parent.
TestPig* TestPig::create(int kind, bool fromTap) {
    auto* pig = new TestPig();
    pig->init();
    pig->autorelease();
    pig->setKind(kind);
    pig->fromTap = fromTap;
    pig->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    pig->setContentSize(engine::Size(80, 80));
    return pig;
}

namespace {

// One environment serves all tests of the program; SetUp and TearDown must stay paired so that
// each test gets it fresh.
testsupport::HeadlessGameEnvironment environment;

}  // namespace

void RulesTest::SetUp() {
    testsupport::HeadlessOptions options;
    options.tempPrefix = "pigfarm-rules";
    // The sink appends to this fixture's own list. SetUp does not clear that list, so a test that
    // runs SetUp twice still finds the lines of its first half.
    options.logSink = [this](const std::string& line) { logs.push_back(line); };
    // A failed assertion leaves SetUp here with recorder still null; googletest then skips the
    // test body but still calls TearDown.
    ASSERT_TRUE(environment.setUp(options)) << "no temporary data directory";
    dataDir = environment.dataDir();
    recorder = environment.recorder();
    kMorning = environment.clock();
    TestPig::alive = 0;
}

void RulesTest::TearDown() {
    // The manager is destroyed inside the environment's teardown through this callback. farmRoot
    // is merely a borrowed pointer into the scene, so it is cleared and not deleted.
    environment.tearDown([this] {
        manager.reset();
        farmRoot = nullptr;
    });
}

// The frame runs before the clock moves, so the first frame sees the time the test has set. After
// frames(60) the clock is one second on, but the last of those frames ran at 59/60 s.
void RulesTest::frames(int n) {
    for (int i = 0; i < n; ++i) {
        engine::Director::getInstance()->mainLoop();
        engine::Clock::advance(1.0 / 60.0);
    }
}

namespace {

engine::Node* plainNode(const std::string& name, const engine::Vec2& position, const engine::Size& size) {
    engine::Node* node = engine::Node::create();
    node->setName(name);
    node->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    node->setContentSize(size);
    node->setPosition(position);
    return node;
}

// A farm button: a real button when the engine has its widgets, else a plain node.
engine::Node* farmButton(const std::string& name, const engine::Vec2& position, const engine::Size& size) {
    engine::ui::Button* button = engine::ui::Button::create();
    button->setName(name);
    // Has to come before setContentSize: while the widget adapts to its content, its size follows
    // the texture and not the size given here.
    button->ignoreContentAdaptWithSize(false);
    button->setContentSize(size);
    button->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    button->setPosition(position);
    return button;
}

engine::Node* farmImage(const std::string& name, const engine::Vec2& position, const engine::Size& size) {
    engine::ui::ImageView* image = engine::ui::ImageView::create();
    image->setName(name);
    // As for the buttons, this keeps the given size whatever picture the image later loads.
    image->ignoreContentAdaptWithSize(false);
    image->setContentSize(size);
    image->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    image->setPosition(position);
    return image;
}

// The pasture's touch area: y from 300 to 900 over the farm's width.
engine::Node* tapArea() {
    engine::ui::Layout* area = engine::ui::Layout::create();
    area->setName("tap");
    area->setAnchorPoint(engine::Vec2(0, 0));
    area->setContentSize(engine::Size(640, 600));
    area->setPosition(engine::Vec2(0, 300));
    return area;
}

}  // namespace

GameManager* RulesTest::farm(int tutorial) {
    engine::Director* director = engine::Director::getInstance();
    // A director that already has a frame size keeps its resolution, so a second farm in one test
    // skips this step.
    if (director->getFrameSize().width <= 0) {
        director->setFrameSize(kFarmWidth, kFarmHeight);
        director->setDesignResolutionSize(kFarmWidth, kFarmHeight, engine::ResolutionPolicy::FIXED_WIDTH);
    }
    UserDefaultCache::getInstance()->setIntegerForKey(gmkey::kTutorial, tutorial);

    engine::Scene* scene = engine::Scene::create();
    engine::Node* base = engine::Node::create();
    base->setName("base");
    scene->addChild(base);

    farmRoot = engine::Node::create();
    farmRoot->setName("MainScene");
    farmRoot->setContentSize(engine::Size(kFarmWidth, kFarmHeight));
    farmRoot->addChild(farmImage("bg", engine::Vec2(320, 568), engine::Size(640, 1136)));
    farmRoot->addChild(tapArea());
    farmRoot->addChild(farmImage("fence", engine::Vec2(320, 920), engine::Size(640, 40)));
    farmRoot->addChild(farmImage("bg_alert", engine::Vec2(320, 568), engine::Size(640, 1136)));
    for (int i = 0; i < 6; ++i) {
        // Two rows of three, with i / 3 as an integer division: i = 4 gives column 1 and row 1, so
        // the centre is (320, 700).
        engine::Vec2 centre(120.0f + 200.0f * static_cast<float>(i % 3), 450.0f + 250.0f * static_cast<float>(i / 3));
        farmRoot->addChild(plainNode(sret("area%02d", i), centre, engine::Size(160, 160)));
    }
    farmRoot->addChild(plainNode("pigstart", kPigStart, engine::Size(10, 10)));
    farmRoot->addChild(farmImage("pighouseshade", kPigHouse, engine::Size(200, 160)));
    farmRoot->addChild(farmButton("pighouse", kPigHouse, engine::Size(200, 160)));
    farmRoot->addChild(farmButton("porkhouse", kPorkHouse, engine::Size(180, 160)));
    // Offset from the pork house, which puts it at (160, 260).
    farmRoot->addChild(plainNode("porkhouse_before", kPorkHouse + engine::Vec2(60, 60), engine::Size(10, 10)));
    farmRoot->addChild(farmButton("track", kTruck, engine::Size(160, 100)));
    farmRoot->addChild(farmButton("dog_button", engine::Vec2(80, 1060), engine::Size(100, 100)));
    // These sprites get no picture; they exist to be found by name.
    for (const char* sprite : {"master", "bg_dog", "cutin"}) {
        engine::Sprite* s = engine::Sprite::create();
        s->setName(sprite);
        farmRoot->addChild(s);
    }

    return startFarm(scene, base);
}

GameManager* RulesTest::startFarm(engine::Scene* scene, engine::Node* base) {
    engine::Node* menu = testsupport::menuWithPopupLayer();

    // The new manager is constructed before the assignment destroys the previous one, so both
    // exist for a moment unless the test resets manager first.
    manager = std::make_unique<GameManager>();
    manager->init(farmRoot, nullptr);
    base->addChild(farmRoot, 0);
    base->addChild(menu, 4);
    // Runs after farm and menu both hang under base, the menu at order 4 above the farm at 0, so
    // the whole tree can be reached from here.
    manager->Setting();
    // Interval 0 means once per frame. The lambda reads manager through the fixture at each call,
    // so it steps the current one.
    base->schedule([this](float) { manager->update(); }, 0.0f, "farm");
    engine::Director::getInstance()->runWithScene(scene);
    return manager.get();
}

GameManager* RulesTest::layoutFarm(int tutorial) {
    engine::Director* director = engine::Director::getInstance();
    if (director->getFrameSize().width <= 0) {
        director->setFrameSize(kFarmWidth, kFarmHeight);
        director->setDesignResolutionSize(kFarmWidth, kFarmHeight, engine::ResolutionPolicy::FIXED_WIDTH);
    }
    UserDefaultCache::getInstance()->setIntegerForKey(gmkey::kTutorial, tutorial);
    farmRoot = engine::loader::LayoutLoader::createNode("MainScene");
    // The tutorial value is already stored at this point, but no manager has been made and
    // farmRoot is null.
    if (!farmRoot) return nullptr;
    farmRoot->setName("MainScene");
    engine::Scene* scene = engine::Scene::create();
    engine::Node* base = engine::Node::create();
    base->setName("base");
    scene->addChild(base);
    return startFarm(scene, base);
}

engine::Node* RulesTest::farmNode(const std::string& name) const { return engine::findNodeByName(farmRoot, name); }

void RulesTest::useTestPigs() {
    madeKinds.clear();
    madeFromTap.clear();
    // Must go back to zero together with the lists, because takeMadeKinds uses it as an offset
    // into madeKinds.
    madeTaken = 0;
    GameParts::get().pig = [this](int kind, bool fromTap) -> FarmActor* {
        madeKinds.push_back(kind);
        madeFromTap.push_back(fromTap);
        TestPig* pig = TestPig::create(kind, fromTap);
        pig->setPosition(kPigStart);
        return pig;
    };
}

std::vector<int> RulesTest::takeMadeKinds() {
    // madeTaken marks how far earlier calls have read. With three kinds already taken and two made
    // since, this copies entries 3 and 4; madeKinds itself keeps all five.
    std::vector<int> kinds(madeKinds.begin() + static_cast<long>(madeTaken), madeKinds.end());
    madeTaken = madeKinds.size();
    return kinds;
}

std::vector<TestPig*> RulesTest::testPigs() const {
    std::vector<TestPig*> pigs;
    if (!manager) return pigs;
    for (FarmActor* actor : manager->getPigs())
        if (auto* pig = dynamic_cast<TestPig*>(actor)) pigs.push_back(pig);
    return pigs;
}

// All three touch helpers use touch id 0, so began, moved and ended belong to one finger.
void RulesTest::touchBegan(const engine::Vec2& farmPoint) {
    engine::Director::getInstance()->dispatchTouchBegan(0, farmRoot->convertToWorldSpace(farmPoint));
}

void RulesTest::touchMoved(const engine::Vec2& farmPoint) {
    engine::Director::getInstance()->dispatchTouchMoved(0, farmRoot->convertToWorldSpace(farmPoint));
}

void RulesTest::touchEnded(const engine::Vec2& farmPoint) {
    engine::Director::getInstance()->dispatchTouchEnded(0, farmRoot->convertToWorldSpace(farmPoint));
}

void RulesTest::tapNode(const std::string& name) {
    engine::Node* node = farmNode(name);
    ASSERT_NE(node, nullptr) << name;
    // The position is the centre for nodes anchored in their middle and placed directly under
    // farmRoot. The node "tap" is anchored at its corner, so there this would be the lower left
    // point.
    engine::Vec2 centre = node->getPosition();
    touchBegan(centre);
    touchEnded(centre);
    frames(1);
}

// Searches the lines of the environment's log sink for a substring, not for a whole line.
bool RulesTest::logged(const std::string& part) const {
    for (const auto& line : logs)
        if (line.find(part) != std::string::npos) return true;
    return false;
}

}  // namespace rulestest
