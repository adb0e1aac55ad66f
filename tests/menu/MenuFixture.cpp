/*
 * Drives the real main scene for the menu tests without a display or real waiting. SetUp prepares
 * the shared headless environment, and farm() must run next, because it stores the saved values,
 * starts the scene and caches the menu that the lookup helpers search. Touches go straight to the
 * director and are followed by one frame, so a test can check the result as soon as the helper
 * returns. Until farm() has found the menu, the menu lookups give null.
 */
#include "MenuFixture.h"

#include "Classes/Pigs/GameManagerKeys.h"
#include "Classes/Scene/MainScene.h"
#include "Classes/System/Common/UserDefaultCache.h"
#include "engine/director/Director.h"
#include "engine/platform/Clock.h"
#include "engine/scene/NodeSearch.h"
#include "engine/ui/ListView.h"
#include "engine/ui/Text.h"
#include "host/RecordingHost.h"
#include "tests/support/HeadlessGameEnvironment.h"

namespace menutest {

namespace {
// One environment serves every test in the process, so each SetUp needs its matching TearDown
// before the next test starts.
testsupport::HeadlessGameEnvironment environment;
}  // namespace

void MenuTest::SetUp() {
    testsupport::HeadlessOptions options;
    options.tempPrefix = "pigfarm-menu";
    // The sink captures this fixture, so it must not be called once the test object is gone.
    options.logSink = [this](const std::string& line) { logs.push_back(line); };
    options.japanese = true;
    ASSERT_TRUE(environment.setUp(options)) << "no temporary data directory";
    dataDir = environment.dataDir();
}

void MenuTest::TearDown() {
    // The menu is a node of the running scene and not owned here, so the pointer is dropped before
    // the environment goes down.
    menu_ = nullptr;
    environment.tearDown();
}

void MenuTest::frames(int n) {
    for (int i = 0; i < n; ++i) {
        engine::Director::getInstance()->mainLoop();
        // Game time moves only here, a sixtieth of a second after each loop: frames(60) is one
        // second of game time however fast the test runs.
        engine::Clock::advance(1.0 / 60.0);
    }
}

GameManager* MenuTest::farm(int tutorial, int coins) {
    engine::Director* director = engine::Director::getInstance();
    director->setFrameSize(640, 1136);
    director->setDesignResolutionSize(640, 1136, engine::ResolutionPolicy::FIXED_WIDTH);
    UserDefaultCache* store = UserDefaultCache::getInstance();
    store->setIntegerForKey(gmkey::kTutorial, tutorial);
    store->setStringForKey(gmkey::kCoin, std::to_string(coins));
    // A farm that signed up long ago: no sign-up request goes out.
    store->setStringForKey(gmkey::kLoginUserId, "menu-test");
    engine::Scene* scene = MainScene::createScene();
    if (!scene) return nullptr;
    director->runWithScene(scene);
    frames(1);
    menu_ = dynamic_cast<GUIMenu*>(engine::findNodeByName(scene, "menu"));
    return menu_ ? manager() : nullptr;
}

engine::Node* MenuTest::menuNode(const std::string& name) const { return menu_ ? menu_->find(name) : nullptr; }

engine::ui::Text* MenuTest::menuText(const std::string& name) const {
    return dynamic_cast<engine::ui::Text*>(menuNode(name));
}

Esa* MenuTest::row(int index) const {
    auto* list = dynamic_cast<engine::ui::ListView*>(menuNode("scroll_0"));
    if (!list) return nullptr;
    engine::ui::Widget* wrapper = list->getItem(index);
    // A list item is a wrapper widget, and the feed row is its first child.
    if (!wrapper || wrapper->getChildren().empty()) return nullptr;
    return dynamic_cast<Esa*>(wrapper->getChildren().front());
}

engine::Node* MenuTest::rowNode(int index, const std::string& name) const {
    return engine::findNodeByName(row(index), name);
}

std::vector<engine::Node*> MenuTest::popups() const {
    GameManager* gm = manager();
    if (!gm || !gm->getPopupLayer()) return {};
    return gm->getPopupLayer()->getChildren();
}

engine::Node* MenuTest::popupNode(const std::string& name) const {
    std::vector<engine::Node*> open = popups();
    // Walks from the last opened popup back, so a name used in two popups resolves to the upper
    // one.
    for (auto it = open.rbegin(); it != open.rend(); ++it)
        if (engine::Node* node = engine::findNodeByName(*it, name)) return node;
    return nullptr;
}

engine::Vec2 MenuTest::centre(engine::Node* node) const {
    const engine::Size size = node->getContentSize();
    return node->convertToWorldSpace(engine::Vec2(size.width * 0.5f, size.height * 0.5f));
}

void MenuTest::tapAt(const engine::Vec2& world) {
    engine::Director* director = engine::Director::getInstance();
    // A fresh id per gesture keeps its began and ended events paired and apart from earlier
    // touches.
    const int id = nextTouch_++;
    director->dispatchTouchBegan(id, world);
    director->dispatchTouchEnded(id, world);
    frames(1);
}

void MenuTest::tap(engine::Node* node) {
    // A failed assertion leaves only this helper; the calling test carries on with the failure
    // recorded.
    ASSERT_NE(node, nullptr);
    tapAt(centre(node));
}

void MenuTest::drag(const engine::Vec2& from, const engine::Vec2& to) {
    engine::Director* director = engine::Director::getInstance();
    const int id = nextTouch_++;
    director->dispatchTouchBegan(id, from);
    constexpr int kSteps = 8;
    // Eight equal moves, the last exactly on the target: a drag from y 600 to 1000 passes 650, 700
    // and so on.
    for (int step = 1; step <= kSteps; ++step)
        director->dispatchTouchMoved(id, from + (to - from) * (static_cast<float>(step) / kSteps));
    director->dispatchTouchEnded(id, to);
    frames(1);
}

host::RecordingHost* MenuTest::recorder() const { return environment.recorder().get(); }

void MenuTest::press(engine::Node* widget) {
    ASSERT_NE(widget, nullptr);
    for (engine::Node* node = widget; node && node->getParent(); node = node->getParent()) {
        // An item of a list: the node whose parent is the list's inner container.
        auto* list = dynamic_cast<engine::ui::ListView*>(node->getParent()->getParent());
        auto* item = dynamic_cast<engine::ui::Widget*>(node);
        // A negative index means the node is not an item of that list, so the climb goes on; only
        // the nearest enclosing list is scrolled.
        if (!list || !item || list->getIndex(item) < 0) continue;
        list->jumpToItem(list->getIndex(item), engine::Vec2(0.5f, 0.5f), engine::Vec2(0.5f, 0.5f));
        break;
    }
    // The centre is worked out after the jump, so the touch lands where the widget now lies.
    tap(widget);
}

int MenuTest::gameLogCount(const std::string& part) const {
    int n = 0;
    // Argument 1 must hold a string, or std::get throws; a call counts once however often the part
    // occurs in it.
    for (const auto& call : environment.recorder()->callsTo("clash_log"))
        if (std::get<std::string>(call.args.at(1)).find(part) != std::string::npos) ++n;
    return n;
}

bool MenuTest::logged(const std::string& part) const {
    for (const std::string& line : logs)
        if (line.find(part) != std::string::npos) return true;
    return false;
}

}  // namespace menutest
